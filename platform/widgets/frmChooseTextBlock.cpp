/*
 * Offers text blocks in a two-column list that narrows while the user types. Entries are hidden
 * rather than removed, so the current item may be one that is not visible. Auswahl() settles this
 * by answering an empty text for a hidden or missing item, and the OK button, the accept checks
 * and the callers' result rest on it. Filtern runs on each change of the search text, and
 * eventFilter lets the arrow keys move the selection while the focus stays in the search line.
 */
#include "platform/widgets/frmChooseTextBlock.h"
#include "platform/base/QtEdge.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The two lists belong together by index, and abbreviations sets the number of entries. The final
// call of Filtern selects the first entry and sets the state of OK.
frmChooseTextBlock::frmChooseTextBlock(const QStringList& abbreviations, const QStringList& descriptions,
                                       QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmChooseTextBlock"));
    setWindowTitle(QStringLiteral("Textbaustein auswählen"));
    auto* lay = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("&Suchen:"), this);
    lay->addWidget(label);
    m_suchen = new QLineEdit(this);
    m_suchen->setObjectName(QStringLiteral("txtSuchen"));
    m_suchen->setClearButtonEnabled(true);
    label->setBuddy(m_suchen);
    lay->addWidget(m_suchen);
    m_liste = new QTreeWidget(this);
    m_liste->setObjectName(QStringLiteral("lstBausteine"));
    m_liste->setRootIsDecorated(false);
    m_liste->setUniformRowHeights(true);
    m_liste->setHeaderLabels({QStringLiteral("Kürzel"), QStringLiteral("Beschreibung")});
    m_liste->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // value(i) gives an empty description when descriptions is the shorter list. An entry with an
    // empty abbreviation is listed but cannot be accepted, because Auswahl() is then empty.
    for (qsizetype i = 0; i < abbreviations.size(); ++i)
        new QTreeWidgetItem(m_liste, {abbreviations[i], descriptions.value(i)});
    lay->addWidget(m_liste);
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdAbbrechen"));
    lay->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, QtEdge::Slot("frmChooseTextBlock", "accepted", [this] {
        if (!Auswahl().isEmpty()) accept();
    }));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_liste, &QTreeWidget::itemDoubleClicked, this, QtEdge::Slot("frmChooseTextBlock", "itemDoubleClicked", [this] {
        if (!Auswahl().isEmpty()) accept();
    }));
    connect(m_liste, &QTreeWidget::currentItemChanged, this, QtEdge::Slot("frmChooseTextBlock", "currentItemChanged", [this] { m_ok->setEnabled(!Auswahl().isEmpty()); }));
    connect(m_suchen, &QLineEdit::textChanged, this, QtEdge::Slot("frmChooseTextBlock", "Filtern", [this] { Filtern(); }));
    m_suchen->installEventFilter(this);
    resize(520, 400);
    Filtern();
}

// The abbreviation must begin with the search text, the description may hold it anywhere, and case
// does not matter. "br" finds the abbreviation "BR1" and the description "Abbruch", but not "ABR"
// by its abbreviation alone. A blank search shows everything.
bool frmChooseTextBlock::Matches(const QString& search, const QString& abbreviation, const QString& description) {
    const QString s = search.trimmed();
    return s.isEmpty() || abbreviation.trimmed().startsWith(s, Qt::CaseInsensitive) ||
           description.contains(s, Qt::CaseInsensitive);
}

void frmChooseTextBlock::Filtern() {
    QTreeWidgetItem* first = nullptr;
    QTreeWidgetItem* current = m_liste->currentItem();
    for (int i = 0; i < m_liste->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = m_liste->topLevelItem(i);
        const bool shown = Matches(m_suchen->text(), it->text(0), it->text(1));
        it->setHidden(!shown);
        if (shown && !first) first = it;
    }
    // The selection stays on a shown entry, else moves to the first one shown.
    if (!current || current->isHidden()) m_liste->setCurrentItem(first);
    if (!m_liste->currentItem() || m_liste->currentItem()->isHidden()) m_liste->clearSelection();
    // Set here as well because currentItemChanged stays silent when the current item remains the
    // same.
    m_ok->setEnabled(!Auswahl().isEmpty());
}

// Hidden entries are stepped over: with rows 1 and 2 hidden, Down from row 0 goes to row 3. There
// is no wrapping, so at either end the selection stays. Without a current item the search starts
// from -1: Down takes the first shown row, Up does nothing. step must not be 0, or the loop might
// never advance.
void frmChooseTextBlock::Bewegen(int step) {
    int i = m_liste->currentItem() ? m_liste->indexOfTopLevelItem(m_liste->currentItem()) : -1;
    for (int j = i + step; j >= 0 && j < m_liste->topLevelItemCount(); j += step) {
        if (!m_liste->topLevelItem(j)->isHidden()) {
            m_liste->setCurrentItem(m_liste->topLevelItem(j));
            return;
        }
    }
}

QString frmChooseTextBlock::Auswahl() const {
    QTreeWidgetItem* it = m_liste->currentItem();
    return it && !it->isHidden() ? it->text(0) : QString();
}

bool frmChooseTextBlock::eventFilter(QObject* watched, QEvent* event) {
    return QtEdge::Call("frmChooseTextBlock", "eventFilter", false, [&]() -> bool {
        if (watched == m_suchen && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Down || key == Qt::Key_Up) {
                Bewegen(key == Qt::Key_Down ? 1 : -1);
                // Up and Down are consumed even when no entry is left to move to, so the line edit
                // does not see them.
                return true;
            }
        }
        return QDialog::eventFilter(watched, event);
    });
}
