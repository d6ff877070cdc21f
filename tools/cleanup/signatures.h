#pragma once
// Document signature checks: one typed signature read by the dictionary, and every document of the
// drawing validated. Neither changes the drawing.
#include <string>

class TCleanupRun;

// Asks for a signature (offering the last one typed) and shows how the dictionary reads it.
void TestSignature(const std::string& caption);
// Reports the objects of every document whose signature the dictionary has a message for.
void CheckDrawingSignatures(TCleanupRun& run);
