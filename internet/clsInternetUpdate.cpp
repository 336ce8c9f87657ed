// The data-file update of the internet object: a file, a database folder or an archive brought
// up to date from the update server's data address.
#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "internet/clsInternet.h"
#include "platform/base/TLPath.h"
#include "platform/base/XdgPaths.h"
#include "platform/base/clsEnvironment.h"
#include "platform/base/clsZip.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"

#include <QFileInfo>
#include <QTimer>

#include <atomic>
#include <thread>

bool clsInternet::UseInternet() const {
    try {
        return TLStart::AppObj && TLStart::AppObj->UseInternet().value_or(false);
    } catch (...) {
        return false;
    }
}

bool clsInternet::Update(const QString& programKey, const QString& fileName, const QString& targetFolder,
                         bool showProgress) {
    bool result = false;
    Procedure(QStringLiteral("clsInternet"), QStringLiteral("Update")).Run({
        {50000, [&] {
             if (!UseInternet()) Procedure::Leave();
             // Finds the home page and the support file even when no update check ran before.
             SupportFilePath();
             const QString updateFile = programKey.isEmpty() ? GeneralRedirectFile() : ProgramRedirectFile();
             const QString section = programKey.isEmpty() ? QStringLiteral("general") : programKey;
             const QString data = ReadIniKey(updateFile, section, QStringLiteral("data"));
             const QString base =
                 data.isEmpty() ? MakeURL({Homepage(), programKey, QStringLiteral("data")}) : CompleteURL(data);

             const QString kind = TLPath::Extension(fileName).toLower();
             const bool database = kind == QLatin1String("dbd");
             const bool archive = kind == QLatin1String("zip");
             const QString local = Common().MakePath(targetFolder, fileName);
             bool changed = false;
             if (!database && !archive &&
                 Download(MakeURL({base, fileName}), local, showProgress, 0, changed) > 0) {
                 result = true;
                 Procedure::Leave();
             }

             const QString zipName = TLPath::BaseName(fileName) + QStringLiteral(".zip");
             const QString zipLocal = Common().MakePath(Env().RtmDataDir(), zipName);
             if (Download(MakeURL({base, zipName}), zipLocal, showProgress, 0, changed) <= 0) Procedure::Leave();
             if (!changed) {
                 const QFileInfo unpacked(TLPath::Native(local));
                 if (database ? unpacked.isDir() : unpacked.isFile()) {
                     result = true;
                     Procedure::Leave();
                 }
             }
             clsZip zip;
             if (Unpack(zip, zipLocal, database ? local : targetFolder)) {
                 result = true;
             } else if (zip.OverBudget()) {
                 Common().MsgBox(QStringLiteral("Die gesicherte Übergabedatei \"") + TLPath::Native(zipLocal) +
                                     QStringLiteral("\" wurde nicht ausgepackt, weil sie ausgepackt zu groß wäre.\rBitte wenden Sie "
                                                    "sich an die Hotline."),
                                 MB::Critical, QStringLiteral("Daten-Update"));
             } else if (!m_cancelled) {
                 Common().MsgBox(QStringLiteral("Das Auspacken der gesicherten Übergabedatei \"") + TLPath::Native(zipLocal) +
                                     QStringLiteral("\" hat nicht funktioniert.\rBitten wenden Sie sich an die Hotline."),
                                 MB::Critical, QStringLiteral("Daten-Update"));
             }
             zip.Close();
         }},
    });
    return result;
}

bool clsInternet::Unpack(clsZip& zip, const QString& archive, const QString& target) {
    // The archive is unpacked on a thread of its own; the window's thread waits as for a
    // transfer, so that the windows paint and the program's end or a cancel stops the unpacking.
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    bool ok = false;
    // What the archive may unpack to is what a single download may bring.
    clsZip::Budget budget;
    budget.maxBytes = m_limits.fileBytes;
    zip.SetBudget(budget);
    zip.SetCancel(&stop);
    std::thread worker([&] {
        ok = zip.Unzip(archive, target);
        finished = true;
    });
    const auto wake = [](QEventLoop& loop) {
        auto* poll = new QTimer(&loop);
        QObject::connect(poll, &QTimer::timeout, &loop, &QEventLoop::quit);
        poll->start(20);
    };
    while (!finished && !m_cancelled) Wait(wake, 1000, [&] { return finished.load(); });
    stop = true;
    worker.join();
    zip.SetCancel(nullptr);
    return ok;
}
