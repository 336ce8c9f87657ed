#pragma once
// Plain line printing on a printer, as the system's printer object offers it: lines go one
// below the other in the printer output's default font, a full page is ejected and the next
// one begun, and ending the document sends the job. No header, footer or page number.
#include <QString>

#include <memory>

class QPainter;
class QPrinter;

namespace WinApi {

class PrinterOutput {
public:
    // Opens a print job on printerName, or on the system's default printer when it is empty.
    // IsOpen() tells whether that worked; ErrorText() says why not.
    explicit PrinterOutput(const QString& documentName, const QString& printerName = QString());
    ~PrinterOutput();
    PrinterOutput(const PrinterOutput&) = delete;
    PrinterOutput& operator=(const PrinterOutput&) = delete;

    bool IsOpen() const { return m_painter != nullptr; }
    const QString& ErrorText() const { return m_error; }
    int PageCount() const { return m_pages; }

    // Prints one line (tabs expand to the font's tab stops); begins a new page when the line
    // would not fit on the current one.
    void PrintLine(const QString& line);
    // Ends the document and sends the job; false when the job failed.
    bool EndDoc();

    // The system's default printer, empty when there is none.
    static QString DefaultPrinterName();

private:
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    QString m_error;
    double m_y = 0;
    double m_lineHeight = 0;
    double m_ascent = 0;
    int m_pages = 0;
};

}  // namespace WinApi
