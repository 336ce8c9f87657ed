#pragma once
// The runtime's file dialogs, shown through the dialog driver. A filter is either a pattern
// list ("*.csv;*.txt") or description and pattern separated by NUL ("CSV\0*.csv"), pairs
// repeated; an empty filter offers all files.
#include <QString>
#include <QStringList>

class QWidget;

class clsFileDialog {
public:
    // Files chosen go into files from index 0; returns their number (0 = cancelled).
    // flags: 0x200 allows several files; other values are accepted for callers.
    long OpenDialog(QStringList& files, const QString& title, const QString& fileName,
                    const QString& filter, const QString& defaultExt, const QString& startFolder,
                    long flags = 0, QWidget* owner = nullptr);
    // The chosen file name (with defaultExt added when it has none); empty when cancelled.
    QString SaveDialog(const QString& title, const QString& fileName, const QString& filter,
                       const QString& defaultExt, const QString& startFolder, long flags = 0,
                       QWidget* owner = nullptr);

    // Turns the runtime's filter into the dialog driver's filter text (pure).
    static QString ToQtFilter(const QString& filter);
};

clsFileDialog& FileDialog();
