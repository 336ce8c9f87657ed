#include "platform/tlrtm/rtf/RichTextBox.h"

#include "platform/tlrtm/rtf/RtfReader.h"
#include "platform/tlrtm/rtf/RtfWriter.h"

#include <QTextDocumentFragment>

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
        Rtf::Read(rtf, *m_doc);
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
