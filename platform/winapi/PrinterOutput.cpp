/*
 * Runs one print job from constructor to EndDoc. The constructor records a failure in m_error and
 * sets m_painter only when the job has begun, so a non-null painter marks an open job for the
 * other methods. PrintLine moves m_y down the page in printer pixels, and after EndDoc further
 * lines are ignored.
 */
#include "platform/winapi/PrinterOutput.h"

#include <QFont>

#include <cmath>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace WinApi {

namespace {
// The printer output's default font: a sans font with the metrics of the suite's Arial, small
// enough that a 123-character report line fits the width of A4 and Letter paper.
QFont DefaultPrinterFont() {
    QFont f(QStringLiteral("Liberation Sans"), 8);
    f.setStyleHint(QFont::SansSerif);
    return f;
}
}  // namespace

QString PrinterOutput::DefaultPrinterName() { return QPrinterInfo::defaultPrinterName(); }

PrinterOutput::PrinterOutput(const QString& documentName, const QString& printerName) {
    const QString name = printerName.isEmpty() ? DefaultPrinterName() : printerName;
    if (name.isEmpty()) {
        m_error = QStringLiteral("Es ist kein Standarddrucker eingerichtet.");
        return;
    }
    if (QPrinterInfo::printerInfo(name).isNull()) {
        m_error = QStringLiteral("Der Drucker '%1' ist nicht vorhanden.").arg(name);
        return;
    }
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setOutputFormat(QPrinter::NativeFormat);
    m_printer->setPrinterName(name);
    m_printer->setDocName(documentName);
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(m_printer.get())) {
        m_error = QStringLiteral("Der Druckauftrag für '%1' konnte nicht begonnen werden.").arg(name);
        m_printer.reset();
        return;
    }
    painter->setFont(DefaultPrinterFont());
    // Measured against the printer, not the screen, because m_y and the drawing coordinates are
    // printer pixels.
    const QFontMetricsF fm(painter->font(), m_printer.get());
    m_lineHeight = fm.lineSpacing();
    m_ascent = fm.ascent();
    m_painter = std::move(painter);
    // The page begun with the job counts at once, so PageCount() is 1 before the first line.
    m_pages = 1;
}

PrinterOutput::~PrinterOutput() {
    // Ends a job the caller left open; its result is lost here.
    if (m_painter) EndDoc();
}

void PrinterOutput::PrintLine(const QString& line) {
    if (!m_painter) return;
    const double pageHeight = m_printer->pageLayout().paintRectPixels(m_printer->resolution()).height();
    // With a page height of 1000 and lines of 60, the 16th line ends at 960 and the 17th, which
    // would end at 1020, starts a new page. The test for m_y > 0 keeps a line taller than the page
    // from ejecting an empty one.
    if (m_y > 0 && m_y + m_lineHeight > pageHeight) {
        m_printer->newPage();
        m_y = 0;
        ++m_pages;
    }
    // Tabs stand at every eighth average character width, as a plain text printer places them.
    QString text = line;
    if (text.contains(QLatin1Char('\t'))) {
        const QFontMetricsF fm(m_painter->font(), m_printer.get());
        const double stop = fm.averageCharWidth() * 8;
        double x = 0;
        QString chunk;
        for (const QChar c : text) {
            if (c == QLatin1Char('\t')) {
                // drawText takes the baseline, so the ascent is added to the top of the line.
                m_painter->drawText(QPointF(x, m_y + m_ascent), chunk);
                x += fm.horizontalAdvance(chunk);
                // With stops every 80 pixels, text ending at 100 continues at 160. Text ending
                // exactly on 80 also goes to 160, so a tab moves forward even from a stop.
                x = (std::floor(x / stop) + 1) * stop;
                chunk.clear();
            } else {
                chunk += c;
            }
        }
        m_painter->drawText(QPointF(x, m_y + m_ascent), chunk);
    } else {
        m_painter->drawText(QPointF(0, m_y + m_ascent), text);
    }
    m_y += m_lineHeight;
}

bool PrinterOutput::EndDoc() {
    if (!m_painter) return false;
    const bool ok = m_painter->end();
    // A second call finds no painter and returns false. The printer object stays, as its state is
    // read below.
    m_painter.reset();
    if (!ok) m_error = QStringLiteral("Der Druckauftrag konnte nicht abgeschlossen werden.");
    return ok && m_printer->printerState() != QPrinter::Error;
}

}  // namespace WinApi
