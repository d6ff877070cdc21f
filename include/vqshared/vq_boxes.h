#pragma once
// The libraries' message boxes: modal over the active window, every other top-level window
// disabled while the box is open. They go through the platform's answerable boxes.
#include <string>

int ModalMessageBox(const std::string& text, const std::string& caption, unsigned type);
void InfoBox(const std::string& text, const std::string& caption);
void ErrorBox(const std::string& text, const std::string& caption);
int WarningYesNoBox(const std::string& text, const std::string& caption);         // IDYES or IDNO
int QuestionYesNoCancelBox(const std::string& text, const std::string& caption);  // IDYES, IDNO, IDCANCEL
void InfoBoxCaption(const std::string& text, const std::string& caption);
void ErrorBoxCaption(const std::string& text, const std::string& caption);
int WarningYesNoBoxCaption(const std::string& text, const std::string& caption);

// Asks for a whole number in the input box, again after "Nieprawidłowa liczba !" while the text is
// none; false (value unchanged) on Cancel.
bool InputInteger(const std::string& caption, const std::string& prompt, int& value);
