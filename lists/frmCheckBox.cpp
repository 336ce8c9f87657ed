/*
 * Shows a dialog in which the user edits one chain of a record as a list of options, and writes
 * the chosen rows back to that chain. Go takes the record and field from its arguments,
 * ReadCatalogue merges the options of a catalogue database with the rows the chain holds, and
 * Build turns the merged list into check boxes and text fields. OkClick collects the controls into
 * rows and WriteBack stores them, emits Fertig and unloads; cancelling takes the same end without
 * the write. m_mode decides throughout: in mode 0 an entry is just present or absent, in mode 1 it
 * carries a value. Slot 0 of m_options and of the result list is a placeholder, so real rows count
 * from 1.
 */
#include "lists/frmCheckBox.h"

#include "core/DataFromDB.h"
#include "core/TLStart.h"
#include "platform/base/QtEdge.h"
#include "platform/base/WorkGuard.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/MdiFrame.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/TLText.h"
#include "wizard/TwipGeometry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {
// The number a text begins with (0 when it begins with none), rounded to a whole number.
long NumberAtStart(const QString& text) {
    // Examples: "3:x" gives 3, "2.5 mm" gives 3 (halves round away from zero), "x7" gives 0.
    const QString t = text.trimmed();
    qsizetype n = 0;
    if (n < t.size() && (t[n] == u'-' || t[n] == u'+')) ++n;
    while (n < t.size() && (t[n].isDigit() || t[n] == u'.')) ++n;
    // A lone sign or a second dot, as in "1.2.3", makes the conversion fail, and the result is 0.
    bool ok = false;
    const double v = t.left(n).toDouble(&ok);
    return ok ? long(std::llround(v)) : 0;
}
}  // namespace

// Builds the two buttons plus one hidden check box and one hidden text field. These two are the
// first of their kind that NextCheck and NextText hand out, and the text field also supplies the
// font and widths for later ones.
frmCheckBox::frmCheckBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmCheckBox"));
    setWindowTitle(QStringLiteral("Form1"));
    const QString captions[2] = {Common().RtmText(0), Common().RtmText(1)};
    const QString tips[2] = {QStringLiteral("OK"), QStringLiteral("Abbruch")};
    // Index 0 is OK and index 1 is cancel; Build and Form_Resize rely on these positions.
    for (int k = 0; k < 2; ++k) {
        auto* b = new QPushButton(captions[k], this);
        b->setAutoDefault(false);
        b->setToolTip(tips[k]);
        Tw::Move(b, 0, 0, 1215, 340);
        b->installEventFilter(this);
        m_buttons.push_back(b);
    }
    connect(m_buttons[0], &QPushButton::clicked, this, [this] { OkClick(); });
    connect(m_buttons[1], &QPushButton::clicked, this, [this] { CancelClick(); });
    auto* chk = new QCheckBox(QStringLiteral("Check1"), this);
    Tw::Move(chk, 150, 0, 4365, 285);
    chk->hide();
    m_chk.push_back(chk);
    auto* txt = new TLText(this);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(7.8);
    txt->setFont(f);
    txt->SetAutoSelect(true);
    txt->SetTitleWidth(2000);
    txt->SetInhaltWidth(2512);
    txt->Move(225, 450, 4515, 285);
    txt->hide();
    m_txt.push_back(txt);
    m_order = {chk, txt};
    // The form filters its own events too: a key that a focused field leaves unhandled climbs to
    // its parent and so still reaches eventFilter.
    installEventFilter(this);
}

// Deleting a dialog that is still open unloads it without writing the chain and without emitting
// Fertig.
frmCheckBox::~frmCheckBox() {
    if (m_loaded) {
        m_unloading = true;
        Unload();
    }
    MdiFrame::Drop(this);
}

QWidget* frmCheckBox::OuterWindow() const {
    return MdiFrame::Outer(this);
}

// Frames the window and notes the field widths. It must run before Build, which uses m_titleWidth
// and m_entryWidth and afterwards changes the widths of the fields themselves. A second call does
// nothing.
void frmCheckBox::Load() {
    if (m_loaded) return;
    auto* mdi = dynamic_cast<IMdiMainForm*>(SubClass::MDIMain());
    MdiFrame::Frame(this, mdi ? mdi->MdiArea() : nullptr);
    m_minWidth = m_minHeight = 1000;
    SubClass::AttachForm(this, false, nullptr);
    m_titleWidth = m_txt[0]->TitleWidth();
    m_entryWidth = m_txt[0]->InhaltWidth();
    m_loaded = true;
}

// The place is saved first, while the window still has its frame. m_loaded falls before the
// detaching, so a close event arriving meanwhile is accepted and a nested call returns at once.
void frmCheckBox::Unload() {
    if (!m_loaded) return;
    (void)TLStart::SaveFormPlace(OuterWindow());
    m_loaded = false;
    SubClass::DetachForm(this);
    MdiFrame::Leave(this);
}

// Ends the dialog from outside: the chain keeps what it held and Fertig is not emitted, as
// WriteBack is bypassed.
bool frmCheckBox::MainUnload() {
    m_unloading = true;
    Unload();
    m_unloading = false;
    return true;
}

std::optional<QString> frmCheckBox::Version() {
    return QStringLiteral("2.00") + Env().ListSep() + QStringLiteral("08.03.2001") + Env().ListSep() + QStringLiteral("Velinor");
}

// m_minWidth and m_minHeight describe the inner area; the frame is added here, so Build uses them
// bare for the form and through these methods for the outer window.
long frmCheckBox::MinWidth() { return m_minWidth + Tw::FrameWidth(this); }
long frmCheckBox::MinHeight() { return m_minHeight + Tw::FrameHeight(this); }

// ---- Go

long frmCheckBox::Go(long progID, const ArgDictPtr& args) {
    // The result is 0 on each path, so a caller cannot tell from it whether the dialog opened.
    // Load and Build run last: whatever is missing before them leaves the window unshown.
    if (!args) return 0;
    clsTLRecordPtr record;
    long feld = 0;
    if (args->Exists(QStringLiteral("Record"))) record = args->Item(QStringLiteral("Record")).value<clsTLRecordPtr>();
    if (args->Exists(QStringLiteral("Feld"))) feld = NumberAtStart(args->Text(QStringLiteral("Feld")));
    if (!record || feld <= 0) return 0;
    clsRecordSetPtr chain = record->Kette(feld);
    if (!chain) return 0;
    clsTLDBPtr db = record->DatenBank();
    TLIOPtr io = db && db->Maske() ? db->Maske()->Item(feld) : nullptr;
    if (!io) return 0;
    const QString p = io->Param(5);
    // ReadCatalogue needs these members already: m_feld for its message, m_chain for the rows to
    // merge.
    m_record = record;
    m_feld = feld;
    m_chain = chain;
    if (p.isEmpty()) return 0;
    bool ok = false;
    try {
        // An exception while reading the catalogue counts like a failed read, and the dialog does
        // not open.
        ok = ReadCatalogue(p);
    } catch (...) {
        ok = false;
    }
    if (!ok) return 0;
    Load();
    setProperty("HelpContextID", qlonglong(progID));
    Build(io->Caption);
    return 0;
}

// Splits the parameter at its colons, finds the catalogue record by index and key, and fills
// m_options with that record's options, then with the chain's own entries. False means there is
// nothing to show.
bool frmCheckBox::ReadCatalogue(const QString& param) {
    std::vector<qsizetype> colons;
    for (qsizetype i = param.indexOf(u':'); i >= 0; i = param.indexOf(u':', i + 1)) colons.push_back(i);
    auto part = [&](std::size_t k) {  // part k (1-based) as written
        // With "1:a:3" the colons stand at 1 and 3: part 2 runs from 2 to 3 and is "a", part 3
        // runs from 4 to the end. Parts beyond the last colon must not be asked for, hence the
        // colon counts tested before.
        const qsizetype from = k == 1 ? 0 : colons[k - 2] + 1;
        const qsizetype to = k - 1 < colons.size() ? colons[k - 1] : param.size();
        return param.mid(from, to - from);
    };
    const auto badParameter = [&] {
        const QString cr = QStringLiteral("\r");
        Common().MsgBox(QStringLiteral("Die @5-Parameter in der Control.TLD bei der KetteNr. ") + QString::number(m_feld) +
                            QStringLiteral(" stimmen nicht.") + cr + QStringLiteral("Syntax: @5x:«AppDatadir»:x:xxx:x:x:x"),
                        48, QStringLiteral("Fehlerhafte Parameter"));
    };
    // Fewer than five colons leave the option chain or column unnamed: nothing can be shown.
    if (colons.size() < 5) {
        badParameter();
        return false;
    }
    m_chainCol = NumberAtStart(part(1));
    QString path = part(2);
    DataFromDB::ReplaceString(path);
    // mid(3) drops the two dots and the separator behind them, and the rest is taken relative to
    // the data directory.
    if (path.startsWith(QStringLiteral(".."))) path = Common().MakePath(Env().RtmDataDir(), path.mid(3));
    if (path.trimmed().isEmpty()) return false;
    const long lookup = NumberAtStart(part(3));
    const QString key = part(4);
    const long optionChain = NumberAtStart(part(5));
    m_optionCol = NumberAtStart(part(6));
    m_mode = 0;
    // Exactly five colons mean that the mode is missing: the user is told, but the dialog still
    // goes on in mode 0.
    if (colons.size() < 6) badParameter();
    else m_mode = NumberAtStart(part(7));
    if (m_mode != 0 && m_mode != 1) {
        badParameter();
        return false;
    }
    clsTLDBPtr cat = Common().OpenDatabase(path, true, 0);
    if (!cat) return false;
    clsIndexPtr ix = cat->RecordSet()->IndexObj(lookup);
    clsTLRecordPtr catRec = ix ? ix->Finden(key, QString(), QString(), 0) : nullptr;
    if (!catRec) return false;
    // Both chains are read whole, each in one read: not a read of the storage per row.
    clsRecordSetPtr options = catRec->Kette(optionChain);
    const TextTable katalog = options ? options->Lesen() : TextTable();
    // A TextTable is a list of columns, numbered from 1 here. A column outside the table yields an
    // empty list, whose value() calls then give empty texts instead of failing.
    const auto spalte = [](const TextTable& t, long feld) { return feld >= 1 && feld <= t.size() ? t[feld - 1] : QStringList(); };
    const QStringList optionTexte = spalte(katalog, m_optionCol), optionWerte = spalte(katalog, m_optionCol + 1);
    const long n = katalog.isEmpty() ? 0 : long(katalog.front().size());
    if (n <= 0) return false;
    // One slot more than there are options, so that option i sits at index i and slot 0 stays
    // without text.
    m_options.assign(std::size_t(n + 1), Option());
    for (long i = 1; i <= n; ++i) {
        m_options[std::size_t(i)].text = optionTexte.value(i - 1);
        // In mode 0 each option starts unticked. In mode 1 the column after the option text
        // supplies a preset, which stands unless the chain has an entry of the same text.
        m_options[std::size_t(i)].value = m_mode == 0 ? QStringLiteral("0") : optionWerte.value(i - 1);
    }
    // The chain's entries tick or fill their options (case ignored); others become additional
    // entries, shown and written as the chain holds them.
    long added = 0;
    const QString sep = Env().ListSep();
    // The first option of each text (case ignored); entries added below have no text of their own.
    QHash<QString, std::size_t> optionOf;
    // Slot 0 is entered as well, under the empty text. A chain row without text therefore lands
    // there and is not shown, since Build starts at 1.
    for (std::size_t k = 0; k < m_options.size(); ++k) {
        const QString key = m_options[k].text.toUpper();
        if (!optionOf.contains(key)) optionOf.insert(key, k);
    }
    const TextTable kette = m_chain->Lesen();
    const QStringList ketteTexte = spalte(kette, m_chainCol), ketteWerte = spalte(kette, m_chainCol + 1);
    const long zeilen = kette.isEmpty() ? 0 : long(kette.front().size());
    for (long j = 0; j < zeilen; ++j) {
        const QString t = ketteTexte.value(j);
        // With options "Rot" and "Blau" in slots 1 and 2, a chain row "ROT" finds slot 1. "Gelb"
        // is not found and gets the size, 3, which is the index of the slot appended next. A
        // repeated unknown text gets a slot each time; a repeated known one keeps the last value.
        std::size_t row = optionOf.value(t.toUpper(), m_options.size());
        if (row == m_options.size()) {
            // The leading separator marks the slot as an additional entry; Build recognises it by
            // that and strips it.
            m_options.push_back({QString(), sep + t});
            ++added;
        }
        m_options[row].value = m_mode == 0 ? QStringLiteral("1") : ketteWerte.value(j);
    }
    // Blank additional entries fill up to three, giving the user room for new ones: one unknown
    // chain row leaves two blanks, three or more leave none.
    for (; added < 3; ++added) m_options.push_back({QString(), sep});
    return true;
}

// Hands out the text fields in the order of m_txt, creating one when the existing ones are used
// up. Two calls in a row thus give neighbouring indexes, which the pairs in m_pairs depend on.
TLText* frmCheckBox::NextText() {
    if (m_txtUsed < long(m_txt.size())) return m_txt[std::size_t(m_txtUsed++)];
    auto* t = new TLText(this);
    t->setFont(m_txt[0]->font());
    t->SetAutoSelect(true);
    t->SetTitleWidth(m_titleWidth);
    t->SetInhaltWidth(m_entryWidth);
    t->Move(225, 0, 4515, 285);
    m_txt.push_back(t);
    m_order.push_back(t);
    ++m_txtUsed;
    return t;
}

// Like NextText, for check boxes. A new box also joins m_order, which OkClick walks.
QCheckBox* frmCheckBox::NextCheck() {
    if (m_chkUsed < long(m_chk.size())) return m_chk[std::size_t(m_chkUsed++)];
    auto* c = new QCheckBox(this);
    Tw::Move(c, 150, 0, 4365, 285);
    m_chk.push_back(c);
    m_order.push_back(c);
    ++m_chkUsed;
    return c;
}

// Places one row per slot, 300 units apart, then fits widths and the window size to the contents.
// It expects Load and ReadCatalogue to have run.
void frmCheckBox::Build(const QString& caption) {
    setWindowTitle(caption);
    clsControlPtr chainMask = m_chain->Maske();
    TLIOPtr nameIo = chainMask ? chainMask->Item(m_chainCol) : nullptr;
    TLIOPtr valueIo = chainMask ? chainMask->Item(m_chainCol + 1) : nullptr;
    const QString sep = Env().ListSep();
    const long left0 = Tw::Left(m_chk[0]);
    QWidget* previous = nullptr;
    auto describe = [](TLText* t, const TLIOPtr& io) {
        if (!io) return;
        t->SetDecimals(int(io->Flags));
        t->SetTyp(int(io->Typ));
        t->SetMaxLength(int(io->Laenge));
    };
    std::vector<TLText*> beforeFirstName;
    bool seenName = false;
    for (std::size_t r = 1; r < m_options.size(); ++r) {
        QString text = m_options[r].text;
        const bool extra = text.startsWith(sep);
        // Additional entries become text fields in both modes. In mode 1 so does an option of two
        // or more characters that does not begin with "-"; what is left is a gap for "-" itself,
        // else a check box.
        if (extra || (m_mode == 1 && text.size() > 1 && !text.startsWith(u'-'))) {
            if (extra) text = text.mid(sep.size());
            TLText* t = NextText();
            m_rowTop += 300;
            t->show();
            t->Move(int(left0), int(m_rowTop));
            if (m_mode == 1 && extra) {
                seenName = true;
                // Just the index of the name field is kept; its value field is the next one in
                // m_txt.
                m_pairs.push_back(long(std::find(m_txt.begin(), m_txt.end(), t) - m_txt.begin()));
                // The title width 0 is also the sign by which OkClick passes over both fields of a
                // pair in its main loop.
                t->SetTitleWidth(0);
                t->SetWidth(int(m_titleWidth));
                describe(t, nameIo);
                t->SetText(text);
                setTabOrder(previous ? previous : m_buttons[1], t);
                ++m_tabIndex;
                TLText* v = NextText();
                v->show();
                v->SetTitleWidth(0);
                v->SetWidth(int(m_entryWidth));
                describe(v, valueIo);
                v->SetText(m_options[r].value);
                v->Move(t->Left() + t->Width(), t->Top());
                setTabOrder(t, v);
                previous = v;
            } else if (m_mode == 1) {
                // The field's kind and length first: they shape what the user types, never the
                // value put in.
                describe(t, valueIo);
                t->SetText(m_options[r].value);
                t->SetCaption(text);
                if (!seenName) beforeFirstName.push_back(t);
                previous = t;
            } else {
                // OkClick reads the entered text of this field in mode 0, so the caption does not
                // get into the chain.
                t->SetCaption(QStringLiteral("Sonstiges: "));
                t->SetText(text);
                previous = t;
            }
            m_last = previous;
            ++m_tabIndex;
        } else if (text == QLatin1String("-")) {
            // A lone "-" takes up a row without a control, which separates groups of options.
            m_rowTop += 300;
        } else {
            QCheckBox* c = NextCheck();
            m_rowTop += 300;
            c->show();
            Tw::Move(c, left0, m_rowTop);
            c->setChecked(long(Common().TextToDouble(m_options[r].value)) == 1);
            c->setText(text);
            previous = c;
            m_last = c;
            ++m_tabIndex;
        }
    }
    // Check boxes take the width of their longest caption (in mode 1 too, so that none reaches
    // beyond the dialog).
    long boxWidth = 0;
    for (QCheckBox* c : m_chk) boxWidth = qMax(boxWidth, Common().TextWidth(c->text(), font()));
    boxWidth += Common().TextWidth(QStringLiteral(" "), font()) + 17 * Units::TPPX();
    if (m_mode == 1) {
        for (QCheckBox* c : m_chk) Tw::SetWidth(c, boxWidth);
        long w = 0;
        // The captions share one title width, the widest plus 120: a widest caption of 900 gives
        // 1020. The name fields of the pairs take the same width, so that the value fields line
        // up.
        for (TLText* t : beforeFirstName) w = qMax(w, Common().TextWidth(t->Caption(), font()) + 120);
        for (TLText* t : beforeFirstName) {
            t->SetWidth(int(m_entryWidth + w));
            t->SetTitleWidth(int(w));
        }
        for (long p : m_pairs) {
            TLText* name = m_txt[std::size_t(p)];
            TLText* value = m_txt[std::size_t(p + 1)];
            name->SetWidth(int(w));
            value->SetLeft(name->Left() + name->Width());
        }
        if (m_last) m_minWidth = Tw::Left(m_last) + Tw::Width(m_last) + 60;
        // The first check box exists even if no row uses it; without this test its caption would
        // widen a dialog that has text fields alone.
        if (m_chkUsed > 0) m_minWidth = qMax(m_minWidth, left0 + boxWidth + 60);
    } else {
        for (QCheckBox* c : m_chk) Tw::SetWidth(c, boxWidth);
        m_minWidth = left0 + boxWidth + 60;
    }
    if (m_last) {
        m_minWidth = qMax(m_minWidth, Tw::Left(m_last) + Tw::Width(m_last) + 60);
        // Room for the last row, the buttons and two gaps of 60: a last control at 900 with height
        // 285 and buttons of height 340 give 1645.
        m_minHeight = Tw::Top(m_last) + Tw::Height(m_last) + 60 + Tw::Height(m_buttons[0]) + 60;
    }
    Tw::Move(this, Tw::Left(this), Tw::Top(this), m_minWidth, m_minHeight);
    QWidget* outer = OuterWindow();
    if (outer != this) {
        Tw::Move(outer, Tw::Left(outer), Tw::Top(outer), MinWidth(), MinHeight());
        outer->show();
    }
    show();
    // Called directly as well, because the buttons need placing even when the move above did not
    // change the size.
    Form_Resize();
}

// ---- OK and cancel

void frmCheckBox::OkClick() {
    // After the dialog has ended, a further click or F10 must not write a second time.
    if (m_done) return;
    std::vector<Option> result(1);
    // newRow tells whether the last row is taken. A control that yields nothing leaves its row
    // empty for the next one: with A unticked and B ticked, B fills the row opened for A.
    bool newRow = true;
    // m_order is the order of creation, not of the screen. The first check box and the first text
    // field lead it, so in mode 0 options A and B with an additional X are written as A, X, B.
    for (QWidget* w : m_order) {
        auto* chk = qobject_cast<QCheckBox*>(w);
        auto* txt = qobject_cast<TLText*>(w);
        if (chk && chk->isHidden()) continue;
        if (newRow) result.emplace_back();
        QString s, v;
        if (txt && m_mode == 0) {
            s = txt->Text();
        } else if (txt && txt->TitleWidth() == 0) {
            // A field of an additional entry: written after all others.
        } else if (txt) {
            // The caption alone decides whether there is a row, so an option field in mode 1 is
            // written even when its value is empty.
            s = txt->Caption();
            v = txt->Value();
        } else if (chk && chk->isChecked()) {
            s = chk->text();
        }
        if (!s.isEmpty()) {
            result.back().text = s;
            if (m_mode == 1) result.back().value = v;
            newRow = true;
        } else {
            newRow = false;
        }
    }
    if (m_mode == 1)
        for (long p : m_pairs) {
            const QString name = m_txt[std::size_t(p)]->Value();
            if (name.isEmpty()) continue;
            if (newRow) result.emplace_back();
            result.back() = {m_txt[std::size_t(p + 1)]->Value(), name};
            newRow = true;
        }
    // The last row opened may have stayed empty; the placeholder in slot 0 is kept.
    if (result.size() > 1 && result.back().text.isEmpty()) result.pop_back();
    WriteBack(true, result);
}

void frmCheckBox::CancelClick() {
    if (m_done) return;
    WriteBack(false, {});
}

// Common end of OK and cancel. An empty result is a valid choice and is written too, as a table
// without columns.
void frmCheckBox::WriteBack(bool confirmed, const std::vector<Option>& result) {
    // A chain that cannot be written (the database busy) leaves the dialog open and working: the
    // error goes on to the error reporter, and OK can be pressed again.
    if (confirmed) {
        clsControlPtr mask = m_record->DatenBank()->Maske();
        const bool valueColumn = mask && mask->Count() > 1 && mask->Item(2) && mask->Item(2)->Typ != 254;
        // Both columns keep the same length: where values are not stored, the second is filled
        // with empty texts.
        TextTable table{QStringList(), QStringList()};
        for (std::size_t r = 1; r < result.size(); ++r) {
            table[0] << result[r].text;
            table[1] << (valueColumn ? result[r].value : QString());
        }
        if (result.size() <= 1) table.clear();
        m_record->Kette(m_feld)->Schreiben(table);
    }
    // Set ahead of the signal, so that a receiver that closes the dialog finds it finished and
    // does not cancel it again. Unload still runs on this object afterwards, so a directly
    // connected receiver must not delete it.
    m_done = true;
    Q_EMIT Fertig();
    Unload();
}

// Closing on request discards the entries, unlike SpeichernUndSchliessen; on a finished dialog it
// does nothing and still reports true.
bool frmCheckBox::Schliessen() {
    CancelClick();
    return true;
}

void frmCheckBox::SpeichernUndSchliessen() { OkClick(); }

bool frmCheckBox::eventFilter(QObject* watched, QEvent* event) {
    return QtEdge::Call("frmCheckBox", "eventFilter", false, [&]() -> bool {
        if (event->type() == QEvent::KeyPress) {
            auto* e = static_cast<QKeyEvent*>(event);
            // F10 confirms and Escape cancels, each without modifier keys; Shift+F10, for
            // instance, passes on.
            if (e->key() == Qt::Key_F10 && e->modifiers() == Qt::NoModifier) {
                OkClick();
                return true;
            }
            if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
                CancelClick();
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    });
}

void frmCheckBox::closeEvent(QCloseEvent* e) {
    QtEdge::Call("frmCheckBox", "closeEvent", [&] {
        // A window already unloading or finished may close. Otherwise the close is refused here
        // and becomes a cancel, which unloads the form itself.
        if (!m_loaded || m_unloading || m_done) {
            e->accept();
            return;
        }
        // The close box cancels, at the top level (never in a loop of a handler still on the stack).
        e->ignore();
        WorkGuard::CloseRequest(this, QtEdge::Slot("frmCheckBox", "CancelClick", [this] {
            // Asked again, because the dialog may have ended between the close event and this
            // call.
            if (m_loaded && !m_done) CancelClick();
        }));
    });
}

void frmCheckBox::resizeEvent(QResizeEvent* e) {
    QtEdge::Call("frmCheckBox", "resizeEvent", [&] {
        QWidget::resizeEvent(e);
        Form_Resize();
    });
}

void frmCheckBox::Form_Resize() {
    const long W = Tw::Width(this), H = Tw::Height(this);
    QPushButton* cancel = m_buttons[1];
    QPushButton* ok = m_buttons[0];
    // Placed from the right edge: at a width of 5000 and buttons of 1215, cancel starts at 3725
    // and OK at 2450.
    Tw::Move(cancel, W - 60 - Tw::Width(cancel), H - 30 - Tw::Height(cancel));
    Tw::Move(ok, Tw::Left(cancel) - 60 - Tw::Width(ok), Tw::Top(cancel));
    // In mode 0 the boxes stretch with the window, but not below width 0; in mode 1 they keep the
    // width Build gave them.
    if (m_mode == 0)
        for (QCheckBox* c : m_chk) Tw::SetWidth(c, qMax(0L, W - Tw::Left(c) - 60));
}

// Null when Owner is null or its object is not a QObject.
QObject* frmCheckBox::OwnerObject() const { return dynamic_cast<QObject*>(Owner); }
