#pragma once
// Shared pieces of the list and grid window tests: the user's registry file read back from disk,
// a wizard closed as its user closes it.
#include "platform/base/Registry.h"
#include "support/TestEnv.h"
#include "wizard/frmTLAssistent.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

namespace ListsTest {

// A value of the current user's registry as the file on disk holds it (nullopt when missing).
inline std::optional<QString> RegFile(const QString& key, const QString& name) {
    RegistryHive hive(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Talvenor/registry.ini"), true);
    return hive.Value(key, name);
}

inline bool RegFileWrite(const QString& key, const QString& name, const QString& value) {
    QDir().mkpath(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Talvenor"));
    RegistryHive hive(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Talvenor/registry.ini"), false);
    return hive.Write(key, name, value);
}

// Closes the wizard as its user would: cancel where its page offers it, else its close box (the
// last page has no cancel); the window is gone afterwards.
inline void AssistentSchliessen(QPointer<frmTLAssistent> w) {
    if (w) w->Schliessen();
    if (w && w->isVisible()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace ListsTest
