#pragma once
#include <string>

// "1 obiekt", "3 obiekty", "5 obiektów": a count with the Polish form its number takes.
std::string CountText(int count, const char* one, const char* few, const char* many);
