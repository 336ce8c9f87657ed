#pragma once
// Reading printed output back: pdftotext -bbox words with their boxes (points from the top-left
// corner of the page), pdfinfo page counts, and the PDFs that the CUPS test queues write.
#include "platform/widgets/ScriptedDialogDriver.h"
#include "platform/widgets/print/Druck.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QSet>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <cups/cups.h>

#include <string>
#include <vector>

namespace DruckTest {
struct Word {
    int page = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    QString text;
};

inline QString Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(20000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline std::vector<Word> Words(const QString& pdf) {
    std::vector<Word> out;
    const QString html = Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression page(QStringLiteral("<page "));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    int pageNo = 0;
    for (const QString& line : html.split(QLatin1Char('\n'))) {
        if (line.contains(page)) ++pageNo;
        const auto m = word.match(line);
        if (!m.hasMatch()) continue;
        QString t = m.captured(5);
        t.replace(QStringLiteral("&amp;"), QStringLiteral("&")).replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">")).replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        out.push_back({pageNo, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                       m.captured(4).toDouble(), t});
    }
    return out;
}

inline const Word* Find(const std::vector<Word>& words, const QString& text) {
    for (const Word& w : words)
        if (w.text == text) return &w;
    return nullptr;
}

inline int PageCount(const QString& pdf) {
    const QString info = Run(QStringLiteral("pdfinfo"), {pdf});
    static const QRegularExpression re(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto m = re.match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

inline QString PageSize(const QString& pdf) {
    const QString info = Run(QStringLiteral("pdfinfo"), {pdf});
    static const QRegularExpression re(QStringLiteral("Page size:\\s+([0-9.]+ x [0-9.]+)"));
    const auto m = re.match(info);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Text inside a rectangle (points) of one page, with runs of white space made one blank.
inline QString TextIn(const QString& pdf, int page, double x, double y, double w, double h) {
    const QString t = Run(QStringLiteral("pdftotext"),
                          {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                           QStringLiteral("-x"), QString::number(int(x)), QStringLiteral("-y"), QString::number(int(y)),
                           QStringLiteral("-W"), QString::number(int(w)), QStringLiteral("-H"), QString::number(int(h)),
                           QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    return t.simplified();
}

// The PDF that cups-pdf wrote for a CUPS job id, waiting up to 60 seconds for it.
// When this test program started: job numbers start again when the scheduler starts afresh, so a
// PDF with the same number left by an earlier run is older than this.
inline const QDateTime kProgramStart = QDateTime::currentDateTimeUtc().addSecs(-1);

inline QString CupsPdf(const QString& dir, const QString& jobId) {
    QElapsedTimer t;
    t.start();
    const QString pattern = QStringLiteral("*job_%1.pdf").arg(jobId);
    while (t.elapsed() < 60000) {
        const QFileInfoList files = QDir(dir).entryInfoList({pattern}, QDir::Files);
        for (const QFileInfo& f : files) {
            if (f.lastModified().toUTC() < kProgramStart) continue;
            // cups-pdf writes the file in one go once the job is converted; wait until it reads.
            if (f.size() > 0 && PageCount(f.filePath()) > 0) return f.filePath();
        }
        QThread::msleep(200);
    }
    return QString();
}

// Numbered words ("a3w17": paragraph 3, word 17), each once, so that printed output read back
// shows any line that is missing, doubled or out of order.
inline QStringList NumberedWords(int paragraph, int words) {
    QStringList out;
    for (int w = 1; w <= words; ++w) out << QStringLiteral("a%1w%2").arg(paragraph).arg(w);
    return out;
}
inline bool IsNumberedWord(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^a\\d+w\\d+$"));
    return re.match(text).hasMatch();
}
// The numbered words of a PDF in reading order, with their pages and boxes.
inline std::vector<Word> NumberedWordsIn(const QString& pdf) {
    std::vector<Word> out;
    for (const Word& w : Words(pdf))
        if (IsNumberedWord(w.text)) out.push_back(w);
    return out;
}
inline QStringList Texts(const std::vector<Word>& words) {
    QStringList out;
    for (const Word& w : words) out << w.text;
    return out;
}

// Where a list of words read back departs from the expected one ("" when it does not), readable
// in a failure message.
inline std::string Departure(const QStringList& got, const QStringList& want) {
    for (qsizetype i = 0; i < qMax(got.size(), want.size()); ++i) {
        const QString g = i < got.size() ? got[i] : QStringLiteral("(nothing)");
        const QString w = i < want.size() ? want[i] : QStringLiteral("(nothing)");
        if (g != w)
            return QStringLiteral("word %1 of %2: %3 where %4 belongs (%5 words expected)")
                .arg(i + 1).arg(got.size()).arg(g, w).arg(want.size()).toStdString();
    }
    return std::string();
}

// Installs a recording output for the life of the object.
class Recorder {
public:
    Recorder() {
        auto r = std::make_unique<RecordingPrintOutput>();
        m_rec = r.get();
        m_prev = Druck::SetOutput(std::move(r));
    }
    ~Recorder() { Druck::SetOutput(std::move(m_prev)); }
    std::vector<PrintJob>& Jobs() { return m_rec->jobs; }

private:
    RecordingPrintOutput* m_rec;
    std::unique_ptr<PrintOutput> m_prev;
};

// An attribute of a CUPS job as the scheduler keeps it.
inline QString JobAttribute(int jobId, const char* name) {
    ipp_t* req = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[256];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", jobId);
    ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ipp_t* resp = cupsDoRequest(CUPS_HTTP_DEFAULT, req, "/");
    QString value;
    if (resp) {
        if (ipp_attribute_t* a = ippFindAttribute(resp, name, IPP_TAG_ZERO)) {
            char buf[512];
            ippAttributeString(a, buf, sizeof buf);
            value = QString::fromUtf8(buf);
        }
        ippDelete(resp);
    }
    return value;
}

inline QString CupsDir() { return qEnvironmentVariable("VELINOR_CUPS_PDF_DIR"); }

// The PDF files the test queues have written so far.
inline QSet<QString> CupsPdfsNow() {
    QSet<QString> names;
    for (const QString& n : QDir(CupsDir()).entryList({QStringLiteral("*.pdf")}, QDir::Files)) names << n;
    return names;
}

// The PDF a test queue wrote after before was taken whose text holds marker, waiting up to 60
// seconds (other tests print on the same queues at the same time); empty when none came.
inline QString CupsPdfWith(const QSet<QString>& before, const QString& marker) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000) {
        for (const QFileInfo& f : QDir(CupsDir()).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files)) {
            if (before.contains(f.fileName()) || f.size() == 0 || PageCount(f.filePath()) <= 0) continue;
            if (Run(QStringLiteral("pdftotext"), {f.filePath(), QStringLiteral("-")}).contains(marker)) return f.filePath();
        }
        QThread::msleep(200);
    }
    return QString();
}

// A CUPS queue of the test's own on the cups-pdf backend (its PDFs land in CupsDir() like those
// of the shared queues), for a test that needs a queue refusing jobs: the shared queues are
// never refused, other tests print on them meanwhile. Removed again at the end.
class OwnQueue {
public:
    explicit OwnQueue(const QString& prefix)
        : name(QStringLiteral("%1_%2_%3").arg(prefix).arg(QCoreApplication::applicationPid()).arg(++Counter())) {
        Run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                                        QStringLiteral("cups-pdf:/"), QStringLiteral("-P"),
                                        QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"), QStringLiteral("-o"),
                                        QStringLiteral("pdftops-renderer-default=pdftocairo")});
    }
    ~OwnQueue() { Run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name}); }
    OwnQueue(const OwnQueue&) = delete;
    OwnQueue& operator=(const OwnQueue&) = delete;
    bool Ready() const { return Druck::Printers().contains(name); }
    void Reject() const { Run(QStringLiteral("cupsreject"), {name}); }
    void Accept() const { Run(QStringLiteral("cupsaccept"), {name}); }
    // Waits (up to 60 seconds) until the queue holds no job.
    void WaitIdle() const {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 60000 && !Run(QStringLiteral("lpstat"), {QStringLiteral("-o"), name}).trimmed().isEmpty())
            QThread::msleep(100);
    }
    const QString name;

private:
    static int& Counter() {
        static int n = 0;
        return n;
    }
};

// True when the CUPS test queues are there (the tests run as root with VELINOR_CUPS_PDF_DIR).
inline bool CupsQueuesReady() {
    static const bool have = [] {
        const bool ok = !CupsDir().isEmpty() && Druck::Printers().contains(QStringLiteral("Laserdrucker")) &&
                        Druck::Printers().contains(QStringLiteral("Fax"));
        // The test queues hand the job to a PostScript-based PDF writer; the cairo renderer keeps
        // the text of the job readable for pdftotext there (the default one loses the Unicode
        // map of the fonts). Only the test queues are changed.
        if (ok)
            for (const char* q : {"Laserdrucker", "Fax"})
                Run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), QString::fromLatin1(q), QStringLiteral("-o"),
                                                QStringLiteral("pdftops-renderer-default=pdftocairo")});
        return ok;
    }();
    return have;
}
// How many PDFs written after before hold marker: waits for the first (up to 60 seconds), then
// until queue has no job left, and counts. 0 when none came.
inline int CupsPdfsWith(const QSet<QString>& before, const QString& marker, const OwnQueue& queue) {
    if (CupsPdfWith(before, marker).isEmpty()) return 0;
    queue.WaitIdle();
    int n = 0;
    for (const QFileInfo& f : QDir(CupsDir()).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files)) {
        if (before.contains(f.fileName()) || f.size() == 0) continue;
        if (Run(QStringLiteral("pdftotext"), {f.filePath(), QStringLiteral("-")}).contains(marker)) ++n;
    }
    return n;
}

// The error reporter's answer to a failed print: the texts it showed are collected; before the
// answer, a queue may be made to accept again.
inline ScriptedDialogDriver::WindowAction Reporter(int answer, QStringList* shown, const OwnQueue* accept = nullptr) {
    return [=](QWidget& dlg) {
        QString text;
        for (const QLabel* l : dlg.findChildren<QLabel*>()) text += l->text() + QLatin1Char('\n');
        *shown << text;
        if (accept) accept->Accept();
        dlg.findChild<QPushButton*>(QStringLiteral("cmdContinue%1").arg(answer))->click();
    };
}
}  // namespace DruckTest
