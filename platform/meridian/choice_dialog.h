#pragma once
// The library's modal choice of the source and target systems.

namespace mrdn {

enum ChoiceResult : int { kChoiceOk = 0, kChoiceCancelled = 1, kChoiceNoWindow = 2 };

// Shows the dialog with the given codes preselected (0: the first system). On OK the chosen codes
// are written back. kChoiceNoWindow when the process has no widget application to show it in.
int RunChoiceDialog(int& sourceEpsg, int& targetEpsg);

}  // namespace mrdn
