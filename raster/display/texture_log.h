#pragma once
// The last texture upload error, one line in "RastryTekstury.log" of the user's state folder
// ($XDG_STATE_HOME/pixora, by default ~/.local/state/pixora).
#include <string>

std::string TextureLogPath();
void WriteTextureLog(const char* text);
