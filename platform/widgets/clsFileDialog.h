#pragma once
// The runtime's file dialogs, shown through the dialog driver. A filter is a pattern list
// ("*.csv;*.txt"), a description with its patterns ("CSV (*.csv)"), or descriptions and pattern
// lists separated by NUL ("CSV\0*.csv\0Alle Dateien (*.*)\0*.*"); "*.*" stands for every file
// and an empty filter offers all files. A file name with wildcards ("*.csv") is a filter (used
// when no other is given), not a name; a file name with a folder starts the dialog there.
#include <QString>
#include <QStringList>

class QWidget;

class clsFileDialog {
public:
    // Flags of the system's file dialog that have an effect here; all others are accepted.
    static constexpr long OverwritePrompt = 0x2;     // the save dialog asks before replacing a file
    static constexpr long AllowMultiSelect = 0x200;  // the open dialog takes several files

    // Files chosen go into files from index 0; returns their number (0 = cancelled).
    long OpenDialog(QStringList& files, const QString& title, const QString& fileName,
                    const QString& filter, const QString& defaultExt, const QString& startFolder,
                    long flags = 0, QWidget* owner = nullptr);
    // The chosen file name (with defaultExt added when it has none); empty when cancelled.
    // Without OverwritePrompt an existing file is taken without a question.
    QString SaveDialog(const QString& title, const QString& fileName, const QString& filter,
                       const QString& defaultExt, const QString& startFolder, long flags = 0,
                       QWidget* owner = nullptr);

    // Turns the runtime's filter into the dialog driver's filter text (pure).
    static QString ToQtFilter(const QString& filter);
};

clsFileDialog& FileDialog();
