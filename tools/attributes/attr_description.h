#pragma once
// The placement mode of an attribute description: the bar button a command's mode words press,
// the default by attribute, and which command text decides.
#include <cstdint>
#include <string>

// The button of the bar atrybTB the mode words of a command press; null when none is there.
const char* ModeButtonForCommand(const std::string& modeText);
// The button when no command decides: 1 and 6 on the object, 2 and 3 on a leader, else plain.
const char* DefaultModeButton(std::uint16_t attribute);
// The remembered command when it is there and remembering is on, else the layer's own.
std::string ChooseModeText(const std::string& last, bool useRemembered, const std::string& layerCommand);
// Line kinds whose description goes on along them (3, 4, 6, 11, 12, 14, 51).
bool IsDescribedLineKind(std::uint8_t kind);
