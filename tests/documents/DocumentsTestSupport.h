#pragma once
// Shared parts of the document window tests: the fixture database GRUPPEN, folders with files,
// the document windows that show, and a stub desktop that names programs for file types.
#include "core/TLStart.h"
#include "documents/frmShowDoku.h"
#include "platform/base/ArgDict.h"
#include "platform/base/Cp1252.h"
#include "platform/base/TLPath.h"
#include "platform/base/XdgPaths.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/controls/tlDoku.h"
#include "support/MenuSpy.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"
#include "wizard/frmTLAssistent.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace DokuTest {
using TestMenus::MenuSpy;
using TestMenus::MenuSpyScope;

// A command shell that records the program functions started through the dispatcher.
class RecordingHost : public IShellHost {
public:
    RecordingHost() { TLStart::SetShellHost(this); }
    ~RecordingHost() override { TLStart::SetShellHost(nullptr); }
    struct Call {
        long progID;
        QVariant args;
    };
    std::vector<Call> calls;
    QWidget* MainWindow() override { return nullptr; }
    bool TranslateAccelerator(int&, int&) override { return false; }
    long HauptVerteiler(long progID, const QVariant& args) override {
        calls.push_back({progID, args});
        return 0;
    }
    ArgDictPtr ConvertToDict(const QVariant&, bool) override { return std::make_shared<ArgDict>(); }
    void SetMainPop(bool) override {}
    void SetPopItem(int index) override { m_pop = index; }
    int PopItem() override { return m_pop; }
    void Popup(int index, const QString&) override { m_pop = index; }
    QWidget* ActiveChild() override { return nullptr; }

private:
    int m_pop = 0;
};


inline void Flush() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The names in a folder, hidden ones too, sorted.
inline QStringList Names(const QString& folder) {
    QStringList n = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    return n;
}

// The program's work folder of the test (what the letter program sets at start).
inline QString WorkDir() {
    TLStart::WorkDir = TestEnv::Folder(QStringLiteral("Dokumente/Velinor"));
    return TLStart::WorkDir;
}

// The database GRUPPEN in the work folder: field 1 the group's number, field 2 its name; its
// path without ".DBD".
inline QString MakeGruppen(const QList<QPair<QString, QString>>& records) {
    const QString dbd = WorkDir() + QStringLiteral("/GRUPPEN.DBD");
    QDir().mkpath(dbd);
    const QStringList lines{QStringLiteral("TL1,2"), QStringLiteral("0,4,1,20,1,\"&Nummer @@7NUMMER\""),
                            QStringLiteral("0,5,1,40,1,\"&Bezeichnung @@7NAME\""), QStringLiteral("1,99999,1"),
                            QStringLiteral("1,0,0")};
    TestFiles::WriteBytes(dbd + QStringLiteral("/Control.tld"), Cp1252::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    const QString path = WorkDir() + QStringLiteral("/GRUPPEN");
    clsTLDBPtr db = clsTLDB::Create();
    EXPECT_EQ(db->Oeffnen(path), 0);
    for (const auto& [nummer, name] : records) {
        clsTLRecordPtr r = db->NeuerRecord();
        r->SetFeld(1, nummer);
        r->SetFeld(2, name);
        r->Speichern();
    }
    return path;
}

// A stub desktop in the test's XDG folders: a desktop entry per program and the defaults of
// mimeapps.list (type -> entry); no system folders.
inline void StubDesktop(const QList<QPair<QString, QString>>& defaults) {
    const QString data = TestEnv::Home() + QStringLiteral("/.local/share");
    const QString config = TestEnv::Home() + QStringLiteral("/.config");
    QDir(data + QStringLiteral("/applications")).removeRecursively();
    QString list = QStringLiteral("[Default Applications]\n");
    for (const auto& [type, entry] : defaults) {
        TestFiles::WriteBytes(data + QStringLiteral("/applications/") + entry,
                  QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=/bin/true %f\nMimeType=%2;\n").arg(entry, type).toUtf8());
        list += type + QLatin1Char('=') + entry + QLatin1Char('\n');
    }
    TestFiles::WriteBytes(config + QStringLiteral("/mimeapps.list"), list.toUtf8());
    qputenv("XDG_DATA_DIRS", QFile::encodeName(TestEnv::Folder(QStringLiteral("no-system-data"))));
}

// The document windows that show, by caption.
inline QStringList OpenCaptions() {
    QStringList c;
    for (frmShowDoku* w : frmShowDoku::OpenWindows()) c << w->windowTitle();
    return c;
}

// The add-document wizard that shows, or null.
inline frmTLAssistent* DokumentAssistent() {
    for (QWidget* top : QApplication::allWidgets())
        if (auto* w = qobject_cast<frmTLAssistent*>(top); w && w->isVisible() && w->FormCaption() == QStringLiteral("Dokumentenmanagement"))
            return w;
    return nullptr;
}

}  // namespace DokuTest
