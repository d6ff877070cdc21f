#pragma once
// The rich edit's two saves: plain text (Windows-1250, CR LF lines) and rich text (a small RTF
// writer: one font, the text's lines as paragraphs).
#include <string>

namespace vcl {

// The text (UTF-8, lines ending in "\n" or "\r\n") as an RTF document in the given font and size.
std::string RichTextDocument(const std::string& text, const std::string& font, int points);
// Writes the text to the file, as rich text or plain; false when the file cannot be written, with
// the reason (Polish, naming the file) in *why when given.
[[nodiscard]] bool SaveRichEditText(const std::string& path, const std::string& text, bool rich, const std::string& font = "Courier New",
                      int points = 8, std::string* why = nullptr);

}  // namespace vcl
