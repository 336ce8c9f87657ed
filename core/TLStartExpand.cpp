// Text shortcut expansion: the word before the caret becomes its text block or, when it is
// longer than four characters, postal code and town.
#include "core/TLStart.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsPLZ.h"
#include "platform/widgets/rtf/RichTextBox.h"

#include <QTextDocument>

namespace TLStart {

namespace {
const QString& Separators() {
    static const QString s = QStringLiteral(" .,!?:;\r\n");
    return s;
}
}  // namespace

long FindCharOf(const QString& chars, const QString& text, bool fromStart) {
    if (chars.isEmpty() || text.isEmpty()) return 0;
    if (fromStart) {
        for (qsizetype i = 0; i < text.size(); ++i)
            if (chars.contains(text[i])) return long(i + 1);
    } else {
        for (qsizetype i = text.size() - 1; i >= 0; --i)
            if (chars.contains(text[i])) return long(i + 1);
    }
    return 0;
}

void PrepareTextBlock(QString& block) {
    block.replace(QStringLiteral("\r\n"), QStringLiteral("\r")).replace(QLatin1Char('\r'), QStringLiteral("\r\n"));
    block.replace(QStringLiteral("#d"), QStringLiteral("#D"));
    block.replace(QStringLiteral("#D"), Env().DateText());
}

long ExpandWord(QString& text, long length) {
    const long p = FindCharOf(Separators(), text.left(length), false);
    QString word = text.mid(p, length - p);
    word.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    word = word.trimmed();
    if (word.size() > 4) {
        QString code, town, extra;
        text = PLZ().FindPLZ(word, QString(), code, town, extra, 0) ? code + QLatin1Char(' ') + town : word;
    } else {
        text = word;
        bool found = false;
        const QString abbreviation = text;
        Common().GetTextBlock(text, 0, found);
        // An abbreviation without a text block stays as it was typed.
        if (!found) text = abbreviation;
        if (found) PrepareTextBlock(text);
    }
    return p;
}

namespace {
// The rich-text box seen through its document's plain text, whose positions are those of its
// cursor (one character per paragraph break).
struct DocumentBox {
    RichTextBox& box;
    QString Text() const { return box.Document() ? box.Document()->toPlainText() : QString(); }
    int SelStart() const { return box.SelStart(); }
    void SetSelStart(int p) { box.SetSelStart(p); }
    int SelLength() const { return box.SelLength(); }
    void SetSelLength(int n) { box.SetSelLength(n); }
    QString SelText() const { return box.SelText(); }
    void SetSelText(const QString& t) { box.SetSelText(t); }
};
}  // namespace

void ExpandAbbreviation(RichTextBox& box) {
    DocumentBox view{box};
    ExpandAbbreviation(view);
}

}  // namespace TLStart
