/*
 * Keeps a running list of call-stack notes and turns a pending error into a modal dialog whose
 * answer goes back to the failing procedure. OnError copies the error from Err() into m_err, fills
 * a dialog, waits in ExecModal and then writes the error and the answer into the same list. Button
 * clicks arrive through the dialog's callbacks during that wait, and the report text is read from
 * the dialog last added to m_open. Reports can nest, so Reporting must be constructed before m_err
 * is written: it saves the outer error and puts it back.
 */
#include "core/Fehlerwacht.h"

#include "core/ErrorReportOutput.h"
#include "core/FehlerwachtDialog.h"
#include "core/TLStart.h"
#include "platform/base/TLError.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/SystemMessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QDateTime>

#include <memory>


namespace {
// The cast to 32 bits keeps a negative number at eight digits where long has 64 bits: -1 gives
// FFFFFFFF, not sixteen digits.
QString Hex(long number) { return QString::number(static_cast<quint32>(number), 16).toUpper(); }

// The local time of day "HH:mm:ss" of a call-stack entry. The local offset is looked up once
// in each minute of the clock: the time zone lookup behind the local clock costs a file check
// each time, and every procedure of a long run notes its entry here. The clocks change (summer
// time) at the start of a minute, so the first entry after the change has the new time.
QString Uhrzeit() {
    // No current minute equals -1, so the first call in a thread looks the offset up. Each thread
    // has its own pair of values and needs no lock for them.
    thread_local qint64 offsetMinute = -1;
    thread_local qint64 offsetS = 0;
    const qint64 jetzt = QDateTime::currentMSecsSinceEpoch();
    if (jetzt / 60000 != offsetMinute) {
        offsetS = QDateTime::fromMSecsSinceEpoch(jetzt).offsetFromUtc();
        offsetMinute = jetzt / 60000;
    }
    constexpr qint64 kTag = 86400;
    // Adding a day and taking the remainder again keeps the result in 0 to 86399 even for a sum
    // below zero. At 23:30:00 UTC with an offset of 7200 s, 84600 + 7200 = 91800 leaves 5400,
    // which reads 01:30:00.
    const qint64 s = ((jetzt / 1000 + offsetS) % kTag + kTag) % kTag;
    const auto zwei = [](qint64 v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    return zwei(s / 3600) + QLatin1Char(':') + zwei(s / 60 % 60) + QLatin1Char(':') + zwei(s % 60);
}
}  // namespace

Fehlerwacht& Fehlerwacht::Instance() {
    static Fehlerwacht instance;
    return instance;
}

Fehlerwacht::Fehlerwacht() : m_hotline(BuildHotline()) {}
Fehlerwacht::~Fehlerwacht() = default;

Fehlerwacht::Hotline Fehlerwacht::BuildHotline() {
    return {QStringLiteral(VELINOR_HOTLINE_FAX), QStringLiteral(VELINOR_HOTLINE_MAIL), QStringLiteral(VELINOR_HOTLINE_WEB)};
}

// New entries go in at the front, so trimming at the back drops the oldest. The position is capped
// at the list's size: a parameter meant for position 1 of an empty list lands at 0.
void Fehlerwacht::Insert(qsizetype pos, const QString& text) {
    m_entries.insert(qMin(pos, m_entries.size()), text);
    while (m_entries.size() > MaxEntries) m_entries.removeLast();
}

void Fehlerwacht::CallStack(const QString& a) {
    Insert(0, Uhrzeit() + QLatin1Char(' ') + a);
}

void Fehlerwacht::CallStackParam(const QString& paramName, const ParamValue& v) {
    Insert(1, QLatin1Char('\t') + paramName + QStringLiteral(":\t") + v.Text());
}

void Fehlerwacht::Enter(const QString& signature, std::initializer_list<std::pair<QString, ParamValue>> params) {
    CallStack(signature);
    // Each parameter goes in at position 1 and pushes the earlier ones down: for (a, b), b is
    // inserted first, then a above it, giving signature, a, b.
    for (auto it = std::rbegin(params); it != std::rend(params); ++it) CallStackParam(it->first, it->second);
}

// 5 gives "5", and -2147467259 gives "h80004005".
QString Fehlerwacht::NumberText(long number) {
    if (number < 0) return QStringLiteral("h") + Hex(number).rightJustified(8, QLatin1Char('0'));
    return QString::number(number);
}

// 120 becomes 65656, while 50000 stays 50000.
long Fehlerwacht::RecordedLine(long line) {
    if (line == 0 || line >= 50000) return line;
    return line + 65536;
}

// One OnError call in progress. Its dialog is the newest open one while it lasts; a call made
// while another report waits for its answer leaves that report's error as it found it.
class Fehlerwacht::Reporting {
public:
    // Both saved values must be taken before OnError changes anything: m_nested before this call's
    // own dialog joins m_open, m_outer before m_err is overwritten.
    explicit Reporting(Fehlerwacht& fw) : m_fw(fw), m_nested(!fw.m_open.empty()), m_outer(fw.m_err) {}
    // Runs on each way out of OnError, including the throw to the caller. By then the exception or
    // the return value already holds its own data, so putting the outer error back does not alter
    // it.
    ~Reporting() {
        Close();
        if (m_nested) m_fw.m_err = m_outer;
    }
    Reporting(const Reporting&) = delete;
    Reporting& operator=(const Reporting&) = delete;

    FehlerwachtDialog& Open() {
        Close();
        m_dialog = std::make_unique<FehlerwachtDialog>();
        m_fw.m_open.push_back(m_dialog.get());
        return *m_dialog;
    }
    // The pointer leaves m_open before the dialog is destroyed, so Dialog() cannot hand out a
    // deleted one. A second call does nothing, which lets OnError close early and the destructor
    // close again.
    void Close() {
        if (!m_dialog) return;
        std::erase(m_fw.m_open, m_dialog.get());
        m_dialog.reset();
    }

private:
    Fehlerwacht& m_fw;
    const bool m_nested;
    const ErrorState m_outer;
    std::unique_ptr<FehlerwachtDialog> m_dialog;
};

long Fehlerwacht::OnError(const QString& aktModul, const QString& aktProc, long contBits) {
    Reporting reporting(*this);
    m_err.time = QDateTime::currentDateTime();
    m_err.number = Err().Number;
    m_err.description = Err().Description;
    m_err.source = Err().Source;
    m_err.line = RecordedLine(Err().Erl);
    // Error 1 is never shown: it leaves the failing procedure and reaches its caller.
    if (m_err.number == TLErr::PassToCaller) throw TLError(m_err.number, m_err.description, m_err.source);

    // Number of the step begun last. It is declared outside the try block so that the handlers can
    // still pass it to Failure, which shows it as the line of the failure.
    int step = 1009;
    try {
        step = 1010;
        const QString numberText = NumberText(m_err.number);
        step = 1015;
        FehlerwachtDialog& dlg = reporting.Open();
        dlg.errTime = m_err.time;
        bool answered = false;
        // The answered flag is a local captured by reference, which holds because the click
        // arrives inside ExecModal below. A nested report writes m_choice too, but this dialog's
        // own answer is stored after it and replaces it.
        dlg.onContinue = [this, &answered](int i) {
            m_choice = i;
            answered = true;
        };
        dlg.onProtocol = [this](int i) { cmdProtocol_Click(i); };
        dlg.lblError[0]->setText(numberText + QStringLiteral(" (") + m_err.description + QStringLiteral("), Source: ") + m_err.source);
        step = 1016;
        dlg.lblError[1]->setText(aktModul);
        step = 1017;
        dlg.lblError[2]->setText(aktProc);
        step = 1018;
        const bool showLine = m_err.line >= 1;
        dlg.lblError[3]->setText(showLine ? QString::number(m_err.line) : QString());
        dlg.lblError[3]->setVisible(showLine);
        dlg.lblErrTitel[3]->setVisible(showLine);
        step = 1026;
        // Built once and then kept for later reports, unless the host has set a text of its own.
        // Version 1.2.3 gives the program name followed by "  V1.2.3".
        if (m_progInfo.isEmpty())
            m_progInfo = Env().ProgramName() + QStringLiteral("  V") + QString::number(TLStart::VersionMajor()) + QLatin1Char('.') +
                         QString::number(TLStart::VersionMinor()) + QLatin1Char('.') + QString::number(TLStart::VersionRevision());
        if (m_progInfo.isEmpty()) m_progInfo = QStringLiteral("Application not available");
        step = 1034;
        dlg.setWindowTitle(m_progInfo + QStringLiteral(" - Fehlermeldung"));
        // Override cursors are stacked and each call removes one, so the loop empties the stack.
        // Otherwise a wait cursor set by the failing procedure would stay over the dialog. They
        // are not set again afterwards.
        step = 1035;
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        step = 1101;
        // Filled before this error's own entries are recorded below, so the dialog and the report
        // show the calls that led to the error.
        dlg.FillCallStackList(m_entries);
        step = 1102;
        dlg.ArrangeDialog(contBits, m_hotline.Fax, !m_hotline.Mail.isEmpty(), !m_hotline.Web.isEmpty());
        step = 1106;
        QApplication::beep();
        step = 1107;
        Dialogs().ExecModal(dlg, QStringLiteral("Fehlerwacht"));
        // The dialog has no close box; should it end without an answer all the same, the
        // procedure is left rather than the failing statement retried without end.
        if (!answered) m_choice = ecExit;
        step = 1201;
        // The label's text is read here, so the dialog must still exist; it is closed further
        // down. As the newest entry is on top, the list then reads answer, place, ERROR from top
        // to bottom.
        CallStack(QStringLiteral("ERROR ") + dlg.lblError[0]->text());
        step = 1202;
        QString where = QStringLiteral("Mod: ") + aktModul + QStringLiteral(" Proc: ") + aktProc;
        if (m_err.line > 0) where += QStringLiteral(" Line: ") + QString::number(m_err.line);
        CallStack(where);
        step = 1207;
        static const char* const words[] = {"RESUME", "RESUME NEXT", "EXIT", "END"};
        if (m_choice >= 0 && m_choice <= 3) CallStack(QLatin1String(words[m_choice]));
        step = 1217;
        reporting.Close();
        return m_choice;
    } catch (const TLError& e) {
        // The dialog goes first, so that the message box does not appear while it is still open
        // and Dialog() no longer returns it.
        reporting.Close();
        return Failure(step, e.Number, e.Description, aktModul, aktProc);
    } catch (const std::exception& e) {
        reporting.Close();
        // A standard exception carries no error number, so InvalidCall stands in for it.
        return Failure(step, TLErr::InvalidCall, QString::fromLocal8Bit(e.what()), aktModul, aktProc);
    }
}

// Builds the text from plain strings and a system message box, without the dialog that may just
// have failed. It names two errors: the one raised in the reporter and, from m_err, the one being
// reported. The answer is returned but not stored in m_choice.
long Fehlerwacht::Failure(int step, long number, const QString& description, const QString& aktModul, const QString& aktProc) {
    const QString cr = QStringLiteral("\r");
    QString text = QStringLiteral("ERRORHANDLER: Jetzt geht nichts mehr!") + cr;
    text += QStringLiteral("In Zeile ") + QString::number(step) + QStringLiteral(" Fehler-Nr. ") +
            (number < 0 ? QStringLiteral("&h") + Hex(number) : QString::number(number)) + QStringLiteral(": ") + description + cr;
    text += QStringLiteral("bei der Behandlung des Fehlers ") +
            (m_err.number < 0 ? QStringLiteral("&H") + Hex(m_err.number) : QString::number(m_err.number)) + QStringLiteral(": ") +
            m_err.description + cr;
    text += QStringLiteral("in Modul ") + aktModul + QStringLiteral(" - Prozedur ") + aktProc;
    if (m_err.line > 0) text += QStringLiteral(" - Zeile ") + QString::number(m_err.line);
    WinApi::SystemMessageBox(text, MB::Critical | MB::OK);
    return ecEnd;
}

QString Fehlerwacht::BuildProtocol() const {
    const FehlerwachtDialog* dialog = Dialog();
    if (!dialog) return QString();
    return ErrorReport::BuildProtocol(dialog->View(), m_user, ErrorReport::ProgramBlock(ErrorReport::CollectProgramFacts(TLStart::WorkDir)),
                                      m_progStart, ErrorReport::SystemInfo(ErrorReport::CollectSystemFacts()));
}

QString Fehlerwacht::HotlineInformation() const { return ErrorReport::HotlineInformation(m_user, TLStart::WorkDir); }

void Fehlerwacht::cmdProtocol_Click(int index) {
    // The text is built anew for each click, from the dialog that is newest at that moment. m_err
    // belongs to the same report, so the mail subject's number matches the text.
    const QString t = BuildProtocol();
    switch (index) {
    case 0: ErrorReportOutput::PrintReport(t); break;
    case 1: ErrorReportOutput::SaveReport(t); break;
    case 2:
        ErrorReportOutput::MailReport(t, m_hotline.Mail, ErrorReportOutput::MailSubject(m_progInfo, m_err.number, m_user.AnwenderID));
        break;
    case 3: ErrorReportOutput::OpenWebPage(t, m_hotline.Web); break;
    default: break;
    }
}

void Fehlerwacht::cmdContinue_Click(int index) {
    // The mask keeps the index inside the four buttons: 4 becomes 0 and -1 becomes 3. Clicking the
    // button takes the same path as the user's click, so onContinue runs and the dialog ends.
    if (FehlerwachtDialog* dialog = Dialog()) dialog->cmdContinue[static_cast<size_t>(index & 3)]->click();
}

// done() is called directly because the dialog's reject() does nothing. With no answer given, the
// waiting OnError takes ecExit. m_open keeps its pointers during the loop, since each is removed
// when its OnError runs on.
void Fehlerwacht::CloseOpenDialogs() {
    // The OnError calls that show them own the dialogs: ending their modal display lets each
    // call return and discard its own.
    for (auto it = m_open.rbegin(); it != m_open.rend(); ++it) (*it)->done(QDialog::Rejected);
}

void Fehlerwacht::Unload() { CloseOpenDialogs(); }

// Call it with no report open when the list must stay empty: an OnError still waiting goes on
// after this returns and records its error and answer then.
void Fehlerwacht::ResetForTests() {
    CloseOpenDialogs();
    m_entries.clear();
    m_err = ErrorState();
    m_choice = 0;
    m_progInfo.clear();
    m_progStart.clear();
    m_user = ErrorReport::UserData();
    m_hotline = BuildHotline();
}
