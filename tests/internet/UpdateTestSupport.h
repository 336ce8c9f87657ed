#pragma once
// Shared pieces of the program-update tests: a site on the loopback server found as the stored
// home page, a test application object with the optional update members, a recorder of the
// program functions the internet object starts, and the text windows the scripted driver saw.
#include "InternetTestSupport.h"

#include "core/TLStart.h"
#include "internet/clsInternet.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/frmBigEdit.h"

#include <QTextEdit>

#include <gtest/gtest.h>

#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace UpdateTest {

using namespace InternetTest;

struct HelperDouble : IUpdateHelper {
    QStringList calls;
    long neu = 3, besser = 2, korr = 1;
    void Go(long& progID, QString& msgFile, bool show) override {
        calls << QStringLiteral("Go %1 %2 %3").arg(progID).arg(msgFile, show ? QStringLiteral("True") : QStringLiteral("False"));
    }
    long AnzahlNeuerungen() override { return neu; }
    long AnzahlVerbesserungen() override { return besser; }
    long AnzahlKorrekturen() override { return korr; }
};

class UpdateApp : public IApplication {
public:
    std::optional<QString> groups, kunde;
    std::shared_ptr<IUpdateHelper> helper;
    bool hasUpdate = false;
    std::optional<bool> UseInternet() override { return true; }
    std::optional<QString> MOTDGroups() override { return groups; }
    std::optional<QString> KundenID() override { return kunde; }
    std::shared_ptr<IUpdateHelper> UpdateHelper() override { return helper; }
    std::optional<bool> HasInternetUpdate() override { return hasUpdate; }
};

// One text window as the user saw it.
struct TextWindow {
    QString caption;
    bool rtf = false;
    QString text;  // the plain text shown
};

class UpdateFixture : public testing::Test {
protected:
    UpdateFixture() : server(TestEnv::Folder(QStringLiteral("server"))) {
        EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QString(), QStringLiteral("HomePage"), Site()));
        // The built-in site too: the connection test asks it until a search found the home page.
        EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Internet"), QStringLiteral("UpdateServer"), Site()));
        net.SetDraw([] { return 6; });
        net.SetRunningVersion(5, 1, 200);
        net.SetStartProgID([this](long id) {
            started << id;
            return 0L;
        });
        TLStart::AppObj = &app;
    }
    ~UpdateFixture() override { TLStart::AppObj = nullptr; }

    QString Site() const { return server.Url(QStringLiteral("/site/")); }
    QString At(const QString& path) const { return Site() + path; }
    void Serve(const QString& path, const QByteArray& content) {
        TestFiles::WriteBytes(server.Root() + QStringLiteral("/site/") + path, content);
    }
    void Route(const QString& path, const LoopbackHttpServer::Route& r) { server.SetRoute(QStringLiteral("/site/") + path, r); }
    // The support file: sections as INI text. Each version gets its own length, so that a local
    // copy never counts as current.
    void Support(const QString& ini) { Serve(QStringLiteral("support.ini"), Padded(ini)); }
    void ProgramIni(const QString& ini) { Serve(QStringLiteral("dedovuz.ini"), Padded(ini)); }
    QByteArray Padded(const QString& ini) { return (ini + QStringLiteral("\r\n;") + QString(64 * ++m_pad, QLatin1Char('x')) + QStringLiteral("\r\n")).toUtf8(); }
    int m_pad = 0;
    bool Found() { return !net.SupportFilePath().isEmpty(); }

    // Answers the next text window: records it and closes it.
    void AnswerTextWindow() {
        TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([this](QWidget& w) {
            auto& f = dynamic_cast<frmBigEdit&>(w);
            windows.push_back({f.windowTitle(), f.IsRtf(), f.Editor()->toPlainText()});
            f.hide();
        });
    }
    QStringList Captions() const {
        QStringList out;
        for (const TextWindow& w : windows) out << w.caption;
        return out;
    }
    static QString Reg(const QString& key, const QString& name) { return Common().RegRead(RegRoot::CurrentUser, key, name); }

    LoopbackHttpServer server;
    UpdateApp app;
    clsInternet net;
    QList<long> started;
    std::vector<TextWindow> windows;
};

}  // namespace UpdateTest
