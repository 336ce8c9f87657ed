/*
 * Runs Xvfb as a child process, learns the display's number from the child's output and stops it
 * in the destructor.
 */
#include "XServer.h"

XServer::XServer(const QString& screen) {
    // -displayfd: the server takes a free display and writes its number to standard output.
    server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server_.waitForStarted(5000)) return;
    // The number is complete only with its newline, so pieces are gathered until then. Ten seconds
    // without output end the wait, and text that is no number leaves display_ empty.
    QByteArray out;
    while (!out.contains('\n') && server_.waitForReadyRead(10000)) out += server_.readAllStandardOutput();
    const QString number = QString::fromLatin1(out).trimmed();
    bool ok = false;
    number.toInt(&ok);
    if (ok) display_ = QLatin1Char(':') + number;
}

XServer::~XServer() {
    if (server_.state() == QProcess::NotRunning) return;
    server_.terminate();
    if (!server_.waitForFinished(5000)) {
        server_.kill();
        server_.waitForFinished(5000);
    }
}
