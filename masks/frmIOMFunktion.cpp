// The fields' input aids: the function keys of the entry fields, the postal-code completion, the
// click on a field's function button (memo and chain editors, database pick, pick list, launcher)
// and the place where a popup opens under an entry field.
#include "masks/frmIOM.h"

#include "core/DataFromDB.h"
#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "masks/MaskLauncher.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/TLIO.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/OpenOrTell.h"
#include "platform/widgets/UrlOpener.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsPLZ.h"
#include "platform/widgets/controls/TLText.h"
#include "wizard/PostalCompletion.h"
#include "wizard/TwipGeometry.h"
#include "platform/base/ScopeGuard.h"

#include <QApplication>
#include <QPushButton>
#include <QUrl>

namespace {
// Answers F3, F9 and a click on a field's function button with an input aid whose result goes into
// the entry fields. IO_FKey sends F3 to cmdFunktion_Click when HasFunction says yes and otherwise
// to PLZOrt. The click chooses the aid by the field's Typ first, then by the first filled
// parameter in the order 1, 2, 4, 8. m_functionBusy keeps a second click out until the running one
// has ended.
constexpr long kMemo = 22, kChain = 38, kExtra = 86, kDate = 7;
}

// A field number without a TLIO counts as having no function, so F3 then falls through to the
// postal-code completion.
bool frmIOM::HasFunction(long i) const {
    const TLIOPtr io = Feld(i);
    return io && (!io->Param(1).isEmpty() || !io->Param(2).isEmpty() || !io->Param(8).isEmpty());
}

void frmIOM::IO_FKey(long i, long fKeyNumber) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmIOM] Private Sub IO_FKey(Index As Integer, FKeyNumber As Long)"),
                                  {{QStringLiteral("Index"), qlonglong(i)}, {QStringLiteral("FKeyNumber"), qlonglong(fKeyNumber)}});
    Procedure(QStringLiteral("frmIOM"), QStringLiteral("IO_FKey")).Run({{50000, [&] {
        switch (fKeyNumber) {
        case 3:
            if (HasFunction(i)) {
                // The button gets the focus first; the first step of the click then brings it back
                // into the entry field.
                Common().SafeSetFocus(cmdFunktion(i));
                cmdFunktion_Click(i);
            } else if (TLText* t = IO(i)) {
                // The cursor counts as the end of the selection: five characters selected from
                // position 0 give 5.
                PLZOrt(i, t->SelStart() + t->SelLength());
            }
            return;
        case 9:
            // F9 is reported to the outside only when MemoOderKette returns false for the field.
            if (!MemoOderKette(i)) Q_EMIT FKey(i, fKeyNumber);
            return;
        case 10:
            // F10 saves through the window's key handler before the field sees it; Shift+F10 and
            // Ctrl+F10 arrive here and are neither taken nor reported.
            return;
        default:
            Q_EMIT FKey(i, fKeyNumber);
            return;
        }
    }}});
}

// Looks up the word at the cursor and, on a hit, replaces the whole text of the field, so code
// "80331" and town "München" become "80331 München". Without a hit the text stays as it was.
void frmIOM::PLZOrt(long feldNr, long cursorposition) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmIOM] Private Sub PLZOrt(FeldNr As Long, Cursorposition As Long)"),
                                  {{QStringLiteral("FeldNr"), qlonglong(feldNr)}, {QStringLiteral("Cursorposition"), qlonglong(cursorposition)}});
    TLText* t = nullptr;
    QString word, prevField, code, town, extra;
    bool found = false;
    // Going on past a failed read of the field before looks the code up without it.
    Procedure(QStringLiteral("frmIOM"), QStringLiteral("PLZOrt")).Run({
        {50000, [&] {
             t = IO(feldNr);
             if (!t) Procedure::Leave();
             word = PostalCompletion::GetWordAtCursor(t->Text(), cursorposition);
         }},
        {50010, [&] {
             // Field 1 has no field before it and is looked up with an empty prevField.
             const TLText* prev = feldNr > 1 ? IO(feldNr - 1) : nullptr;
             prevField = prev ? prev->Text() : QString();
         }},
        {50020, [&] { found = PLZ().FindPLZ(word, prevField, code, town, extra, 0); }},
        {50030, [&] {
             if (found) t->SetText(code + QLatin1Char(' ') + town);
         }},
    });
}

void frmIOM::cmdFunktion_Click(long i) {
    if (m_functionBusy) return;
    const TLIOPtr io = Feld(i);
    if (!io) return;
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmIOM] Private Sub cmdFunktion_Click(Index As Integer)"),
                                  {{QStringLiteral("Index"), qlonglong(i)}});
    m_functionBusy = true;
    // Turns null if the form is deleted while an aid is open. The code after a database or chain
    // look-up and the last step test it before they touch the fields.
    QPointer<frmIOM> self(this);
    // Cleared however the click ends, also when the user leaves it at an error.
    const ScopeGuard clear([&self] {
        if (self) self->m_functionBusy = false;
    });
    long n = 0;
    Procedure(QStringLiteral("frmIOM"), QStringLiteral("cmdFunktion_Click")).Run({
        {50000, [&] { Common().SafeSetFocus(IO(i)); }},
        {50010, [&] {
             n = 0;
             if (io->Typ == kMemo || io->Typ == kChain || io->Typ == kExtra) {
                 MemoOderKette(i);
             } else if (io->Typ == kDate) {
                 OpenCalendar(i);
             } else if (!io->Param(1).isEmpty()) {
                 FelderArray list;
                 list.LBound = 0;
                 // One slot per field plus slot 0, so that list entry k belongs to field k. A slot
                 // left empty keeps the text already in its field.
                 for (long k = 0; k <= m_felder; ++k) list.Items << QString();
                 if (!DataFromDB::GetDataFromDB(io->Param(1), i, IO(i) ? IO(i)->Text() : QString(), list, n)) n = 0;
                 else if (self)
                     for (long k = 1; k <= m_felder; ++k)
                         if (!list.At(k).isEmpty())
                             if (TLText* t = IO(k)) t->SetText(list.At(k));
             } else if (!io->Param(2).isEmpty()) {
                 PickList(i, io->Param(2));
             } else if (!io->Param(4).isEmpty()) {
                 const QString v = GetKetteDataFromDB(io->Param(4), IO(i));
                 if (self && !v.isEmpty())
                     if (TLText* t = IO(i)) {
                         t->SetText(v);
                         t->SetSelStart(int(v.size()));
                     }
             } else if (!io->Param(8).isEmpty()) {
                 Launch(i, io->Param(8));
             }
         }},
        {50020, [&] {
             if (!self) Procedure::Leave();
             // n counts from the clicked field: with i = 4 and n = 2 the focus goes to field 6,
             // while 0 moves nothing.
             if (n != 0)
                 if (TLText* t = IO(i + n)) Common().SafeSetFocus(t);
         }},
    });
}

void frmIOM::PickList(long i, const QString& param) {
    const MaskLauncher::PickItems items = MaskLauncher::ParsePickList(param);
    if (items.items.isEmpty()) return;
    TLText* t = IO(i);
    if (!t) return;
    QString caption;
    const long chosen = TLStart::ShowPopUpMenue(FindPopupPosition(t, true), FindPopupPosition(t, false), 0, caption, items.items);
    // Zero or less means nothing was chosen, and the field keeps its text.
    if (chosen <= 0) return;
    t->SetText(MaskLauncher::PickResult(items, chosen, caption));
}

// The command is the third part of the parameter: "a>b>USER:X" gives "USER:X", and fewer than
// three parts give an empty command.
void frmIOM::Launch(long i, const QString& param) {
    const QStringList parts = param.split(QLatin1Char('>'));
    const QString command = parts.size() >= 3 ? parts[2] : QString();
    // Tested before the field's text, so a USER: command is also reported for an empty field. The
    // prefix matches in either case, and only what follows it is passed on.
    if (command.left(5).compare(QLatin1String("USER:"), Qt::CaseInsensitive) == 0) {
        QString typ = command.mid(5);
        Q_EMIT FunctionClick(i, typ);
        return;
    }
    TLText* t = IO(i);
    if (!t || t->Text().isEmpty()) {
        QApplication::beep();
        return;
    }
    const MaskLauncher::Address a = MaskLauncher::BuildAddress(command, t->Text());
    // Neither an address nor a refusal means there is nothing to open, and the click ends
    // silently.
    if (a.address.isEmpty() && a.refused.isEmpty()) return;
    if (!a.refused.isEmpty()) {
        Common().MsgBox(QStringLiteral("Die Adresse \"%1\" kann nicht geöffnet werden: nur Web- und Mail-Adressen sind erlaubt.").arg(a.refused),
                        MB::Exclamation);
        return;
    }
    UrlOpener::OpenOrTell(QUrl(a.address), UrlOpener::DefaultSchemes);
}

// Adds up the offsets of the parents between the field and the form, which gives a position
// relative to the form. A field at 100 with a title 1200 wide, in a group at 60 on a page at 0,
// gives a left of 1360. A null field gives 0.
long frmIOM::FindPopupPosition(const TLText* feld, bool giveLeft) const {
    if (!feld) return 0;
    long pos = giveLeft ? long(feld->Left()) + feld->TitleWidth() : long(feld->PopupTop());
    for (QWidget* c = feld->parentWidget(); c && c != this; c = c->parentWidget())
        pos += giveLeft ? Tw::Left(c) : Tw::Top(c);
    return pos;
}
