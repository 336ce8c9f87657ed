// The entry fields' keys: keypad stepping of short whole numbers and the function keys, F3
// completing a postal code before the owner hears of the key.
#include "wizard/frmTLAssistent.h"

#include "core/Fehlerwacht.h"
#include "platform/controls/TLText.h"
#include "platform/tlrtm/clsPLZ.h"
#include "wizard/EntryFieldKeys.h"
#include "wizard/PostalCompletion.h"

void frmTLAssistent::TLText_KeyDown(long index, int& keyCode, int& shift) {
    auto* t = qobject_cast<TLText*>(Ctrl(QStringLiteral("TLText"), index));
    if (!t) return;
    const std::optional<QString> stepped =
        EntryFieldKeys::KeypadStep(t->Text(), t->Typ(), t->Decimals(), t->MaxLength(), keyCode, shift);
    if (!stepped) return;
    keyCode = 0;
    t->SetText(*stepped);
    t->SetSelStart(t->MaxLength());
}

void frmTLAssistent::TLText_FKey(long index, int fKeyNumber) {
    if (fKeyNumber == 3) {
        auto* t = qobject_cast<TLText*>(Ctrl(QStringLiteral("TLText"), index));
        if (t && PLZOrt(index, t->SelStart() + t->SelLength())) return;
    }
    BuildResult();
    Q_EMIT FKey(m_pageNr, index, fKeyNumber);
    SetResult();
}

bool frmTLAssistent::PLZOrt(long feldNr, long cursorposition) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[frmTLAssistent] Private Function PLZOrt(ByVal FeldNr As Long, ByVal Cursorposition As Long) As Boolean"),
        {{QStringLiteral("FeldNr"), feldNr}, {QStringLiteral("Cursorposition"), cursorposition}});
    auto* t = qobject_cast<TLText*>(Ctrl(QStringLiteral("TLText"), feldNr));
    if (!t) return false;
    const QString word = PostalCompletion::WordBeforeCursor(t->Text(), cursorposition);
    QString previous;
    const clsAssiElement* e = Data(feldNr);
    if (feldNr > 0 && e && e->Typ == atEdit)
        if (auto* before = qobject_cast<TLText*>(Ctrl(QStringLiteral("TLText"), feldNr - 1))) previous = before->Text();
    QString code, town, extra;
    if (!PLZ().FindPLZ(word, previous, code, town, extra, 0)) return false;
    t->SetText(code + QLatin1Char(' ') + town);
    return true;
}
