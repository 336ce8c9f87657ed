/*
 * Answers questions about time, folders and the system afresh from Qt and the path helpers on each
 * call, while the single object behind Env() carries the state callers share.
 */
#include "platform/base/clsEnvironment.h"

#include "platform/base/TLPath.h"
#include "platform/base/XdgPaths.h"
#include "platform/base/clsDates.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

QString clsEnvironment::DateText(const QDateTime& t) const {
    return clsDates::Anzeigeform(t.date());
}

QString clsEnvironment::TimeText(const QDateTime& t) const {
    return t.time().toString(QStringLiteral("HH:mm:ss"));
}

QString clsEnvironment::RtmDataDir() const { return XdgPaths::RtmDataDir(); }

QString clsEnvironment::RtmDir() const {
    // Qt knows the executable's folder only once the application object exists; before that the
    // result is empty.
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return dir;
}

QString clsEnvironment::Platform() const {
    return QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() + QLatin1Char(' ') +
           QSysInfo::kernelVersion() + QStringLiteral(", ") + QSysInfo::currentCpuArchitecture() + QLatin1Char(')');
}

bool clsEnvironment::EnsureRtmDataDir() const { return TLPath::MakeFolder(RtmDataDir()); }

clsEnvironment& Env() {
    // Built on the first call, so static initialisers elsewhere may use it in any order.
    static clsEnvironment env;
    return env;
}
