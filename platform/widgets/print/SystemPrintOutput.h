#pragma once
// The output of finished print jobs on this machine: the printer "PDF" writes a PDF file into the
// job's PDF folder, a preview shows the print-preview window through the dialog driver, every
// other printer is a CUPS queue that receives the job as a PDF with its options (copies, duplex,
// paper size and bin, fax number) as IPP job attributes.
#include "platform/widgets/print/PrintRecording.h"

#include <QStringList>

class SystemPrintOutput : public PrintOutput {
public:
    QString Output(const PrintJob& job) override;

    // Raises the error of a job that cannot go to its printer (none set up, or a printer that
    // does not exist); the printer "PDF" always can.
    static void CheckPrinter(const PrintJobSettings& s);

    // The CUPS job options of a job (name, value), in the order they are passed (pure).
    static QList<QPair<QString, QString>> CupsOptions(const PrintJobSettings& s, const QString& binKeyword);
    // CUPS media name of a page size in twips; empty for sizes without a name.
    static QString MediaName(const QSizeF& sizeTwips);

    // While one lives, a job a stopped queue took is not told on its own: the caller prints a
    // batch of jobs and tells the stopped queue once, at the batch's end.
    class BatchTellsStoppedQueue {
    public:
        BatchTellsStoppedQueue() { ++s_batches; }
        ~BatchTellsStoppedQueue() { --s_batches; }
        BatchTellsStoppedQueue(const BatchTellsStoppedQueue&) = delete;
        BatchTellsStoppedQueue& operator=(const BatchTellsStoppedQueue&) = delete;
    };

private:
    static inline int s_batches = 0;
    QString WritePdfFile(const PrintJob& job);
    QString SubmitToCups(const PrintJob& job);
    QString ShowPreview(const PrintJob& job);
};
