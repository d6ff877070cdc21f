#pragma once
// C exports of the session library for the menu and the modules: its folders and INI files, its
// version, its data module, its log, the log-out, and the connection state of "hostSess".
// Texts go in as UTF-8 C strings and come out into caller buffers (buffer, size; terminated).
#include <cstdint>

class QObject;

extern "C" {

// Main INI file and the INI file of every form's stored placement ($XDG_CONFIG_HOME/zrn/).
void _GetPlikiIni(char* mainIni, int mainSize, char* formsIni, int formsSize);
// The suite's root folder with a trailing '/': $ZRN_ROOT, else $XDG_DATA_HOME/zrn/.
void _GetKorzenZRN(char* root, int size);
// The library's version, "major.minor".
void _zqsmWersja(char* version, int size);
// The suite's help file under the root folder.
void _GetUlmaHelp(char* help, int size);
// The folder of the suite's programs and libraries (this library's own), with a trailing '/'.
void _GetBinPath(char* path, int size);

// The data module "SloModulDM" (its session "hostSess" decides whether the database is
// connected); null before zqsm_Start.
QObject* GetSloModulDMP();
// Appends a line (time stamp and text, CR LF) to a log file in $XDG_STATE_HOME/zrn/; a bare name
// is taken there, an empty one is the library's own "zqsm.log".
void logFile(const char* text, const char* file);
// Writes the application's windows and data modules, with their classes, to that log.
void AnalAppl(const char* file);
// The data module's log-in: the user "__wyloguj" logs out (the session closes). 0 done.
int LogujDoBazy(const char* user, const char* password, int a, int b, int c);

// The county's row of ULMA4.MIASTO (the first one): -1 not connected, 0 no row (the values keep
// what the caller put in), 1 read. The database's error is thrown as text into error (then 2).
int zqsm_CountyRow(double* originX, double* originY, double* resolution, char* name, int nameSize, char* error,
                   int errorSize);

// Connection state of "hostSess": 1 connected. The check asks the server; a connection lost
// meanwhile is closed and reported to the sink (0), and opened again on the settings of the
// start, at once and then at growing intervals (up to half a minute) until the server answers;
// then it is reported (1). The library checks every few seconds by itself once a sink is set. A
// log-out reports too and is not undone. Start and stop report nothing (their callers know).
int zqsm_CheckConnection();
using ZqsmConnectionSink = void (*)(void* user, int connected);
void zqsm_SetConnectionSink(ZqsmConnectionSink sink, void* user);

using GetPlikiIniFn = void (*)(char*, int, char*, int);
using ZqsmTextFn = void (*)(char*, int);
using GetSloModulDMPFn = QObject* (*)();
using LogFileFn = void (*)(const char*, const char*);
using AnalApplFn = void (*)(const char*);
using LogujDoBazyFn = int (*)(const char*, const char*, int, int, int);
using ZqsmCheckConnectionFn = int (*)();
using ZqsmCountyRowFn = int (*)(double*, double*, double*, char*, int, char*, int);
using ZqsmSetConnectionSinkFn = void (*)(ZqsmConnectionSink, void*);
}
