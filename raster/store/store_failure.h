#pragma once
// The class of a failed store operation, for what the person is told about the work: read from
// the access layer's own class of the failure or from the session's state, never from its words.
#include <exception>
#include <string>

#include "doa/doa_failure.h"

class TOracleSession;

// The session's state now: None while it answers, else the class of its failure (ConnectionLost
// for a session that is gone).
doa::Failure SessionFailure(TOracleSession* session);
// The access layer's class of the failure; where the layer gave none (a library wrapped it) and
// the session no longer answers, the session's; None for a failure that is not the database's.
doa::Failure FailureKind(const std::exception& e, TOracleSession* session);
// The server cannot be reached now: the connection ended or the server is stopping.
bool ServerAway(doa::Failure kind);
// "; spróbuj ponownie, gdy serwer będzie dostępny" for a server away, else "".
std::string RetryWhenServerBack(doa::Failure kind);
// The failure's text, with the advice to try again once the server is back where it went away.
std::string FailureText(const std::exception& e, TOracleSession* session);
