// The variables button of the large text editor that a memo opens in: the variables of the mask
// owner's data object shown as a tree, the chosen one inserted at the caret as «Object.Property».
// Only with a data object is there a button.
#include "masks/IOM.h"

#include "letter/frmBriefVars.h"
#include "platform/storage/TLIO.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/rtf/RichTextBox.h"
#include "shell/frmTreeView.h"

namespace {

// A mask field in the tree: its caption, then its name in parentheses; the name alone when it
// has no caption.
QString FieldLabel(const TLIO& io) {
    const QString caption = Common().StripAccel(io.Caption.trimmed()).trimmed();
    return caption.isEmpty() ? io.Name() : caption + QStringLiteral(" (") + io.Name() + QLatin1Char(')');
}

}  // namespace

long IOM::Count() {
    if (!m_daten) return 0;
    m_addInIDs[0] = m_addInIDs[1] = 0;
    return 1;
}

bool IOM::AddIn(long index, QString& toolTipText, int& style, long&, QIcon&, iEditAddIn*& thisAddIn) {
    if (index != 1) return false;
    toolTipText = QStringLiteral("Variablen einfügen");
    style = 0;
    thisAddIn = this;
    return true;
}

long IOM::AddInID(long index) const { return index >= 0 && index <= 1 ? m_addInIDs[index] : 0; }

void IOM::SetAddInID(long index, long id) {
    if (index >= 0 && index <= 1) m_addInIDs[index] = id;
}

bool IOM::Init(long, RichTextBox*, bool) { return m_daten != nullptr; }

void IOM::Dispose(long) {}

QStringList IOM::VariablenEintraege() const {
    if (!m_daten) return {};
    const QVariant daten = QVariant::fromValue<QObject*>(m_daten.data());
    BriefVars::VarRules rules;
    rules.fieldLabel = FieldLabel;
    rules.masksOfDatabases = true;
    QStringList vars;
    long count = -1;
    for (const QString& name : BriefVars::VarNames(daten)) BriefVars::FindVars(daten, name, QStringLiteral("+"), vars, count, rules);
    return vars.mid(0, count + 1);
}

bool IOM::Start(long addInId, RichTextBox* textBox, bool) {
    if (addInId != m_addInIDs[1]) return false;
    const QStringList vars = VariablenEintraege();
    if (vars.isEmpty()) return false;
    frmTreeView tree;
    tree.Go(QStringLiteral("Variablen"), vars, 0);
    Dialogs().ExecModal(tree, QStringLiteral("frmTreeView"));
    // A confirmed node with children gives no variable: the text stays as it is.
    if (tree.OK() && textBox && !tree.Result().isEmpty()) textBox->SetSelText(tree.Result());
    return false;
}
