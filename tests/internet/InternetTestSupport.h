#pragma once
// Shared pieces of the internet tests: the loopback server over a copy of the fixtures, zip
// archives written with libarchive, and small file helpers.
#include "LoopbackHttpServer.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include "core/IApplication.h"
#include "platform/base/Registry.h"
#include "platform/base/TLPath.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsSettings.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <vector>

namespace InternetTest {

// A copy of tests/fixtures/internet in the test's home, served by a loopback server.
inline QString FixtureRoot() {
    const QString root = TestEnv::Folder(QStringLiteral("server"));
    const QString from = TestEnv::Fixture(QStringLiteral("internet"));
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        TestFiles::WriteBytes(root + file.mid(from.size()), TestFiles::ReadBytes(file));
    }
    return root;
}

// Every file and folder below folder, relative, sorted.
inline QStringList Listing(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next().mid(folder.size());
    out.sort();
    return out;
}

struct ZipEntry {
    QString name;
    QByteArray content;
    enum Kind { File, Folder, Symlink, Hardlink } kind = File;
    QString linkTarget = {};
};

// Writes a zip archive with libarchive (tar: a tar archive, which can hold hard links).
inline void WriteZip(const QString& path, const std::vector<ZipEntry>& entries, bool tar = false) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    archive* a = archive_write_new();
    if (tar) archive_write_set_format_pax_restricted(a);
    else archive_write_set_format_zip(a);
    archive_write_open_filename(a, QFile::encodeName(path).constData());
    for (const ZipEntry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, e.name.toUtf8().constData());
        switch (e.kind) {
        case ZipEntry::Folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            archive_entry_set_perm(entry, 0755);
            break;
        case ZipEntry::Symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_perm(entry, 0777);
            archive_entry_set_symlink_utf8(entry, e.linkTarget.toUtf8().constData());
            break;
        case ZipEntry::Hardlink:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
            archive_entry_set_hardlink_utf8(entry, e.linkTarget.toUtf8().constData());
            break;
        case ZipEntry::File:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
            archive_entry_set_size(entry, e.content.size());
            break;
        }
        archive_write_header(a, entry);
        if (e.kind == ZipEntry::File && !e.content.isEmpty()) archive_write_data(a, e.content.constData(), size_t(e.content.size()));
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
}

class InternetApp : public IApplication {
public:
    std::optional<bool> UseInternet() override { return true; }
};

// The visible controls of the window that do not lie inside it, by class and name.
inline QStringList OutsideControls(QWidget& window) {
    QStringList out;
    const QRect inside = window.rect();
    for (QWidget* c : window.findChildren<QWidget*>()) {
        if (!c->isVisibleTo(&window) || c->width() <= 0 || c->height() <= 0) continue;
        const QRect r(c->mapTo(&window, QPoint(0, 0)), c->size());
        if (!inside.contains(r)) out << QStringLiteral("%1 %2").arg(QString::fromLatin1(c->metaObject()->className()), c->objectName());
    }
    return out;
}

// The program's update server and home page on the loopback server, automatic checks on and done
// today, and the update command on the express bar's one button.
inline void UpdateUeberExpress(const LoopbackHttpServer& server) {
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QString(), QStringLiteral("HomePage"), server.Url(QStringLiteral("/site/"))));
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Internet"), QStringLiteral("UpdateServer"),
                                  server.Url(QStringLiteral("/site/"))));
    EXPECT_TRUE(Common().Settings().SetUpdateMode(2));
    EXPECT_TRUE(Common().Settings().SetLastUpdateCheck(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));
    EXPECT_TRUE(Common().Settings().SetBool(QStringLiteral("ExpressAlwaysVisible"), true));
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\ExpressBar"), QStringLiteral("Buttons"), QStringLiteral("1")));
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\ExpressBar"), QStringLiteral("B1"),
                                  QStringLiteral("Update@Programm-Updates@68,")));
}

}  // namespace InternetTest
