// The runtime's text window and large text editor (clsCommon::EditText, clsCommon::BigEdit).
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/frmBigEdit.h"

namespace {
// Shows the editor; text and selStart change only when the user took the text over.
bool Run(frmBigEdit& f, const QString& kind, QString& text, long& selStart) {
    const int result = Dialogs().ExecModal(f, kind);
    if (result != QDialog::Accepted || f.ReadOnly()) return false;
    text = f.Text();
    selStart = f.SelStart();
    return true;
}
}  // namespace

bool clsCommon::EditText(const QString& caption, QString& text, long& selStart, bool isRtf, int mode, QWidget* owner) {
    frmBigEdit f(caption.isEmpty() ? Env().AppTitle() : caption, isRtf, mode, owner);
    f.SetText(text, selStart);
    return Run(f, QStringLiteral("EditText"), text, selStart);
}

bool clsCommon::BigEdit(const QString& caption, QString& text, long& selStart, bool isRtf, const QString& printerName,
                        long helpContext, const QStringList& variables, int mode, iBigeditAddin* provider) {
    frmBigEdit f(caption.isEmpty() ? Env().AppTitle() : caption, isRtf, mode);
    f.SetText(text, selStart);
    f.SetPrintButton(true, printerName);
    f.SetHelpContext(helpContext);
    f.SetVariables(variables);
    f.AddAddIns(provider);
    const QString before = f.Text();
    if (Run(f, QStringLiteral("BigEdit"), text, selStart)) return true;
    // Closed without OK after a change: the edited text comes back (result false), so that the
    // caller can ask whether to keep it.
    if (!f.ReadOnly() && f.Text() != before) {
        text = f.Text();
        selStart = f.SelStart();
    }
    return false;
}
