// The start-up module's forwarders to the command shell.
#include "core/TLStart.h"

#include <QApplication>
#include <QWidget>

namespace TLStart {

namespace {
// Not owned here. It is null until a shell registers and may become null again, so each forwarder
// tests it first.
IShellHost* g_host = nullptr;
}

void SetShellHost(IShellHost* host) { g_host = host; }
IShellHost* ShellHost() { return g_host; }

int TranslateKey(int& keyCode, int& shift) {
    if (!g_host) return 0;
    return g_host->TranslateAccelerator(keyCode, shift) ? -1 : 0;
}

long StartProgID(long progID, const QVariant& args) { return g_host ? g_host->HauptVerteiler(progID, args) : 0; }

ArgDictPtr ArgsToDict(const QVariant& args, bool substitute) {
    // The caller gets an empty dictionary instead of a null pointer, so it can read the result
    // without a shell.
    if (!g_host) return std::make_shared<ArgDict>();
    return g_host->ConvertToDict(args, substitute);
}

void Hourglass(bool show) {
    QWidget* main = g_host ? g_host->MainWindow() : nullptr;
    if (!main) return;
    // Child widgets without a cursor of their own show this one too.
    if (show)
        main->setCursor(Qt::WaitCursor);
    else
        main->unsetCursor();
}

}  // namespace TLStart
