// The rich-text boxes' own keys (tabs and "^" jumps, character formats, alignment, quotation
// marks, text blocks and F3 expansion) and the larger editor on double click.
#include "wizard/frmTLAssistent.h"

#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/tlRTF.h"
#include "wizard/PostalCompletion.h"
#include "wizard/RichTextKeys.h"

#include <QTextCursor>
#include <QTextEdit>

namespace {

// Line breaks as the text document takes them: one paragraph break per CR LF, CR or LF.
QString DocumentLines(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

void PutCaret(QTextEdit* box, int pos) {
    QTextCursor c = box->textCursor();
    c.setPosition(pos);
    box->setTextCursor(c);
}

// Replaces the selection (or inserts at the caret); a read-only box keeps its text.
void InsertText(QTextEdit* box, const QString& text) {
    if (box->isReadOnly()) return;
    box->textCursor().insertText(DocumentLines(text));
}

}  // namespace

void frmTLAssistent::txtField_KeyDown(long, QTextEdit* box, int& keyCode, int& shift) {
    using RichTextKeys::Action;
    const Action action = RichTextKeys::ForKey(keyCode, shift);
    if (action == Action::None) return;
    keyCode = 0;
    const QString text = box->toPlainText();
    const int caret = box->textCursor().selectionStart();
    const bool editable = !box->isReadOnly();
    switch (action) {
    case Action::None:
    case Action::Swallow:
        break;
    case Action::InsertTab:
        InsertText(box, QStringLiteral("\t"));
        break;
    case Action::NextMark:
        if (const auto p = RichTextKeys::NextMark(text, caret)) PutCaret(box, *p);
        break;
    case Action::PreviousMark:
        if (const auto p = RichTextKeys::PreviousMark(text, caret)) PutCaret(box, *p);
        break;
    case Action::Bold:
        if (editable) box->setFontWeight(box->fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
        break;
    case Action::Italic:
        if (editable) box->setFontItalic(!box->fontItalic());
        break;
    case Action::Underline:
        if (editable) box->setFontUnderline(!box->fontUnderline());
        break;
    case Action::SelectAll: {
        QTextCursor c = box->textCursor();
        c.setPosition(0);
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        box->setTextCursor(c);
        break;
    }
    case Action::OpenQuote:
        InsertText(box, QStringLiteral("«"));
        break;
    case Action::CloseQuote:
        InsertText(box, QStringLiteral("»"));
        break;
    case Action::AlignCenter:
        if (editable) box->setAlignment(Qt::AlignHCenter);
        break;
    case Action::AlignLeft:
        if (editable) box->setAlignment(Qt::AlignLeft);
        break;
    case Action::TextBlock: {
        QString block;
        if (Common().ChooseTextBlock(block, 0, true)) InsertText(box, block);
        break;
    }
    case Action::Expand: {
        const PostalCompletion::Expansion x = PostalCompletion::RichTextF3(text, caret);
        if (!x.change || !editable) break;
        QTextCursor c = box->textCursor();
        c.setPosition(x.start);
        c.setPosition(x.start + x.length, QTextCursor::KeepAnchor);
        box->setTextCursor(c);
        InsertText(box, x.replacement);
        break;
    }
    }
}

void frmTLAssistent::OpenLargerEditor(QWidget* box) {
    // The window's key handling opens the editor for the focused box.
    auto* rtf = qobject_cast<tlRTF*>(box);
    Common().SafeSetFocus(rtf ? rtf->Editor() : box);
    int keyCode = 120;  // F9
    int shift = 0;
    Form_KeyDown(keyCode, shift);
}
