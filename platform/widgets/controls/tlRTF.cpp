/*
 * Puts a QTextEdit under a tool bar and lets one RichTextBox work on the edit's own document, so
 * that text or RTF set through the box shows in the editor without copying. Clicks, keys and text
 * changes either act on the editor directly or leave as signals for the owner to answer. Add-ins
 * are kept by ID, started on the box after it has received the editor's cursor, and disposed while
 * the box still exists.
 */
#include "platform/widgets/controls/tlRTF.h"

#include "platform/base/QtEdge.h"
#include "platform/widgets/controls/ControlKeys.h"
#include "platform/widgets/controls/RtfTextEdit.h"
#include "platform/widgets/iEditAddIn.h"
#include "platform/widgets/rtf/RichTextBox.h"

#include <QAction>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Entry 0 is a filler, so that tool numbers 1 to 3 index the texts directly.
constexpr const char* kToolTexts[] = {"", "Öffnen", "Speichern", "Drucken"};
}  // namespace

// The box needs the editor's document, so m_edit must stay declared before m_box in the class:
// members are initialised in that order.
tlRTF::tlRTF(QWidget* parent)
    : QWidget(parent), m_bar(new QToolBar(this)), m_edit(new RtfTextEdit(this)),
      m_box(std::make_unique<::RichTextBox>(m_edit->document())) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_edit);
    m_bar->setIconSize(QSize(16, 16));
    m_bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_edit->setTabChangesFocus(false);
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);

    // The owner's tools stay hidden until SetTool shows them. The number is captured by value
    // because the slot runs after the loop has ended.
    for (int n = 1; n <= 3; ++n) {
        QAction* a = m_bar->addAction(QString::fromUtf8(kToolTexts[n]), this, QtEdge::Slot("tlRTF", "triggered", [this, n] { Q_EMIT ToolCommand(n); }));
        a->setToolTip(QString::fromUtf8(kToolTexts[n]));
        a->setVisible(false);
        m_tools.insert(n, a);
    }
    auto format = [this](const QString& text, const QString& tip, auto apply) {
        QAction* a = m_bar->addAction(text, this, QtEdge::Slot("tlRTF", "triggered", apply));
        a->setToolTip(tip);
        return a;
    };
    // Any weight above Normal counts as bold, so DemiBold text goes back to Normal on the first
    // click.
    QAction* bold = format(QStringLiteral("F"), QStringLiteral("Fett"), [this] {
        m_edit->setFontWeight(m_edit->fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
    });
    QFont f = bold->font();
    f.setBold(true);
    bold->setFont(f);
    format(QStringLiteral("K"), QStringLiteral("Kursiv"), [this] { m_edit->setFontItalic(!m_edit->fontItalic()); });
    format(QStringLiteral("U"), QStringLiteral("Unterstrichen"),
           [this] { m_edit->setFontUnderline(!m_edit->fontUnderline()); });
    m_bar->addSeparator();
    format(QStringLiteral("Links"), QStringLiteral("Linksbündig"), [this] { m_edit->setAlignment(Qt::AlignLeft); });
    format(QStringLiteral("Mitte"), QStringLiteral("Zentriert"), [this] { m_edit->setAlignment(Qt::AlignHCenter); });
    format(QStringLiteral("Rechts"), QStringLiteral("Rechtsbündig"), [this] { m_edit->setAlignment(Qt::AlignRight); });
    m_bar->addSeparator();
    format(QStringLiteral("«"), QStringLiteral("Anführungszeichen « einfügen"), [this] { Insert(QStringLiteral("«")); });
    format(QStringLiteral("»"), QStringLiteral("Anführungszeichen » einfügen"), [this] { Insert(QStringLiteral("»")); });
    // The larger editor and the add-in buttons stand before the formatting buttons, so that a
    // narrow box shows them and moves only formatting behind the bar's extension.
    m_bigEdit = new QAction(QStringLiteral("Editor"), this);
    m_bigEdit->setToolTip(QStringLiteral("Großer Editor (F9)"));
    connect(m_bigEdit, &QAction::triggered, this, QtEdge::Slot("tlRTF", "triggered", [this] { Q_EMIT BigEdit(); }));
    // Inserting before the bold button gives the order tools 1 to 3, Editor, separator, formats.
    // AddAddIn inserts before that separator, so add-ins line up behind Editor in the order they
    // were added.
    m_bar->insertAction(bold, m_bigEdit);
    m_formatStart = m_bar->insertSeparator(bold);

    // Cutting the text fires textChanged again; m_limiting ends that nested call, so Change goes
    // out once. characterCount includes the closing paragraph mark, hence the -1: with a maximum
    // of 10 and 12 characters the count is 13, 12 exceeds 10, and what stands behind position 10
    // is removed.
    connect(m_edit, &QTextEdit::textChanged, this, QtEdge::Slot("tlRTF", "textChanged", [this] {
        if (m_limiting) return;
        if (m_maxLength > 0 && m_edit->document()->characterCount() - 1 > m_maxLength) {
            // Typing beyond the maximum length is taken back.
            m_limiting = true;
            QTextCursor c(m_edit->document());
            c.setPosition(m_maxLength);
            c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            c.removeSelectedText();
            m_limiting = false;
        }
        Q_EMIT Change();
    }));
}

tlRTF::~tlRTF() {
    ClearAddIns();
}

QString tlRTF::Text() const { return m_box->Text(); }
void tlRTF::SetText(const QString& text) { m_box->SetText(text); }
QString tlRTF::TextRTF() const { return m_box->TextRTF(); }
void tlRTF::SetTextRTF(const QString& rtf) { m_box->SetTextRTF(rtf); }

// Zero means no limit, and negative lengths become zero. Text already present is not checked here
// but at its next change.
void tlRTF::SetMaxLength(int length) { m_maxLength = length < 0 ? 0 : length; }
bool tlRTF::Locked() const { return m_edit->isReadOnly(); }

void tlRTF::SetLocked(bool locked) {
    m_edit->setReadOnly(locked);
    // The owner's tools 1 to 3 keep their state, so a locked text can still be saved or printed
    // through them.
    for (QAction* a : m_bar->actions())
        if (!m_tools.values().contains(a)) a->setEnabled(!locked);
}

int tlRTF::SelStart() const { return m_edit->textCursor().selectionStart(); }

void tlRTF::SetSelStart(int pos) {
    QTextCursor c = m_edit->textCursor();
    // The last valid position is one less than characterCount: "abc" counts 4 and allows 0 to 3.
    // Setting the position also drops a selection.
    c.setPosition(qBound(0, pos, m_edit->document()->characterCount() - 1));
    m_edit->setTextCursor(c);
}

bool tlRTF::Tool(int n) const {
    QAction* a = m_tools.value(n);
    return a && a->isVisible();
}

void tlRTF::SetTool(int n, bool on) {
    if (QAction* a = m_tools.value(n)) a->setVisible(on);
}

long tlRTF::AddAddIn(const QString& toolTipText, long, const QIcon& icon, iEditAddIn* addIn) {
    if (!addIn) return 0;
    // The ID is used up even when Init refuses, so no later add-in gets a number that a refused
    // one has seen. The pointer is stored as it is and must stay valid until ClearAddIns has
    // called Dispose.
    const long id = m_nextId++;
    if (!addIn->Init(id, m_box.get(), true)) return 0;
    auto* a = new QAction(icon, toolTipText, this);
    a->setToolTip(toolTipText);
    m_bar->insertAction(m_formatStart, a);
    connect(a, &QAction::triggered, this, QtEdge::Slot("tlRTF", "StartAddIn", [this, id] { StartAddIn(id); }));
    m_addIns.insert(id, {addIn, a});
    return id;
}

void tlRTF::ClearAddIns() {
    // The keys are copied first because take changes the map during the loop. Each entry is out of
    // the map before its Dispose runs.
    const auto ids = m_addIns.keys();
    for (long id : ids) {
        AddIn entry = m_addIns.take(id);
        entry.addIn->Dispose(id);
        delete entry.action;
    }
}

QAction* tlRTF::AddInAction(long id) const { return m_addIns.contains(id) ? m_addIns.value(id).action : nullptr; }

void tlRTF::StartAddIn(long id) {
    if (!m_addIns.contains(id) || m_edit->isReadOnly()) return;
    // The add-in works on the editor's own cursor, so its insertions land at the caret.
    m_box->Cursor() = m_edit->textCursor();
    m_addIns.value(id).addIn->Start(id, m_box.get(), true);
    // The cursor goes back to the editor, so that the caret stands where the add-in left it.
    m_edit->setTextCursor(m_box->Cursor());
    m_edit->setFocus();
}

void tlRTF::Insert(const QString& text) {
    if (m_edit->isReadOnly()) return;
    // A selection is replaced by the inserted text.
    m_edit->insertPlainText(text);
    m_edit->setFocus();
}

bool tlRTF::eventFilter(QObject* watched, QEvent* event) {
    return QtEdge::Call("tlRTF", "eventFilter", false, [&]() -> bool {
        if (watched == m_edit) {
            if (event->type() == QEvent::KeyPress) {
                auto* e = static_cast<QKeyEvent*>(event);
                int keyCode = ControlKeys::KeyCode(*e);
                int shift = ControlKeys::Shift(*e);
                if (keyCode != 0) {
                    Q_EMIT KeyDown(keyCode, shift);
                    // A handler that sets another code than 0 affects the F9 test below, but the
                    // editor still receives the original key event.
                    if (keyCode == 0) return true;
                    if (keyCode == 0x78 && shift == 0) {  // F9: the larger editor
                        Q_EMIT BigEdit();
                        return true;
                    }
                }
            } else if (event->type() == QEvent::FocusIn) {
                Q_EMIT GotFocus();
            } else if (event->type() == QEvent::FocusOut) {
                Q_EMIT LostFocus();
            }
        }
        return QWidget::eventFilter(watched, event);
    });
}
