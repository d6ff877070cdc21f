#pragma once
// The last description command per object type and attribute, kept in ostatnia_komenda.ini in the
// host's working directory.
#include <cstdint>
#include <string>

// The file's full path, built anew from the host's working directory ("" without the host).
std::string LastCommandIniPath();
// Key: the object type, with "." and the variant when the variant is not 0.
std::string LastCommandKey(int objectType, std::int16_t variant);
// Writes the command (an empty one as an empty value); a failed write is not reported.
void WriteLastCommand(int objectType, std::int16_t variant, const std::string& command);
// The command written last for the key; empty when the key, the value or the file is missing. At
// most 499 characters, as the profile buffer holds.
void ReadLastCommand(std::string& command, int objectType, std::int16_t variant);
