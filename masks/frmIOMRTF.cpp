// The mask's rich-text boxes: a double click opens the text editor on the content, F3 expands
// the text shortcut before the caret, changes and validation are reported like an entry field's.
#include "masks/frmIOM.h"

#include "core/TLStart.h"
#include "platform/storage/TLIO.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/rtf/RichTextBox.h"

#include <QTextEdit>

void frmIOM::RTFBox_Change(long i) {
    if (i > 0 && m_created) Q_EMIT Change(i);
}

void frmIOM::RTFBox_DblClick(long i) {
    QTextEdit* box = RTFBox(i);
    const TLIOPtr io = Feld(i);
    if (!box || !io) return;
    const bool isRtf = io->Flags & 0x20;
    RichTextBox rtb(box->document());
    rtb.Cursor() = box->textCursor();
    QString text = isRtf ? rtb.TextRTF() : rtb.Text();
    long selStart = rtb.SelStart();
    QPointer<frmIOM> self(this);
    // A locked box (type bit &H08) only shows its text in the editor, as in a read-only mask.
    const int mode = m_readOnly || box->isReadOnly() ? 2 : 0;
    if (!Common().EditText(Common().StripAccel(io->Caption), text, selStart, isRtf, mode, nullptr)) return;
    if (!self || !RTFBox(i)) return;
    if (isRtf) rtb.SetTextRTF(text);
    else rtb.SetText(text);
    rtb.Cursor() = QTextCursor(box->document());
    rtb.SetSelStart(int(selStart));
    box->setTextCursor(rtb.Cursor());
}

void frmIOM::RTFBox_F3(long i) {
    QTextEdit* box = RTFBox(i);
    if (!box || box->isReadOnly()) return;
    RichTextBox rtb(box->document());
    rtb.Cursor() = box->textCursor();
    TLStart::ExpandAbbreviation(rtb);
    box->setTextCursor(rtb.Cursor());
}
