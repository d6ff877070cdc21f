#pragma once
// The placing command of an object type: the dictionary's command rewritten by a few rules.
#include <cstdint>
#include <string>

// "cell wakat" -> "cell 2pt", "text wakat" -> "text on"; cell text and cell set commands reduced to
// their tools; a composite "mdl command" reduced to the first known command it holds.
std::string NormalizeCommand(const std::string& command);

// The command that places objects of the type, from the dictionary's command of it.
std::string PlacingCommand(std::uint16_t objectType, const std::string& layerCommand);
