#pragma once
// Qt's own texts (standard buttons, file dialogs, context menus) in Polish, as the programs speak.
class QCoreApplication;
class QTranslator;

namespace win {

// Loads Qt's Polish catalogue from Qt's translations folder and installs it on app, which owns it.
// Returns the installed translator (the one already installed on a second call), or null when the
// catalogue is missing.
QTranslator* InstallQtTranslations(QCoreApplication& app);

}  // namespace win
