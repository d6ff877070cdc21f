/*
 * Sorts a failed store operation into a doa::Failure class and builds the retry advice from it.
 * FailureText asks FailureKind, which prefers the class an EOracleError carries and otherwise
 * turns to SessionFailure. That one runs a real query on a connected session, and if the query
 * fails, its failure becomes the answer.
 */
#include "store_failure.h"

#include "doa/doa.h"

doa::Failure SessionFailure(TOracleSession* session) {
    if (!session || !session->Connected()) return doa::Failure::ConnectionLost;
    try {
        TOracleQuery probe;
        probe.Session = session;
        probe.SQL = "SELECT 1 AS V";
        probe.Execute();
        probe.Close();
        return doa::Failure::None;
    } catch (const doa::EOracleError& e) {
        return e.Kind();
    } catch (const std::exception&) {
        return doa::Failure::Other;
    }
}

doa::Failure FailureKind(const std::exception& e, TOracleSession* session) {
    const auto* own = dynamic_cast<const doa::EOracleError*>(&e);
    if (own && own->Kind() != doa::Failure::Other) return own->Kind();
    const doa::Failure now = SessionFailure(session);
    // Only an away server is taken over from the probe; another probe failure says nothing about
    // e.
    if (ServerAway(now)) return now;
    return own ? doa::Failure::Other : doa::Failure::None;
}

bool ServerAway(doa::Failure kind) {
    return kind == doa::Failure::ConnectionLost || kind == doa::Failure::ServerShutdown;
}

std::string RetryWhenServerBack(doa::Failure kind) {
    return ServerAway(kind) ? "; spróbuj ponownie, gdy serwer będzie dostępny" : std::string();
}

std::string FailureText(const std::exception& e, TOracleSession* session) {
    return e.what() + RetryWhenServerBack(FailureKind(e, session));
}
