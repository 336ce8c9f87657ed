// Reading the program's own sources in scans.
#include "support/SourceCode.h"

// Scans the unchanged text and blanks in a copy of equal length, so an index means the same place
// in both. Comments are tested before literals, and raw strings before plain quotes, since an
// inner quote would otherwise end a raw string early. For example, f("a)") keeps its quotes but
// loses the bracket inside them.
QString SourceCode::Code(const QString& text) {
    QString out = text;
    const qsizetype n = text.size();
    const auto blank = [&out](qsizetype from, qsizetype to) {
        // The bound on out.size() is needed because a backslash as the last character moves the
        // literal scan one past the end.
        for (qsizetype k = from; k < to && k < out.size(); ++k)
            if (out[k] != QLatin1Char('\n')) out[k] = QLatin1Char(' ');
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        if (text.mid(i, 2) == QLatin1String("//")) {
            qsizetype j = text.indexOf(QLatin1Char('\n'), i);
            if (j < 0) j = n;
            blank(i, j);
            i = j;
        } else if (text.mid(i, 2) == QLatin1String("/*")) {
            qsizetype j = text.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            blank(i, j);
            i = j;
        } else if (c == QLatin1Char('R') && text.mid(i, 2) == QLatin1String("R\"") && (i == 0 || !(text[i - 1].isLetterOrNumber() || text[i - 1] == QLatin1Char('_')))) {
            const qsizetype open = text.indexOf(QLatin1Char('('), i);
            // The delimiter belongs to the end mark: R"x(a)x" ends at )x", not at the first
            // bracket.
            const QString end = QLatin1Char(')') + text.mid(i + 2, open - i - 2) + QLatin1Char('"');
            qsizetype j = text.indexOf(end, open);
            j = j < 0 ? n : j + end.size();
            blank(i + 2, j - 1);
            i = j;
        } else if (c == QLatin1Char('"') || (c == QLatin1Char('\'') && !(i > 0 && text[i - 1].isLetterOrNumber()))) {
            qsizetype j = i + 1;
            while (j < n && text[j] != c) j += text[j] == QLatin1Char('\\') ? 2 : 1;
            blank(i + 1, j);
            i = j + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// Expects open to be the index of an opening bracket in text already blanked by Code, as brackets
// inside literals would count too. In f(a[0]) with open = 1 the answer is 6.
qsizetype SourceCode::CloseOf(const QString& code, qsizetype open) {
    QString stack;
    for (qsizetype j = open; j < code.size(); ++j) {
        const QChar c = code[j];
        if (c == QLatin1Char('(')) stack += QLatin1Char(')');
        else if (c == QLatin1Char('[')) stack += QLatin1Char(']');
        else if (c == QLatin1Char('{')) stack += QLatin1Char('}');
        else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) {
            stack.chop(1);
            if (stack.isEmpty()) return j;
        }
    }
    return -1;
}
