/*
 * Puts the Polish noun form after its number: 22 takes few, 12 and 21 many.
 */
#include "tools/core/count_text.h"

std::string CountText(int count, const char* one, const char* few, const char* many) {
    const int tens = count % 100, ones = count % 10;
    const char* word = count == 1 ? one : (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14)) ? few : many;
    return std::to_string(count) + " " + word;
}
