#pragma once
// C exports of the session library libzqsm.so ("zqsm.dll"). Texts go in as UTF-8 C strings and
// come out into caller buffers (buffer, size; always terminated). No exception leaves an export.
#include <cstdint>

extern "C" {

// Puts "SloModulDM" with the session "hostSess" under the application object and opens it on
// the database of the [Database] section of the program's INI file (null: pixora.ini) when it has
// one, else of the suite's zrn.ini (the office's place for it), else the default SQLite database;
// a new SQLite database is made first. 0 when connected; otherwise the objects stay, not
// connected, and zqsm_LastError tells why.
int zqsm_Start(const char* iniFile);
void zqsm_Stop();
void zqsm_LastError(char* text, int size);
// While connected: "Otwarto bazę danych: <database> (<where its settings came from>)", the line the
// start wrote to the log; "" otherwise.
void zqsm_OpenedDatabase(char* text, int size);
// While connected, the database in use as the status line names it: "plik <path>" (SQLite) or
// "<database>@<server>" (PostgreSQL); "" otherwise.
void zqsm_DatabaseInUse(char* text, int size);
// What the last start found amiss though it connected (a SQLite folder others may write); "" when
// nothing. The programs show it in a box.
void zqsm_StartWarning(char* text, int size);

// Lets the user choose an operat (filter: part of its section, may be empty); 1 when chosen.
int _WybierzOperatSimpl(int* operatId, char* text, int textSize, int mode, const char* filter);

// Suite-wide named transactions: 0 started; refused at once while any process holds one.
int _Transakcja(const char* module, const char* description, const char* name, std::uint8_t flag1,
                std::uint8_t flag2, std::int64_t value);
// Non-zero while a transaction runs (this process's or another's): module, name, description.
int _TransakcjaInfo(char* module, int moduleSize, char* name, int nameSize, char* description,
                    int descriptionSize, std::uint8_t* flag1, std::uint8_t* flag2);
// Who runs the transaction going on (the database login, or the OS account on SQLite): 1 when one
// runs and its holder is known.
int zqsm_TransakcjaHolder(char* user, int size);
// The same with the holder's program and since when it holds the transaction (the server's time,
// "YYYY-MM-DD HH:MM:SS"), each "" when not known. On PostgreSQL a login that took the
// transaction's lock outside the suite (psql by hand) is named too.
int zqsm_TransakcjaHolderInfo(char* user, int userSize, char* program, int programSize, char* since, int sinceSize);
// 0 when this process's transaction of that module and name was committed / rolled back.
int _TransakcjaCommit(const char* module, const char* name, std::uint8_t flag);
int _TransakcjaRollback(const char* module, const char* name, std::uint8_t flag);

// Answers the operat chooser in place of its dialog (tests): index of the chosen row or -1.
using ZqsmOperatAnswerer = int (*)(void* user, const int* ids, const char* const* texts, int count);
void zqsm_SetOperatAnswerer(ZqsmOperatAnswerer answerer, void* user);

using ZqsmStartFn = int (*)(const char*);
using ZqsmStopFn = void (*)();
using ZqsmLastErrorFn = void (*)(char*, int);
using ZqsmOpenedDatabaseFn = void (*)(char*, int);
using WybierzOperatSimplFn = int (*)(int*, char*, int, int, const char*);
using TransakcjaFn = int (*)(const char*, const char*, const char*, std::uint8_t, std::uint8_t, std::int64_t);
using TransakcjaInfoFn = int (*)(char*, int, char*, int, char*, int, std::uint8_t*, std::uint8_t*);
using TransakcjaHolderFn = int (*)(char*, int);
using TransakcjaHolderInfoFn = int (*)(char*, int, char*, int, char*, int);
using TransakcjaEndFn = int (*)(const char*, const char*, std::uint8_t);

// The suite's temporary directory (a private folder of this process, ending in '/'): 0 done,
// 1 when it cannot be made (the text is then empty).
int _GetTmpPath(char* text, int size);
using GetTmpPathFn = int (*)(char*, int);
}
