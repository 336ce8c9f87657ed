#pragma once
// The status bar's panel that says where the program's databases lie: the database server and
// its database, or the local data folder. While a session on the server is lost it says that the
// program is offline, until the session is taken back.
#include <QLabel>

class DatenOrtPanel : public QLabel {
    Q_OBJECT
public:
    explicit DatenOrtPanel(QWidget* parent = nullptr);

    // Where the databases lie, as Programminfo and the panel show it.
    static QString Text();
    // The panel's text while the server's session is lost.
    static QString OfflineText();

private:
    void Zeigen(bool offline);
};
