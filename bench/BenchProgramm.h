#pragma once
// The environment in which a benchmark starts the real program: its own home with the XDG folders
// in it, no screen, and test mode's answers and actions from the files answers and actions there.
#include <QProcessEnvironment>
#include <QString>

namespace BenchProgramm {

inline QProcessEnvironment Umgebung(const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), home + QStringLiteral("/etc-xdg"));
    env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), home + QStringLiteral("/Dokumente"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELINOR_TEST_DIALOGS"), home + QStringLiteral("/answers"));
    env.insert(QStringLiteral("VELINOR_TEST_ACTIONS"), home + QStringLiteral("/actions"));
    return env;
}

}  // namespace BenchProgramm
