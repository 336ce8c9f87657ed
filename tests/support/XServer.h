#pragma once
// A virtual X server of the test's own (Xvfb on a free display), for the real program with its
// real dialogs. Ended with the object.
#include <QProcess>
#include <QString>

class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // ":<n>", empty when the server did not start.
    QString Display() const { return display_; }

private:
    QProcess server_;
    QString display_;
};
