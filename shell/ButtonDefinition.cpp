/*
 * Converts button definitions between their stored text and fields. Parsing cuts at the
 * environment's separator from the left and stops at the first one missing, which leaves the later
 * fields at their defaults.
 */
#include "shell/ButtonDefinition.h"

#include "platform/base/ArgDict.h"
#include "platform/base/NumberText.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/ControlTld.h"

ButtonDefinition ButtonDefinition::Parse(const QString& text) {
    ButtonDefinition d;
    const QString sep = Env().HelpSep();
    qsizetype at = text.indexOf(sep);
    d.Caption = at < 0 ? text : text.left(at);
    if (at < 0) return d;
    QString rest = text.mid(at + sep.size());
    at = rest.indexOf(sep);
    d.Tooltip = at < 0 ? rest : rest.left(at);
    if (at < 0) return d;
    rest = rest.mid(at + sep.size());
    const qsizetype comma = rest.indexOf(QLatin1Char(','));
    // Only the first comma splits, so the arguments may hold commas: "12,a,b" gives ProgID 12 and
    // Args "a,b".
    d.ProgID = NumberText::RoundedVal(comma < 0 ? rest : rest.left(comma));
    if (comma >= 0) d.Args = rest.mid(comma + 1);
    return d;
}

ButtonDefinition ButtonDefinition::ParseWithHeight(const QString& text) {
    if (!text.startsWith(QLatin1Char('^'))) {
        ButtonDefinition d = Parse(text);
        d.Height = 1;
        return d;
    }
    // "^2Open" gives height 2 and "^7Open" height 1; in both cases parsing goes on at "Open".
    long height = NumberText::RoundedVal(text.mid(1, 1));
    if (height < 1 || height > 3) height = 1;
    ButtonDefinition d = Parse(text.mid(2));
    d.Height = height;
    return d;
}

QString ButtonDefinition::Format() const {
    const QString sep = Env().HelpSep();
    QString out;
    // Height 0 writes no prefix, which Parse would read as part of the caption.
    if (Height >= 1) out = QLatin1Char('^') + QString::number(Height);
    return out + Caption + sep + Tooltip + sep + QString::number(ProgID) + QLatin1Char(',') + Args;
}
