// The entry fields' keys and changes: keypad stepping of short whole numbers, the function
// keys (F3 completing a postal code before the owner hears of the key), the spin buttons and
// the postal-code completion when a field titled "PLZ" is left.
#include "wizard/frmTLAssistent.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsPLZ.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/controls/TLText.h"
#include "wizard/ElementText.h"
#include "wizard/EntryFieldKeys.h"
#include "wizard/PostalCompletion.h"

#include <QScrollBar>

#include <cmath>

namespace {
}  // namespace

void frmTLAssistent::TLText_Change(long index) {
    auto* t = qobject_cast<TLText*>(Ctrl(QStringLiteral("TLText"), index));
    if (!t) return;
    // The spin value follows the text, unless the spin buttons themselves write the text. A
    // number outside the spin range leaves the spin value as it is.
    QString focusCollection;
    FocusedControl(&focusCollection, nullptr);
    if (!m_spinWriting && focusCollection != QLatin1String("UpDown")) {
        if (auto* spin = qobject_cast<QScrollBar*>(Ctrl(QStringLiteral("UpDown"), index))) {
            const double v = std::round(ElementText::Number(t->Text()));
            if (v >= spin->minimum() && v <= spin->maximum()) {
                m_spinFromText = true;
                spin->setValue(int(v));
                m_spinFromText = false;
            }
        }
    }
    if (m_validator) m_validator->Pruefen(t);
    if (m_elementCount < 1 || index > m_elementCount) return;
    RaiseChange(index, m_guard.TLText);
}

void frmTLAssistent::UpDown_Change(long index) {
    // Values the page builder or the field itself put into the spin buttons are not the user's.
    if (m_building || m_spinFromText) return;
    auto* spin = qobject_cast<QScrollBar*>(Ctrl(QStringLiteral("UpDown"), index));
    auto* t = qobject_cast<TLText*>(Ctrl(QStringLiteral("TLText"), index));
    if (!spin || !t) return;
    m_spinWriting = true;
    t->SetText(QString::number(spin->value()));
    m_spinWriting = false;
    Common().SafeSetFocus(t);
}

void frmTLAssistent::TLText_Validate(long index, bool& cancel) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmTLAssistent] Private Sub TLText_Validate(Index As Integer, Cancel As Boolean)"),
                                  {{QStringLiteral("Index"), std::int16_t(index)}, {QStringLiteral("Cancel"), cancel}});
    Procedure(kModule, QStringLiteral("TLText_Validate")).Run({
        {50000, [&] {
             auto* t = qobject_cast<TLText*>(Ctrl(QStringLiteral("TLText"), index));
             if (!t) return;
             const QString title = QString(t->Caption()).remove(QLatin1Char('&')).toUpper();
             const QString text = t->Text();
             if (title.contains(QStringLiteral("PLZ")) && text.size() == 5 && ElementText::Number(text) > 0)
                 PLZOrt(index, 5);
         }},
    });
}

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
    // The field before gives the directory a hint when it is an entry field.
    const clsAssiElement* e = Data(feldNr - 1);
    if (feldNr > 1 && e && e->Typ == atEdit)
        if (auto* before = qobject_cast<TLText*>(Ctrl(QStringLiteral("TLText"), feldNr - 1))) previous = before->Text();
    QString code, town, extra;
    if (!PLZ().FindPLZ(word, previous, code, town, extra, 0)) return false;
    t->SetText(code + QLatin1Char(' ') + town);
    return true;
}
