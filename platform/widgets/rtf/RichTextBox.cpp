#include "platform/widgets/rtf/RichTextBox.h"

#include "platform/widgets/rtf/RtfReader.h"
#include "platform/widgets/rtf/RtfWriter.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFragment>

namespace {
QTextDocument& Empty() {
    static QTextDocument* doc = new QTextDocument;
    return *doc;
}

// The text the program last put into a document, kept on the document (every box on it sees
// it): read back in the same form it is given back exactly while the document holds what it
// held then (also after an edit undone), since the document's own plain text and RTF are not
// that text (non-breaking spaces become blanks, LF CR LF, the RTF is written anew).
constexpr const char* kGiven = "velinorGivenText";
constexpr const char* kGivenRtf = "velinorGivenIsRtf";
constexpr const char* kGivenState = "velinorGivenState";
constexpr const char* kChanged = "velinorGivenChanged";
constexpr const char* kWatched = "velinorGivenWatched";

// The document's content in the form that tells whether it still is what was given.
QString State(const QTextDocument& doc, bool rtf) { return rtf ? Rtf::Write(doc) : doc.toRawText(); }

void Remember(QTextDocument* doc, const QString& text, bool rtf) {
    if (!doc->property(kWatched).toBool()) {
        doc->setProperty(kWatched, true);
        // contentsChanged, not contentsChange: the latter only comes while a layout is attached.
        QObject::connect(doc, &QTextDocument::contentsChanged, doc, [doc] { doc->setProperty(kChanged, true); });
    }
    doc->setProperty(kGiven, text);
    doc->setProperty(kGivenRtf, rtf);
    // Only a document that belongs to an editor can be edited and the edit undone; the own
    // document of a box that converts a text is spared writing its RTF twice.
    doc->setProperty(kGivenState, doc->parent() ? QVariant(State(*doc, rtf)) : QVariant());
    doc->setProperty(kChanged, false);
}

// Whether a run's font is only the one an editor starts with (the widgets' default font, which
// an editor writes into the RTF it stores) rather than one the user chose.
bool Ungewaehlt(const QTextCharFormat& f) {
    const QFont app = QGuiApplication::font();
    const QStringList fam = f.fontFamilies().toStringList();
    const QString family = fam.isEmpty() ? QString() : fam.front();
    const bool standard = family.isEmpty() || family.compare(app.family(), Qt::CaseInsensitive) == 0 ||
                          family.compare(QLatin1String("Sans Serif"), Qt::CaseInsensitive) == 0;
    const double size = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : 0;
    return standard && (size <= 0 || qFuzzyCompare(size, app.pointSizeF()));
}

// Runs of doc that carry no font of their own choosing take target's family and size.
void NimmSchrift(QTextDocument& doc, const QFont& target) {
    const QFont app = QGuiApplication::font();
    if (target.family().compare(app.family(), Qt::CaseInsensitive) == 0 && qFuzzyCompare(target.pointSizeF(), app.pointSizeF()))
        return;
    QList<std::pair<int, int>> runs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (const QTextFragment frag = it.fragment(); frag.isValid() && Ungewaehlt(frag.charFormat()))
                runs.append({frag.position(), frag.length()});
    QTextCharFormat schrift;
    schrift.setFontFamilies(QStringList{target.family()});
    if (target.pointSizeF() > 0) schrift.setFontPointSize(target.pointSizeF());
    QTextCursor c(&doc);
    for (const auto& [pos, len] : runs) {
        c.setPosition(pos);
        c.setPosition(pos + len, QTextCursor::KeepAnchor);
        c.mergeCharFormat(schrift);
    }
}

// The font text typed at the cursor takes: its own where it has one, else the document's.
QFont SchriftAn(const QTextCursor& cursor, const QTextDocument& doc) {
    QFont f = doc.defaultFont();
    const QTextCharFormat at = cursor.charFormat();
    const QStringList fam = at.fontFamilies().toStringList();
    if (!fam.isEmpty() && !fam.front().isEmpty()) f.setFamily(fam.front());
    if (at.hasProperty(QTextFormat::FontPointSize) && at.fontPointSize() > 0) f.setPointSizeF(at.fontPointSize());
    return f;
}

// The given text when the document still holds it in form rtf.
bool Given(const QTextDocument* doc, bool rtf, QString& text) {
    const QVariant v = doc->property(kGiven);
    if (!v.isValid() || doc->property(kGivenRtf).toBool() != rtf) return false;
    if (doc->property(kChanged).toBool()) {
        const QVariant state = doc->property(kGivenState);
        if (!state.isValid() || State(*doc, rtf) != state.toString()) return false;
    }
    text = v.toString();
    return true;
}
}  // namespace

RichTextBox::RichTextBox() : m_own(std::make_unique<QTextDocument>()), m_doc(m_own.get()), m_cursor(m_own.get()) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(10);
    m_own->setDefaultFont(f);
}

RichTextBox::RichTextBox(QTextDocument* document) : m_doc(document) {
    if (document) m_cursor = QTextCursor(document);
}

RichTextBox::~RichTextBox() = default;

QTextDocument* RichTextBox::Document() const { return m_doc ? m_doc.data() : &Empty(); }

QString RichTextBox::Text() const {
    QString t;
    if (Given(Document(), false, t)) return t;
    // The document's plain text, but with its non-breaking spaces (toPlainText makes them
    // blanks): paragraph, line and frame marks become line ends.
    t = Document()->toRawText();
    for (QChar& c : t) {
        const char16_t u = c.unicode();
        if (u == QChar::ParagraphSeparator || u == QChar::LineSeparator || u == 0xFDD0 || u == 0xFDD1) c = QLatin1Char('\n');
    }
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

void RichTextBox::SetText(const QString& text) {
    if (!m_doc) return;
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_doc->setPlainText(t);
    m_cursor = QTextCursor(m_doc.data());
    Remember(m_doc.data(), text, false);
}

bool RichTextBox::Unveraendert(QString& text) const {
    return Given(Document(), false, text) || Given(Document(), true, text);
}

QString RichTextBox::TextRTF() const {
    QString t;
    return Given(Document(), true, t) ? t : Rtf::Write(*Document());
}

void RichTextBox::SetTextRTF(const QString& rtf) {
    if (!m_doc) return;
    if (Rtf::IsRtf(rtf)) {
        const QFont standard = m_doc->defaultFont();
        Rtf::Read(rtf, *m_doc);
        // A document with a font of its own (the letter's) gives it to text that chose none.
        NimmSchrift(*m_doc, standard);
        m_cursor = QTextCursor(m_doc.data());
        Remember(m_doc.data(), rtf, true);
    } else {
        SetText(rtf);
    }
}

int RichTextBox::SelStart() const { return m_cursor.isNull() ? 0 : m_cursor.selectionStart(); }

void RichTextBox::SetSelStart(int pos) {
    if (!m_doc) return;
    if (m_cursor.isNull()) m_cursor = QTextCursor(m_doc.data());
    const int max = m_doc->characterCount() - 1;
    m_cursor.setPosition(qBound(0, pos, max));
}

int RichTextBox::SelLength() const {
    return m_cursor.isNull() ? 0 : m_cursor.selectionEnd() - m_cursor.selectionStart();
}

void RichTextBox::SetSelLength(int length) {
    if (!m_doc || m_cursor.isNull()) return;
    const int start = m_cursor.selectionStart();
    const int max = m_doc->characterCount() - 1;
    m_cursor.setPosition(start);
    m_cursor.setPosition(qBound(start, start + qMax(0, length), max), QTextCursor::KeepAnchor);
}

QString RichTextBox::SelText() const {
    if (m_cursor.isNull()) return QString();
    QString t = m_cursor.selectedText();
    t.replace(QChar(QChar::ParagraphSeparator), QStringLiteral("\r\n"));
    t.replace(QChar(QChar::LineSeparator), QStringLiteral("\r\n"));
    return t;
}

void RichTextBox::SetSelText(const QString& text) {
    if (!m_doc) return;
    if (m_cursor.isNull()) m_cursor = QTextCursor(m_doc.data());
    if (Rtf::IsRtf(text)) {
        QTextDocument part;
        Rtf::Read(text, part);
        // A text block without a font of its own choosing takes the font where it goes in.
        NimmSchrift(part, SchriftAn(m_cursor, *m_doc));
        m_cursor.insertFragment(QTextDocumentFragment(&part));
    } else {
        QString t = text;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        m_cursor.insertText(t);
    }
}

QTextCursor& RichTextBox::Cursor() {
    if (m_cursor.isNull() && m_doc) m_cursor = QTextCursor(m_doc.data());
    return m_cursor;
}
