// The letter window: the editor's add-in buttons "Nachrichtentext laden", "Textbaustein
// einfügen" and "Variable einfügen".
#include "letter/frmBrief.h"

#include "core/StepRunner.h"
#include "letter/frmBriefVars.h"
#include "platform/base/RtmTexts.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/iEditAddIn.h"
#include "platform/widgets/print/Druck.h"
#include "platform/widgets/rtf/RichTextBox.h"
#include "platform/widgets/rtf/RtfReader.h"
#include "platform/widgets/rtf/RtfWriter.h"
#include "shell/frmTreeView.h"

// The three add-in ids are told apart by their place in m_addInIds: [0] replaces the whole text
// with a chosen text module, [1] inserts one at the selection, [2] inserts the value of a
// variable. The result goes straight into textBox and the return value stays false. A return
// inside the lambda leaves only the lambda. Whether a module is RTF is decided from its own text,
// not from isRtf.
bool frmBrief::Start(long addInId, RichTextBox* textBox, bool isRtf) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[frmBrief] Private Function iEditAddIn_Start(ByVal AddInID As Long, Textbox As Object, "
                       "ByVal IsRtf As Boolean) As Boolean"),
        {{QStringLiteral("AddInID"), addInId}, {QStringLiteral("Textbox"), ParamValue::Type()}, {QStringLiteral("IsRtf"), isRtf}});
    const Werte& s = State();
    Procedure(QStringLiteral("frmBrief"), QStringLiteral("iEditAddIn_Start")).Run({{50000, [&] {
        m_addInId = addInId;
        if (addInId == 0) return;
        if (addInId == m_addInIds[2]) {
            const QStringList names = BriefVars::VarNames(s.Daten);
            if (names.isEmpty()) return;
            QStringList vars;
            // The highest used index in vars, not a number of entries, so -1 means nothing found.
            // The same list and index are passed for each name, so the finds add up; with count at
            // 4, mid(0, 5) keeps entries 0 to 4.
            long count = -1;
            for (const QString& name : names) BriefVars::FindVars(s.Daten, name, QStringLiteral("+"), vars, count);
            if (count < 0) return;
            vars = vars.mid(0, count + 1);
            frmTreeView tree;
            tree.Go(QStringLiteral("Variablen"), vars, 0);
            Dialogs().ExecModal(tree, QStringLiteral("frmTreeView"));
            // The value of the variable goes in as plain text, not the variable itself.
            if (tree.OK() && textBox) textBox->SetSelText(BriefVars::ReplaceVars(tree.Result(), s.Daten, false));
            return;
        }
        if (addInId != m_addInIds[0] && addInId != m_addInIds[1]) return;
        const clsTLDBPtr& db = s.Texte;
        if (!db || !db->IsOpen()) return;
        // Listed by its first index, whatever index another window set on the shared database.
        const clsTLRecordPtr r = Common().ChooseRecord(db, QStringLiteral("Nachrichtentexte"), QString(), QString(), 1);
        // No record chosen: the text box stays as it is.
        if (!r) return;
        const QString text = r->Wert(QStringLiteral("TEXT"));
        if (text.isEmpty()) {
            Common().MsgBox(QStringLiteral("Der Textbaustein enthält keinen Text."), MB::Information, QStringLiteral("Text laden"));
            return;
        }
        // An RTF module keeps its formats; the values put into it are escaped for RTF.
        const QString replaced = BriefVars::ReplaceVars(text, s.Daten, Rtf::IsRtf(text));
        if (!textBox) return;
        if (addInId == m_addInIds[0]) {
            // The question comes only when there is text to lose; an answer other than yes keeps
            // it. Inserting at the selection, below, asks nothing.
            if (!textBox->Text().isEmpty() &&
                Common().MsgBox(QStringLiteral("Möchten Sie den vorhandenen Text mit dem neuen Text ersetzen?"), 292,
                                QStringLiteral("Text laden")) != MB::IdYes)
                return;
            textBox->SetTextRTF(replaced);
        } else {
            textBox->SetSelText(replaced);
        }
    }}});
    return false;
}
