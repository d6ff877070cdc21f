// Mask matcher: literal runs, wildcards, digit and character-set runs, number ranges,
// alternatives and negation, with escapes. The mask is parsed anew on every call.
#pragma once

#include <cstdint>
#include <string_view>

// Results of the last call: characters the mask covered, 1-based position of a search hit.
extern "C" std::int32_t SM_MATCHED_CHARS;
extern "C" std::int32_t SM_MATCHED_POSITION;

// Matches text against mask from StartPos (1-based). Without AllowTail the mask must reach the
// end of the text; with Search every position from StartPos on is tried.
bool SuperMatch(std::string_view text, std::string_view mask, bool allowTail = false, bool search = false,
                std::uint32_t startPos = 1);

// The export other modules call by name (C strings; null reads as empty).
extern "C" bool SuperMatch(const char* text, const char* mask, bool allowTail, bool search, std::uint32_t startPos);
