// Tooltip managers and the text blocks of the runtime's common services.
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/ITextBlockStore.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/frmChooseTextBlock.h"
#include "platform/widgets/rtf/RichTextBox.h"
#include "platform/widgets/rtf/RtfReader.h"

namespace {
// A block as the callers insert it: plain text with its lines separated by CR (the runtime's
// convention; callers that need CR LF turn each CR into CR LF). An RTF block gives its text.
QString BlockText(const QString& stored) {
    QString t = stored;
    if (Rtf::IsRtf(stored)) {
        RichTextBox box;
        box.SetTextRTF(stored);
        t = box.Text();
        // The paragraph mark that closes an RTF document is no line of the block.
        while (t.endsWith(QStringLiteral("\r\n"))) t.chop(2);
    }
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    t.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return t;
}
}  // namespace

std::unique_ptr<clsToolTips> clsCommon::CreateToolTips(QWidget* window, int style, const QString& title, int maxWidth,
                                                       int icon) {
    return std::make_unique<clsToolTips>(window, style, title, maxWidth, icon);
}

void clsCommon::SetTextBlockStore(std::shared_ptr<ITextBlockStore> store) { m_textBlocks = std::move(store); }

void clsCommon::GetTextBlock(QString& text, long, bool& found) {
    found = false;
    const QString abbreviation = text.trimmed();
    text.clear();
    if (!m_textBlocks || abbreviation.isEmpty()) return;
    const QString block = m_textBlocks->Find(abbreviation, found);
    if (found) text = BlockText(block);
}

bool clsCommon::ChooseTextBlock(QString& text, long, bool insert) {
    QStringList abbreviations, descriptions;
    if (m_textBlocks) m_textBlocks->List(abbreviations, descriptions);
    if (abbreviations.isEmpty()) {
        MsgBox(QStringLiteral("Es sind keine Textbausteine vorhanden."), MB::Information,
               QStringLiteral("Textbaustein auswählen"));
        return false;
    }
    frmChooseTextBlock dlg(abbreviations, descriptions);
    if (Dialogs().ExecModal(dlg, QStringLiteral("ChooseTextBlock")) != QDialog::Accepted) return false;
    const QString chosen = dlg.Auswahl();
    if (chosen.isEmpty()) return false;
    if (!insert) {
        text = chosen;
        return true;
    }
    bool found = false;
    const QString block = m_textBlocks->Find(chosen, found);
    if (!found) return false;
    text = BlockText(block);
    return true;
}
