// The data-file update of the internet object: a file, a database folder or an archive brought
// up to date from the update server's data address.
#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "internet/clsInternet.h"
#include "platform/tlrtm.h"
#include "platform/tlrtm/clsZip.h"

#include <QFileInfo>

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
             if (zip.Unzip(zipLocal, database ? local : targetFolder)) {
                 result = true;
             } else {
                 Common().MsgBox(QStringLiteral("Das Auspacken der gesicherten Übergabedatei \"") + TLPath::Native(zipLocal) +
                                     QStringLiteral("\" hat nicht funktioniert.\rBitten wenden Sie sich an die Hotline."),
                                 MB::Critical, QStringLiteral("Daten-Update"));
             }
             zip.Close();
         }},
    });
    return result;
}
