#pragma once
// Window placement and single values in INI files. Each call reads the file, does its work and,
// when it wrote, saves it at once. A section beginning with "." is used without the dot.
#include <string>

class QWidget;

namespace zrnmenu {

// Keys "Left", "Top", "Width", "Height" and, for a top-level window, "WState" (0 normal,
// 1 minimised, 2 maximised). An empty section is the window's objectName.
void FormPlacementIni(const std::string& iniFile, const std::string& section, QWidget* window, bool position,
                      bool size, bool store);
// The stored value (value when missing); with write set, value is written afterwards.
bool IniBool(const std::string& iniFile, const std::string& section, const std::string& key, bool value, bool write);
int IniInt(const std::string& iniFile, const std::string& section, const std::string& key, int value, bool write);
std::string IniText(const std::string& iniFile, const std::string& section, const std::string& key,
                    const std::string& value, bool write);

struct TextSpan {
    const char* text;
    int length;
};
// That many characters of the text (none for a null text or a negative length).
std::string TextOfLength(const TextSpan& span);

}  // namespace zrnmenu
