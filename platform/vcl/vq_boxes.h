#pragma once
// The suite's message boxes, one family for every deliverable: text and caption as arguments, an
// empty caption shows none. They go through the platform's answerable boxes.
#include <string>

#include "win/msgbox.h"

// What a box does to the other windows. Modal (the plug-ins' tools): every other top-level window
// is disabled while the box is open, then enabled again and the window that was active
// re-activated. Plain (the menu, the layers library, the raster program, the bindings, the modules'
// start checks): the application's box alone, nothing disabled or re-activated around it.
enum class BoxScope { Modal, Plain };

int ModalMessageBox(const std::string& text, const std::string& caption, unsigned type);
int MessageBoxText(const std::string& text, const std::string& caption, unsigned type);  // Plain

// Information, error and warning icons with OK; the questions answer win::IDYES, win::IDNO or
// win::IDCANCEL.
void InfoBox(const std::string& text, const std::string& caption, BoxScope scope = BoxScope::Modal);
void ErrorBox(const std::string& text, const std::string& caption, BoxScope scope = BoxScope::Modal);
void WarningBox(const std::string& text, const std::string& caption, BoxScope scope = BoxScope::Modal);
int WarningYesNoBox(const std::string& text, const std::string& caption, BoxScope scope = BoxScope::Modal);
int QuestionYesNoCancelBox(const std::string& text, const std::string& caption, BoxScope scope = BoxScope::Modal);
// OK alone, no icon.
void OkBox(const std::string& text, const std::string& caption, BoxScope scope = BoxScope::Modal);
// A given button set; `look` is the icon and the default button (win::MB_ICONWARNING |
// win::MB_DEFBUTTON2), 0 for neither. They answer win::IDOK or win::IDCANCEL, win::IDYES or win::IDNO.
int OkCancelBox(const std::string& text, const std::string& caption, unsigned look, BoxScope scope = BoxScope::Modal);
int YesNoBox(const std::string& text, const std::string& caption, unsigned look, BoxScope scope = BoxScope::Modal);
// A module the command needs is not there. The box's text is the caller's (the system's own words
// where it has them); below it, in the wording every such box shares, the module's file, the
// folders it was looked for in (or the file found that would not load, with why) and what the
// person cannot do without it ("uruchomić edytora").
// `why` is the loader's reason when the caller kept it (else the last load's of this thread).
void MissingModuleBox(const std::string& text, const std::string& caption, const std::string& module,
                      const std::string& withoutIt, BoxScope scope = BoxScope::Modal, const std::string& why = {});
std::string MissingModuleDetail(const std::string& module, const std::string& withoutIt, const std::string& why = {});
void InfoBoxCaption(const std::string& text, const std::string& caption);
void ErrorBoxCaption(const std::string& text, const std::string& caption);
int WarningYesNoBoxCaption(const std::string& text, const std::string& caption);

// Asks for a whole number in the input box, again after "Nieprawidłowa liczba !" while the text is
// none; false (value unchanged) on Cancel.
bool InputInteger(const std::string& caption, const std::string& prompt, int& value);
