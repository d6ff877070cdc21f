#pragma once
// The host's database session, found by name under the application object, given to a form's
// Oracle components.
#include <string>

class QObject;
class TOracleSession;

// The application's child named moduleName, then that one's child named componentName; or null.
QObject* FindHostComponent(const std::string& moduleName, const std::string& componentName);
// "hostSess" of "SloModulDM", or null.
TOracleSession* GetHostSession();
// Gives the session to every child of owner whose class is exactly TOracleDataSet, TOracleQuery
// or TOracleScript (a subclass is left alone); how many received it.
int SetOracleSessionOfComponents(QObject* owner, TOracleSession* session);
// 999 without a host session; else 0 when a component received it, 1 when none did.
int AttachHostOracleSession(QObject* owner);
