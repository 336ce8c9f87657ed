#pragma once
// The program's information window: title, version, update number and date, the maker's contact
// data, and the buttons Programminfo (a report of the program file and the libraries in use),
// Logbuch (the end of the log book) and OK. Systeminfo has no counterpart on this system and
// stays hidden.
#include <QByteArray>
#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QFrame;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
    // Set while the about box is shown for the information-only start: no main window exists,
    // so the window takes no program icon from it.
    static bool CalledForInfo;
    // Runs a program ID through the command dispatcher (85 home page, 84 mail to the hotline).
    // Empty until the shell wires its dispatcher in; then the links do nothing.
    static std::function<long(long progID)> StartProgID;

    // "1.04|08.12.2005|<author>"
    QString Version() const;

    // The log book's last 32000 bytes as text (UTF-8 lines, CP1252 lines of older log books),
    // without NUL characters. cut: bytes begin inside the file (so does a longer bytes), and the
    // bytes left of a UTF-8 letter cut in two are dropped.
    static QString LogTail(const QByteArray& bytes, bool cut = false);
    // The text of the component report.
    static QString ProgramInfoText();

    void cmdLogbuch_Click();
    void cmdPrgInfo_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Form_Load();
    void LayoutRules();

    QLabel* m_bild;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_version;
    QLabel* m_datum;
    QLabel* m_description;
    QLabel* m_adresse[9];
    QLabel* m_homepage[2];
    QLabel* m_email[2];
    QLabel* m_disclaimer;
    QPushButton* m_prgInfo;
    QPushButton* m_logbuch;
    QPushButton* m_sysInfo;
    QPushButton* m_ok;
    QFrame* m_lines[6];
    bool m_inResize = false;
};
