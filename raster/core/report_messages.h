#pragma once
// Severity-prefixed message lines ("E ", "W ", "I ") collected by the raster operations.
#include <exception>
#include <string>
#include <vector>

using MessageList = std::vector<std::string>;

// Message-box style values used with ReportMessages.
constexpr unsigned kMbOk = 0x00;
constexpr unsigned kMbOkCancel = 0x01;
constexpr unsigned kMbIconError = 0x10;
constexpr unsigned kMbIconWarning = 0x30;

// With a list: appends the first `count` lines. Without one: shows them in one message box,
// each line followed by "\n", with the caption and style buttons | icon.
void ReportMessages(const std::string& caption, const std::string* lines, int count, unsigned buttons,
                    unsigned icon, MessageList* list);
// The usual call of the raster operations: caption "VAduravo", OK, warning icon.
void ReportMessages(std::initializer_list<std::string> lines, MessageList* list);

// The hint after a failure that is probably a lack of memory, and the shorter form some
// commands show.
inline constexpr char kLowMemoryLine[] = "I Przypuszczalnie masz za mało pamięci operacyjnej RAM";
inline constexpr char kLowMemoryShort[] = "I Przypuszczalnie masz za mało pamięci operacyjnej";
// line + the exception's text, then kLowMemoryLine when lowMemory is set or the exception is a
// std::bad_alloc (through ReportMessages).
void ReportException(const std::string& line, const std::exception& e, MessageList* messages, bool lowMemory = false);

// Lines whose first character, upper-cased, is the letter.
int CountMessages(const MessageList& list, char letter);
inline int CountErrorMessages(const MessageList& list) { return CountMessages(list, 'E'); }
inline int CountWarningMessages(const MessageList& list) { return CountMessages(list, 'W'); }
inline int CountInfoMessages(const MessageList& list) { return CountMessages(list, 'I'); }
