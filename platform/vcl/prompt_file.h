#pragma once
// The class library's file-name prompt over the platform's answerable file dialog.
#include <string>

namespace vcl {

// filter: the class library's "description|pattern|description|pattern" pairs. True with the chosen
// path in fileName; false (fileName unchanged) when the user cancelled.
bool PromptForFileName(std::string& fileName, const std::string& filter, const std::string& defaultExt,
                       const std::string& title, const std::string& initialDir, bool saveDialog);

// "Texts|*.txt|All|*.*" -> "Texts (*.txt);;All (*)".
std::string FilterToQt(const std::string& filter);

}  // namespace vcl
