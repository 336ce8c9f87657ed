/*
 * Looks for RTF in pasted or dropped data first and falls back to its plain text.
 */
#include "platform/widgets/controls/RtfTextEdit.h"

#include "platform/base/Cp1252.h"
#include "platform/widgets/rtf/RtfReader.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {
// The names other programs and this one give RTF on the clipboard and in drags.
constexpr const char* kRtfTypes[] = {"text/rtf", "application/rtf", "text/richtext"};

QString RtfOf(const QMimeData* source) {
    for (const char* type : kRtfTypes) {
        const QString name = QString::fromLatin1(type);
        if (!source->hasFormat(name)) continue;
        const QString text = Cp1252::decodeUtf8OrCp1252(source->data(name));
        // Data that bears an RTF name but does not pass as RTF is skipped, and the next name is
        // tried.
        if (Rtf::IsRtf(text)) return text;
    }
    return QString();
}
}  // namespace

RtfTextEdit::RtfTextEdit(QWidget* parent) : QTextEdit(parent) { setAcceptRichText(false); }

bool RtfTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source && (source->hasText() || !RtfOf(source).isEmpty());
}

void RtfTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!source || isReadOnly()) return;
    const QString rtf = RtfOf(source);
    QTextCursor cursor = textCursor();
    if (!rtf.isEmpty()) {
        QTextDocument pasted;
        // Set before reading, so that text without a font of its own takes the box's.
        pasted.setDefaultFont(document()->defaultFont());
        Rtf::Read(rtf, pasted);
        // The fragment holds its own copy of the content, so pasted may go at the end of this
        // block.
        cursor.insertFragment(QTextDocumentFragment(&pasted));
    } else if (source->hasText()) {
        cursor.insertText(source->text());
    } else {
        return;
    }
    // textCursor() returned a copy; without this the box's own cursor would not follow the one
    // used for inserting.
    setTextCursor(cursor);
    ensureCursorVisible();
}
