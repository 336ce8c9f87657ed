// The executable DEDovuz: sets up the platform, wires the layers together and runs the entry.
#include "app/ServerUmzug.h"
#include "app/StartupWiring.h"
#include "core/TLApplication.h"
#include "core/TLStart.h"
#include "platform/base/FixedNumberLocale.h"
#include "platform/base/WorkGuard.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>

#include <cstdio>

namespace {

void LoadGermanQtTexts(QApplication& app) {
    auto* tr = new QTranslator(&app);
    if (tr->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(tr);
}

StartupHooks BareStartup() { return StartupWiring(); }

}  // namespace

int main(int argc, char** argv) {
    {
        QStringList args;
        for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
        if (ServerUmzug::Verlangt(args)) {
            // The move runs without a window, also where no display is.
            QCoreApplication app(argc, argv);
            FixedNumberLocale::ForTheProcess();
            QCoreApplication::setApplicationName(QStringLiteral("DEDovuz"));
            QTextStream out(stdout);
            QTextStream fehler(stderr);
            const int rc = ServerUmzug::Ausfuehren(out, fehler);
            out.flush();
            fehler.flush();
            return rc;
        }
    }
    TLApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("DEDovuz"));
    QApplication::setApplicationDisplayName(QStringLiteral("Talvenor Velinor"));
    LoadGermanQtTexts(app);
    Env().EnsureRtmDataDir();
    Units::RefreshFromScreen();

    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty()) args.removeFirst();
    TLStart::SetCommandLine(TLStart::JoinArguments(args));
    TLStart::SetStartupHooks(BareStartup());

    // The start-up runs before the message loop: what escapes it is reported as from an event,
    // and it counts as a handler, so that the session's end waits until the main window stands.
    {
        const WorkGuard::Dispatch startup;
        try {
            TLStart::Main();
        } catch (...) {
            TLApplication::ReportEscaped(std::current_exception(), QStringLiteral("TLStart"), QStringLiteral("Main"));
        }
    }
    // The start-up may have ended without a window (a failed check): then the program is done.
    bool anyVisible = false;
    for (QWidget* w : QApplication::topLevelWidgets()) anyVisible = anyVisible || w->isVisible();
    const int rc = anyVisible ? QApplication::exec() : 0;
    ReleaseAtEnd();
    return rc;
}
