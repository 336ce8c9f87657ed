// Tooltip managers, the text editors and text blocks of the runtime's common services.
#include "platform/tlrtm/ITextBlockStore.h"
#include "platform/tlrtm/clsCommon.h"
#include "platform/tlrtm/clsToolTips.h"

// The caller owns the returned manager; clsCommon keeps no reference to it.
std::unique_ptr<clsToolTips> clsCommon::CreateToolTips(QWidget* window, int style, const QString& title, int maxWidth,
                                                       int icon) {
    return std::make_unique<clsToolTips>(window, style, title, maxWidth, icon);
}

// The store is shared with whoever passes it in. Passing null detaches it, after which
// GetTextBlock finds nothing.
void clsCommon::SetTextBlockStore(std::shared_ptr<ITextBlockStore> store) { m_textBlocks = std::move(store); }

// text works both ways: it carries the search key in, trimmed before the lookup, and the block's
// text out. When nothing is found it is emptied, so a caller that still needs the key must keep a
// copy.
void clsCommon::GetTextBlock(QString& text, long, bool& found) {
    found = false;
    if (!m_textBlocks) {
        text.clear();
        return;
    }
    text = m_textBlocks->Find(text.trimmed(), found);
    if (!found) text.clear();
}

bool clsCommon::ChooseTextBlock(QString&, long, bool) {
    return false;  // TODO(text blocks): choice list
}

bool clsCommon::EditText(const QString&, QString&, long&, bool, int, QWidget*) {
    return false;  // TODO(text editor)
}

bool clsCommon::BigEdit(const QString&, QString&, long&, bool, const QString&, long, const QStringList&, int,
                        iBigeditAddin*) {
    return false;  // TODO(text editor)
}
