#pragma once
// The program's message boxes (through the platform's answerable boxes).
#include <string>

int MessageBoxText(const std::string& text, const std::string& caption, unsigned flags);
int ErrorBox(const std::string& text, const std::string& caption);
int ErrorBoxCaption(const std::string& text, const std::string& caption);
