// The list window's buttons, keys, search, sorting by column, column widths in the registry,
// load, layout and unload.
#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "core/SubClass.h"
#include "core/TLStart.h"
#include "lists/GridButtonLayout.h"
#include "lists/ListModel.h"
#include "lists/frmList.h"
#include "platform/base/QtEdge.h"
#include "platform/base/TLError.h"
#include "platform/base/VirtualKeys.h"
#include "platform/base/WorkGuard.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/MdiFrame.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsToolTips.h"
#include "shell/clsExtraButtons.h"
#include "wizard/TwipGeometry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QTreeView>

// ---- buttons

long frmList::CommandID(long index) const {
    const long tag = m_buttons[std::size_t(index)]->property("Tag").toString().toLong();
    return tag != 0 ? tag : index;
}

long frmList::CommandButtonIndex(long id) const {
    for (long i = 0; i < ButtonCount(); ++i)
        if (m_buttons[std::size_t(i)]->property("Tag").toString().toLong() == id) return i;
    return -1;
}

void frmList::cmdButtons_Click(long index) {
    if (m_clickBusy || m_searching || index < 0 || index >= ButtonCount()) return;
    m_clickBusy = true;
    QPointer<frmList> self(this);
    // The buttons that exist now get their state back afterwards.
    std::vector<std::pair<QPointer<QPushButton>, bool>> states;
    for (QPushButton* b : m_buttons) {
        states.emplace_back(b, b->isEnabled());
        b->setEnabled(false);
    }
    Common().SafeSetFocus(m_list);
    const long row = GridRows() == 0 ? -1 : Row();
    Q_EMIT ButtonClick(CommandID(index), row);
    if (!self) return;
    if (m_loaded)
        for (auto& [b, on] : states)
            if (b) b->setEnabled(on);
    m_clickBusy = false;
}

long frmList::AddButton(const QString& caption, const QString& tooltip, long buttonID) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QStringLiteral("cmdButtons") + QString::number(ButtonCount()));
    b->setAutoDefault(false);
    b->setToolTip(tooltip);
    Tw::Move(b, Tw::Left(m_buttons[0]), Tw::Top(m_buttons[0]), Tw::Width(m_buttons[0]), Tw::Height(m_buttons[0]));
    if (buttonID != 0) b->setProperty("Tag", QString::number(buttonID));
    b->installEventFilter(this);
    const long index = ButtonCount();
    connect(b, &QPushButton::clicked, this, QtEdge::Slot("frmList", "clicked", [this, b] {
        for (long i = 0; i < ButtonCount(); ++i)
            if (m_buttons[std::size_t(i)] == b) cmdButtons_Click(i);
    }));
    m_buttons.push_back(b);
    b->show();
    b->lower();
    m_buttons[0]->raise();
    RunPulse::MitEingabe();
    FitButtons();
    Form_Resize();
    return index;
}

void frmList::FitButtons() {
    // Every caption, also of a button hidden now, so that showing one later needs no new width.
    std::vector<long> needs;
    for (QPushButton* b : m_buttons) needs.push_back(Units::PixelsToTwipsX(b->sizeHint().width()));
    const long width = GridButtonLayout::ButtonWidth(1215, needs);
    for (QPushButton* b : m_buttons) Tw::SetWidth(b, width);
    const long needed = GridButtonLayout::LeastWidth(width, ButtonCount(), m_buttonsRight);
    if (needed > m_minWidth) m_minWidth = needed;
    if (!m_buttonsRight && Tw::Width(this) < needed) {
        QWidget* outer = OuterWindow();
        Tw::SetWidth(outer, needed + Tw::FrameWidth(this));
        if (outer == this) Tw::SetWidth(this, needed);
    }
}

void frmList::changeEvent(QEvent* e) {
    QtEdge::Call("frmList", "changeEvent", [&] {
        QWidget::changeEvent(e);
        // The program's font size changed: the buttons take their captions' new widths once
        // every control has its new font.
        if (e->type() == QEvent::FontChange && !m_fitQueued) {
            m_fitQueued = true;
            QTimer::singleShot(0, this, QtEdge::Slot("frmList", "FitButtons", [this] {
                m_fitQueued = false;
                FitButtons();
                if (m_loaded) Form_Resize();
            }));
        }
    });
}

long frmList::DoCommand(long buttonID) {
    const long i = CommandButtonIndex(buttonID);
    if (i >= 0) cmdButtons_Click(i);
    return 0;
}

void frmList::ClearButtons() {
    const long keep = m_mitSuchen ? 4 : 3;
    while (ButtonCount() > keep) {
        delete m_buttons.back();
        m_buttons.pop_back();
    }
    Form_Resize();
}

void frmList::AddExtraButtons(long anzahl, const QString& regKey) {
    if (m_extra) return;
    m_extra = std::make_unique<clsExtraButtons>();
    m_extra->Init(this, regKey.isEmpty() ? m_registryName : regKey, anzahl, true, false, 60, 60, true, true);
    m_status->raise();
    m_buttons[0]->raise();
}

void frmList::EnableButton(long id, bool allButtons) {
    if (allButtons) {
        for (QPushButton* b : m_buttons) b->setEnabled(true);
        return;
    }
    long i = CommandButtonIndex(id);
    if (i < 0 && id >= 0 && id < ButtonCount()) i = id;
    if (i >= 0) m_buttons[std::size_t(i)]->setEnabled(true);
}

void frmList::DisableButton(long id, bool allButtons) {
    if (allButtons) {
        for (QPushButton* b : m_buttons) b->setEnabled(false);
        return;
    }
    long i = CommandButtonIndex(id);
    if (i < 0 && id >= 0 && id < ButtonCount()) i = id;
    if (i >= 0) m_buttons[std::size_t(i)]->setEnabled(false);
}

// ---- search

void frmList::Suchen(bool showInputBox, const QString& suchbegriff) {
    Fehlerwacht& fw = Fehlerwacht::Instance();
    fw.CallStack(QStringLiteral("[frmList] Public Sub Suchen(Optional ByVal ShowInputBox As Boolean = True, Optional ByVal "
                                "Suchbegriff As String)"));
    if (!suchbegriff.isEmpty()) fw.CallStackParam(QStringLiteral("Suchbegriff"), suchbegriff);
    Procedure(QStringLiteral("frmList"), QStringLiteral("Suchen"))
        .Run({{50000, [&] {
                   if (GridRows() == 0) {
                       QApplication::beep();
                       Procedure::Leave();
                   }
               }},
              {50010, [&] { if (!suchbegriff.isEmpty()) m_searchTerm = suchbegriff; }},
              {50020, [&] {
                   if (!showInputBox) return;
                   QString v = m_searchTerm;
                   if (!Dialogs().InputBox(QStringLiteral("Wonach soll gesucht werden?"), QStringLiteral("Suchen"), v)) v.clear();
                   m_searchTerm = v;
               }},
              {50030, [&] {
                   if (m_searchTerm.isEmpty()) return;
                   m_searching = true;
                   TLStart::Hourglass(true);
                   const long n = GridRows();
                   const long s = Row();
                   const QString term = m_searchTerm.toUpper();
                   long r = s == 0 || s == n ? 1 : s + 1;
                   for (long tested = 0; m_searching; ++tested) {
                       if (s != 0 && r == s) break;
                       if (s == 0 && tested >= n) break;
                       QString text;
                       for (long c = 0; c < GridCols(); ++c) text += m_model->Cell(int(r - 1), int(c));
                       if (text.toUpper().contains(term)) {
                           const QModelIndex i = m_model->index(int(r - 1), 0);
                           m_list->setCurrentIndex(i);
                           m_list->scrollTo(i);
                           Q_EMIT ItemClick(r);
                           break;
                       }
                       r = r == n ? 1 : r + 1;
                   }
               }},
              {50040, [&] {
                   TLStart::Hourglass(false);
                   UpdateCountLabel();
                   Common().SafeSetFocus(m_list);
                   m_searching = false;
               }}});
    m_searching = false;
}

// ---- sorting

void frmList::HeaderClicked(int section) {
    const long col = section + 1;
    if (m_sorted) {
        Qt::SortOrder order = m_model->SortOrder();
        if (col == m_lastHeader) order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        m_model->SortBy(section, order);
        m_list->header()->setSortIndicatorShown(true);
        m_list->header()->setSortIndicator(section, order);
        // The selected record stays selected wherever the sort put it, and in sight.
        if (m_list->currentIndex().isValid()) m_list->scrollTo(m_list->currentIndex());
        UpdateCountLabel();
    } else if (m_sortedExtern) {
        Q_EMIT SortExtern(col);
    }
    m_lastHeader = col;
}

void frmList::ContextMenu(const QPoint& pos) {
    if (!m_sorted || QApplication::keyboardModifiers() != Qt::NoModifier) return;
    Fehlerwacht::Instance().CallStack(QStringLiteral("[frmList] Private Sub lstView_MouseDown(Button As Integer, Shift As "
                                                     "Integer, x As Single, y As Single)"));
    QString chosen;
    const QString item = QStringLiteral("Sortierung ") + (m_model->Sorting() ? QStringLiteral("aus") : QStringLiteral("ein")) +
                         QStringLiteral("schalten");
    const long x = Units::PixelsToTwipsX(pos.x()), y = Tw::Top(m_list) + Units::PixelsToTwipsY(pos.y());
    if (TLStart::ShowPopUpMenue(x, y, 1, chosen, QStringList{item}) == 1) {
        if (m_model->Sorting()) m_model->SetSorting(false);
        else m_model->SortBy(m_model->SortColumn(), m_model->SortOrder());
        Q_EMIT SortChange();
    }
}

// ---- column widths

QString frmList::WidthKey() const {
    QString key = QStringLiteral("DEDovuz\\Forms\\") + m_registryName;
    if (m_hasTabs) key += QStringLiteral("\\Tab") + QString::number(m_tabs->currentIndex() + 1);
    return key;
}

bool frmList::ReadColWidth(long colCount) {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[frmList] Private Function ReadColWidth(ByVal ColCount As Long) As Boolean"));
    Fehlerwacht::Instance().CallStackParam(QStringLiteral("ColCount"), colCount);
    if (m_registryName.isEmpty() || colCount <= 0) return false;
    const QString key = WidthKey();
    m_widths.assign(std::size_t(colCount), 0);
    QStringList stored;
    if (!Procedure(QStringLiteral("frmList"), QStringLiteral("ReadColWidth")).Run({{50000, [&] {
            const QString v = Common().RegRead(RegRoot::CurrentUser, key, QStringLiteral("pxSpaltenbreite"));
            if (!v.isEmpty()) stored = v.split(Env().ListSep());
        }}})) {
        m_storeWidths = false;
        return false;
    }
    if (stored.isEmpty()) {
        (void)Common().RegDelete(RegRoot::CurrentUser, key, QStringLiteral("Spaltenbreite"));
        std::fill(m_widths.begin(), m_widths.end(), -1);
        m_storeWidths = true;
        return true;
    }
    // Entry by entry: an entry that is no number fails alone. Going on leaves only its column
    // at 0 (hidden); leaving applies none of the widths and keeps the stored text as it is.
    for (long i = 0; i < colCount; ++i) {
        const QString e = i < stored.size() ? stored.at(i).trimmed() : QString();
        if (e.isEmpty()) {
            m_widths[std::size_t(i)] = -1;
            continue;
        }
        const bool weiter = Procedure(QStringLiteral("frmList"), QStringLiteral("ReadColWidth")).Run({{50010, [&] {
            bool ok = false;
            const int w = e.toInt(&ok);
            if (!ok) throw TLError(13, QStringLiteral("Typen unverträglich"));
            m_widths[std::size_t(i)] = w;
        }}});
        if (!weiter) {
            m_widths.clear();
            m_storeWidths = false;
            return false;
        }
    }
    m_storeWidths = true;
    return true;
}

void frmList::ApplyColWidths() {
    for (std::size_t i = 0; i < m_widths.size() && int(i) < m_model->columnCount(); ++i) {
        if (m_widths[i] < 0) continue;
        m_list->setColumnHidden(int(i), m_widths[i] == 0);
        m_list->setColumnWidth(int(i), m_widths[i]);
    }
}

void frmList::SaveColWidths() {
    if (m_registryName.isEmpty() || GridCols() == 0 || !m_storeWidths) return;
    QStringList w;
    for (int c = 0; c < GridCols(); ++c) w << QString::number(m_list->isColumnHidden(c) ? 0 : m_list->columnWidth(c));
    (void)Common().RegWrite(RegRoot::CurrentUser, WidthKey(), QStringLiteral("pxSpaltenbreite"), w.join(Env().ListSep()));
}

// ---- keys

bool frmList::HandleKey(QKeyEvent* e) {
    int key = e->key();
    Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (m_searching) {
        if (key == Qt::Key_Escape) m_searching = false;
        return true;
    }
    if (key == Qt::Key_F && mods == Qt::ControlModifier) {
        key = Qt::Key_F3;
        mods = Qt::NoModifier;
    }
    if (key == Qt::Key_F3) {
        if (mods == Qt::NoModifier) Suchen(m_searchTerm.isEmpty());
        else if (mods == Qt::ControlModifier) Suchen(true);
        return true;
    }
    if (key == Qt::Key_Space) {
        if (CheckBoxes()) {
            if (Row() > 0) SetChecked(Row(), !Checked(Row()));
        } else {
            Suchen(true);
        }
        return true;
    }
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
        cmdButtons_Click(0);
        return true;
    }
    int code = VirtualKeys::FromQtKey(key, e->modifiers() & Qt::KeypadModifier);
    int shift = VirtualKeys::ShiftState(mods);
    Q_EMIT KeyDown(code, shift);
    return code == 0;
}

bool frmList::eventFilter(QObject* watched, QEvent* event) {
    return QtEdge::Call("frmList", "eventFilter", false, [&]() -> bool {
        if (watched == m_list->viewport()) return HandleDrag(event) || QWidget::eventFilter(watched, event);
        const bool child = watched == m_list || std::find(m_buttons.begin(), m_buttons.end(), watched) != m_buttons.end();
        if (event->type() == QEvent::KeyPress && child) {
            auto* e = static_cast<QKeyEvent*>(event);
            if (e->key() == Qt::Key_Shift || e->key() == Qt::Key_Control || e->key() == Qt::Key_Alt) return false;
            // A key the child does not use goes on to the window, which must not report it again.
            m_keyFromChild = true;
            return HandleKey(e);
        }
        if (event->type() == QEvent::KeyRelease && child) {
            m_keyFromChild = false;
            if (watched == m_list) switch (static_cast<QKeyEvent*>(event)->key()) {
                case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_End: case Qt::Key_Home: case Qt::Key_Up: case Qt::Key_Down:
                    UpdateCountLabel();
                    if (GridRows() > 0 && Row() > 0) Q_EMIT GridClick(Row());
                    break;
                default:
                    break;
                }
        }
        return QWidget::eventFilter(watched, event);
    });
}

void frmList::keyPressEvent(QKeyEvent* e) {
    QtEdge::Call("frmList", "keyPressEvent", [&] {
        if (m_keyFromChild) {
            m_keyFromChild = false;
            return;
        }
        if (e->key() == Qt::Key_Shift || e->key() == Qt::Key_Control || e->key() == Qt::Key_Alt) return;
        HandleKey(e);
    });
}

// ---- load, layout, unload

void frmList::Load() {
    if (m_loaded) return;
    QWidget* main = SubClass::MDIMain();
    auto* mdi = dynamic_cast<IMdiMainForm*>(main);
    MdiFrame::Frame(this, mdi ? mdi->MdiArea() : nullptr);
    QWidget* outer = OuterWindow();
    Tw::Move(this, Tw::Left(this), Tw::Top(this), m_minWidth, m_minHeight);
    if (outer != this) Tw::Move(outer, Tw::Left(outer), Tw::Top(outer), MinWidth(), MinHeight());
    // A stored place wins (AttachForm restores it); else the first showing sizes the window.
    m_fitPending = !Common().HasFormPlace(this, QStringLiteral("DEDovuz"));
    SubClass::AttachForm(this, false, nullptr);
    if (m_timerEnabled) {
        if (m_timerInterval == 0) m_timerInterval = 1000;
        m_timer->start(int(m_timerInterval));
    }
    setWindowTitle(m_caption);
    m_lblHinweis->adjustSize();
    Tw::Move(m_picHinweis, 60, 60, Tw::Width(m_lblHinweis), Tw::Height(m_lblHinweis));
    m_tips = Common().CreateToolTips(this, 64, m_caption, 4500, 1);
    if (m_tips) m_tips->SetDelay(2, 12000);
    Tw::SetTop(m_list, Tw::Top(m_picHinweis) + Tw::Height(m_picHinweis));
    m_lblInfo->setText(m_info);
    m_lblHinweis->lower();
    m_lblAnzahl->setText(QStringLiteral("-----/-----"));
    m_lblAnzahl->adjustSize();
    Tw::Move(m_lblAnzahl, Tw::Left(m_lblAnzahl), 60, -1, Tw::Height(m_lblHinweis));
    m_model->SetSorting(m_sorted);
    if (m_sorted) m_lastHeader = 1;
    m_tabs->setVisible(m_hasTabs);
    CreateColumnHeaders();
    ApplyStyles();
    m_loaded = true;
    SetHinweistext(m_hinweis);
    Form_Resize();
}

void frmList::Show() {
    if (!m_loaded) Load();
    // Rows added while sorting stand at their places before the list is shown.
    m_model->Flush();
    MdiFrame::Show(this);
    // Sized once shown: only then does the frame around the window have its size.
    if (m_fitPending) {
        m_fitPending = false;
        FitToContent();
    }
    WidenToShownValues();
    Form_Resize();
}

void frmList::WidenToShownValues() {
    if (m_shownChars.isEmpty()) return;
    const int zeichen = m_list->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    QHeaderView* kopf = m_list->header();
    for (int c = 0; c < m_model->columnCount() && c < m_shownChars.size(); ++c) {
        if (m_list->isColumnHidden(c)) continue;
        int least = kopf->sectionSizeHint(c);
        // The entries' width as the view measures it (through the base, where it is public).
        const int eintraege = static_cast<const QAbstractItemView*>(m_list)->sizeHintForColumn(c);
        const int grenze = m_shownChars.at(c) > 0 ? m_shownChars.at(c) * zeichen + 12 : eintraege;
        least = qMax(least, qMin(eintraege, grenze));
        if (m_list->columnWidth(c) < least) m_list->setColumnWidth(c, least);
    }
}

void frmList::FitToContent() {
    QWidget* outer = OuterWindow();
    if (outer->isMaximized() || outer->isMinimized() || m_model->columnCount() == 0) return;
    int columns = 0;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (m_list->isColumnHidden(c)) continue;
        // A width the user stored stays; a column without one fits its entries.
        const bool stored = m_widthsStored && std::size_t(c) < m_widths.size() && m_widths[std::size_t(c)] >= 0;
        if (!stored) m_list->resizeColumnToContents(c);
        columns += m_list->columnWidth(c);
    }
    const int needed = columns + m_list->verticalScrollBar()->sizeHint().width() + 2 * m_list->frameWidth();
    // The frame keeps the window inside the main window's area when this is wider.
    if (needed > m_list->width()) outer->resize(outer->width() + needed - m_list->width(), outer->height());
}

void frmList::resizeEvent(QResizeEvent* e) {
    QtEdge::Call("frmList", "resizeEvent", [&] {
        QWidget::resizeEvent(e);
        if (m_loaded) Form_Resize();
    });
}

void frmList::Form_Resize() {
    const long W = Tw::Width(this), H = Tw::Height(this);
    const long SB = Tw::Height(m_status);
    const long tppx = Units::TPPX();
    m_status->setGeometry(0, height() - m_status->sizeHint().height(), width(), m_status->sizeHint().height());
    const long sb = Tw::Height(m_status);
    (void)SB;
    QPushButton* close = m_buttons[0];
    QPushButton* last = m_buttons.back();
    Tw::SetLeft(m_lblAnzahl, W - Tw::Width(m_lblAnzahl) - 60);
    Tw::Move(close, W - Tw::Width(close) - 60, H - Tw::Height(close) - sb - 60);
    if (!m_buttonsRight) {
        const long lastLeft = ButtonCount() > 1 ? Tw::Left(close) - (ButtonCount() - (m_printButtons ? 1 : 3)) * (Tw::Width(close) + 60) : Tw::Left(close);
        Tw::SetWidth(m_lblInfo, qMax(0L, lastLeft - Tw::Left(m_lblInfo)));
        m_lblInfo->adjustSize();
        Tw::Move(m_lblInfo, 60, H - sb - Tw::Height(m_lblInfo), qMax(0L, lastLeft - 60));
    } else {
        Tw::Move(m_lblInfo, 60, H - sb - Tw::Height(m_lblInfo), qMax(0L, Tw::Left(close) - 120));
    }
    Tw::SetWidth(m_picHinweis, qMax(0L, Tw::Left(m_lblAnzahl) - Tw::Left(m_picHinweis)));
    Tw::SetWidth(m_lblHinweis, Tw::Width(m_picHinweis));
    const long top = Tw::Top(m_lblAnzahl) + Tw::Height(m_lblAnzahl);
    if (!m_buttonsRight) {
        const long bottom = Tw::Top(close) - 60;
        if (m_hasTabs) {
            Tw::Move(m_tabs, 2 * tppx, top, W - 4 * tppx);
            const long listTop = Tw::Top(m_tabs) + Tw::Height(m_tabs);
            Tw::Move(m_list, 2 * tppx, listTop, W - 4 * tppx, qMax(0L, bottom - listTop));
        } else {
            Tw::Move(m_list, -tppx, Tw::Top(m_picHinweis) + Tw::Height(m_picHinweis), W + 2 * tppx,
                     qMax(0L, bottom - Tw::Top(m_picHinweis) - Tw::Height(m_picHinweis)));
        }
        QPushButton* before = close;
        for (long i = m_printButtons ? 1 : 3; i < ButtonCount(); ++i) {
            QPushButton* b = m_buttons[std::size_t(i)];
            Tw::Move(b, Tw::Left(before) - 60 - Tw::Width(b), Tw::Top(close));
            before = b;
        }
    } else {
        const long B = m_info.isEmpty() ? H - sb : Tw::Top(m_lblInfo);
        long firstTop;
        if (m_hasTabs) {
            Tw::Move(m_tabs, tppx, top, Tw::Left(close) - 60);
            const long listTop = Tw::Top(m_tabs) + Tw::Height(m_tabs);
            Tw::Move(m_list, tppx, listTop, Tw::Left(close) - 60 - tppx, qMax(0L, B - listTop - sb - 60));
            firstTop = listTop;
        } else {
            const long listLeft = Tw::Left(m_list);
            Tw::Move(m_list, tppx, Tw::Top(m_list), Tw::Left(close) - 60 - listLeft, qMax(0L, B - Tw::Top(m_list) - 60));
            firstTop = Tw::Top(m_list);
        }
        long first = m_printButtons ? 1 : (ButtonCount() >= 4 ? 3 : 0);
        if (first > 0) {
            long y = firstTop;
            for (long i = first; i < ButtonCount(); ++i) {
                QPushButton* b = m_buttons[std::size_t(i)];
                Tw::Move(b, Tw::Left(close), y);
                y += Tw::Height(b) + 60;
            }
        }
    }
    if (m_extra) m_extra->SetDistanceV(Tw::Top(last) + Tw::Height(last) + 60);
}

void frmList::closeEvent(QCloseEvent* e) {
    QtEdge::Call("frmList", "closeEvent", [&] {
        if (!m_loaded || m_unloading) {
            e->accept();
            return;
        }
        e->ignore();
        // While a run or a dialog is under way, or a handler is on the stack, the list closes
        // once they have returned.
        if (WorkGuard::CloseWaits(this, [this] { close(); })) return;
        int cancel = 0, mode = 0;
        Q_EMIT FormQueryUnload(cancel, mode);
        if (cancel == 0) {
            QPointer<frmList> self(this);
            QTimer::singleShot(0, this, QtEdge::Slot("frmList", "singleShot", [self] {
                if (self) self->Unload();
            }));
        }
    });
}

bool frmList::MainUnload() {
    m_unloading = true;
    Unload();
    m_unloading = false;
    return true;
}

void frmList::Unload() {
    if (!m_loaded) return;
    if (m_extra) {
        m_extra->Destroy();
        m_extra.reset();
    }
    m_searchButton = 0;
    SaveColWidths();
    m_model->SetIcons({});
    m_owner = nullptr;
    m_timer->stop();
    (void)TLStart::SaveFormPlace(OuterWindow());
    m_loaded = false;
    SubClass::DetachForm(this);
    MdiFrame::Leave(this);
}

namespace {

int MouseButtonCode(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

Qt::DropAction DropActionOf(long effect) {
    if (effect & 1) return Qt::CopyAction;
    if (effect & 2) return Qt::MoveAction;
    return Qt::IgnoreAction;
}

}  // namespace

bool frmList::HandleDrag(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        m_dragStart = e->button() == Qt::LeftButton ? e->position().toPoint() : QPoint(-1, -1);
        return false;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!(e->buttons() & Qt::LeftButton) || m_dragStart.x() < 0 ||
            (e->position().toPoint() - m_dragStart).manhattanLength() < QApplication::startDragDistance())
            return false;
        m_dragStart = QPoint(-1, -1);
        // Only the current row can be dragged; without one nothing is raised.
        if (GridRows() == 0 || Row() <= 0) return true;
        auto* data = new QMimeData;
        long allowed = 1;
        Q_EMIT OLEStartDrag(Row(), data, allowed);
        if (allowed == 0) {
            delete data;
            return true;
        }
        auto* drag = new QDrag(m_list);
        drag->setMimeData(data);
        Qt::DropActions actions;
        if (allowed & 1) actions |= Qt::CopyAction;
        if (allowed & 2) actions |= Qt::MoveAction;
        drag->exec(actions ? actions : Qt::CopyAction);
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        long effect = 0;
        int button = MouseButtonCode(e->buttons());
        int shift = VirtualKeys::ShiftState(e->modifiers());
        float x = float(Units::PixelsToTwipsX(int(e->position().x())));
        float y = float(Units::PixelsToTwipsY(int(e->position().y())));
        if (event->type() == QEvent::Drop) {
            Q_EMIT OLEDragDrop(e->mimeData(), effect, button, shift, x, y);
        } else {
            int state = event->type() == QEvent::DragEnter ? 0 : 2;
            Q_EMIT OLEDragOver(e->mimeData(), effect, button, shift, x, y, state);
        }
        const Qt::DropAction action = DropActionOf(effect);
        e->setDropAction(action);
        // The entering drag is always taken, so that the owner is asked again on every move.
        if (action != Qt::IgnoreAction || event->type() == QEvent::DragEnter) e->accept();
        else e->ignore();
        return true;
    }
    case QEvent::DragLeave: {
        long effect = 0;
        int button = 0, shift = 0, state = 1;
        float x = 0, y = 0;
        Q_EMIT OLEDragOver(nullptr, effect, button, shift, x, y, state);
        return true;
    }
    default:
        return false;
    }
}
