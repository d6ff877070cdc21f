/*
 * Reports in Polish that a command was not carried out, through the missing-module box or a plain
 * error box; neither function returns anything to act on.
 */
#include "tools/core/missing_module.h"

#include "vcl/vq_boxes.h"

void TellMissingModule(const std::string& module, const std::string& command) {
  MissingModuleBox("Brak modułu " + module + " - polecenie \"" + command + "\" nie zostało wykonane.", command, module,
                   "wykonać polecenia \"" + command + "\"");
}

void TellMissingAction(const std::string& module, const std::string& command) {
  ErrorBox("Moduł " + module + " nie udostępnia polecenia \"" + command + "\" - nie zostało ono wykonane.", command);
}
