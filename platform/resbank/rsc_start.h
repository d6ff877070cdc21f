#pragma once
// Start of the dictionary: the database, a missing schema, the seed and the caches.
#include <filesystem>
#include <string>

class TOracleSession;

namespace rsc {

class TRscDictionary;

TRscDictionary& Dictionary();

// The schema SQL of a back end (sql/<back end>/resbank.sql).
std::string SchemaSql(bool postgres);
// The shipped seed text.
std::string ShippedSeed();

// Creates the dictionary tables that are missing, all in one transaction. Throws EOracleError.
void EnsureSchema(TOracleSession& session);
// Makes the missing register tables (G5OBR, G5JDR, G5DZE, G5BUD) of a register database.
void EnsureRegisterSchema(TOracleSession& session);
// Reads a seed and writes it into the tables that are empty, in one transaction; tables holding
// rows are left alone. Returns the rows written. Throws EOracleError naming file, line and column
// (nothing written).
std::size_t LoadSeed(TOracleSession& session, const std::string& bytes, const std::string& fileName);

// _ddlRSC_Init: opens the database ([Resbank] of the host INI; default the suite's SQLite
// database; the session module's "hostSess" when it runs), schema, seed (the shipped one, or the
// file of [Resbank] Seed), caches. A second call does nothing. False with the reason in
// GetLastMessage (data mode 1).
bool Start();
void Stop();
bool Started();

// _ddlRSC_PolaczZMDB: "/*ROZLACZ*/" disconnects; else the INI section (empty: "Rejestr") of the
// register database. 0 done.
int ConnectRegister(const std::string& text);

}  // namespace rsc
