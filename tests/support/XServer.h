#pragma once
// A virtual X server of the test's own (Xvfb on a free display), for the real program with its
// real dialogs, with one screen of the given size ("<width>x<height>x<depth>"). Ended with the object.
#include <QProcess>
#include <QString>

class XServer {
public:
    explicit XServer(const QString& screen = QStringLiteral("1280x1024x24"));
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // ":<n>", empty when the server did not start.
    QString Display() const { return display_; }

private:
    QProcess server_;
    QString display_;
};
