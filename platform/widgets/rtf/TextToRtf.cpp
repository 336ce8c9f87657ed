/*
 * Returns RTF as it is and lays any other text out in a temporary Arial 10 document, which the RTF
 * writer then serialises.
 */
#include "platform/widgets/rtf/TextToRtf.h"

#include "platform/widgets/rtf/RtfReader.h"
#include "platform/widgets/rtf/RtfWriter.h"

#include <QTextDocument>

QString TextToRtf(const QString& text, int) {
    if (Rtf::IsRtf(text)) return text;
    QTextDocument doc;
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(10);
    doc.setDefaultFont(f);
    QString t = text;
    // CRLF goes first; otherwise each pair would become two line breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    doc.setPlainText(t);
    return Rtf::Write(doc);
}
