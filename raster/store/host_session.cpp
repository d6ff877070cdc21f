/*
 * Finds the host's session by walking object names two levels down from the application object,
 * then hands the pointer to an owner's components. A null at either level passes through as a null
 * session, which the attach call turns into 999 before a component is touched.
 */
#include "host_session.h"

#include <QCoreApplication>
#include <cstring>

#include "doa/doa.h"

namespace {

QObject* Child(QObject* parent, const std::string& name) {
    if (!parent) return nullptr;
    return parent->findChild<QObject*>(QString::fromStdString(name), Qt::FindDirectChildrenOnly);
}

}  // namespace

QObject* FindHostComponent(const std::string& moduleName, const std::string& componentName) {
    return Child(Child(QCoreApplication::instance(), moduleName), componentName);
}

TOracleSession* GetHostSession() {
    return qobject_cast<TOracleSession*>(FindHostComponent("SloModulDM", "hostSess"));
}

int SetOracleSessionOfComponents(QObject* owner, TOracleSession* session) {
    if (!owner) return 0;
    int given = 0;
    // Direct children only: a component nested deeper keeps the session it had.
    const QObjectList children = owner->children();
    for (int i = 0; i < children.size(); ++i) {
        try {
            QObject* c = children[i];
            const char* cls = c->metaObject()->className();
            // The exact name keeps subclasses out, which qobject_cast would let in, and it is what
            // justifies the static_cast below.
            if (std::strcmp(cls, "TOracleDataSet") == 0 || std::strcmp(cls, "TOracleQuery") == 0) {
                static_cast<doa::Statement*>(c)->Session = session;
                ++given;
            } else if (std::strcmp(cls, "TOracleScript") == 0) {
                static_cast<TOracleScript*>(c)->Session = session;
                ++given;
            }
        } catch (const std::exception&) {
            // That component is not counted; the others still get the session.
        }
    }
    return given;
}

int AttachHostOracleSession(QObject* owner) {
    TOracleSession* session = GetHostSession();
    if (!session) return 999;
    return SetOracleSessionOfComponents(owner, session) > 0 ? 0 : 1;
}
