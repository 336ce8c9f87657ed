#pragma once
// The CSV file of an import read as rows of fields. Page 2 needs the header line only: KopfLesen
// reads the file's head, cut after its last whole line, decodes it (CsvDatei::Decode: UTF-8 line
// by line, else CP1252, a byte-order mark dropped) and looks its lines through for the places that
// break the form. The run reads the whole file the same way (Oeffnen) and hands its rows behind
// the header line (Next). Both reads run off the GUI thread (ChosenFile: a named pipe or a hung
// mount is refused, never waited for). Telling the findings and asking the user is the caller's.
#include "lists/CsvDatei.h"
#include "platform/widgets/ChosenFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class CsvImportLeser {
public:
    // The head of a CSV file read for page 2: its header line and a first look at the data.
    static constexpr qint64 kKopfBytes = 256 << 10;

    // Reads the head of the file at pfad (the whole file when its header line is longer than
    // kKopfBytes); Ok, or why it could not be read.
    ChosenFile::Result KopfLesen(const QString& pfad);
    // The columns of the head's header line; empty when the head has no first line or that line
    // holds nothing but semicolons.
    const QStringList& Spalten() const { return m_spalten; }
    // The places where the head breaks the form, and the last line they count up to: a quoted
    // field may run over the cut, so the head's last lines are looked at with the whole file.
    const QList<CsvDatei::Befund>& KopfBefunde() const { return m_kopfBefunde; }
    qsizetype KopfGeprueftBis() const;

    // Reads and decodes the whole file at pfad for the run; Ok, Cancelled (the program's end
    // came), or why it could not be read.
    ChosenFile::Result Oeffnen(const QString& pfad);
    // After Oeffnen: the file has a header line, and its columns are spalten.
    bool KopfIst(const QStringList& spalten) const;
    // After Oeffnen: the places where the whole file breaks the form (taken once), and the line
    // up to which KopfLesen looked them through: none when the file was changed since (what it
    // read is no longer the file's beginning), all when the head was and is the whole file.
    QList<CsvDatei::Befund> BefundeNehmen();
    qsizetype GeprueftBis() const { return m_geprueftBis; }

    // The next row's fields; false at the end of the file. Line ends are CR LF, LF or CR.
    bool Next(QStringList& werte) { return m_csv->Next(werte); }
    // The row read last was empty or held nothing but semicolons.
    bool Leer() const { return m_csv->Leer(); }
    // The line of the file (from 1) on which the row read last begins.
    qsizetype Zeile() const { return m_csv->Zeile(); }
    // Lets go of the whole file's text; the head stays.
    void Schliessen();

private:
    QStringList m_spalten;
    QList<CsvDatei::Befund> m_kopfBefunde;
    qsizetype m_gepruefteZeilen = 0;  // the head's lines looked through for good
    QByteArray m_kopf;                // the bytes KopfLesen read
    bool m_kopfGanz = false;          // m_kopf was the whole file
    // The whole file: its rows placed behind the header line.
    std::unique_ptr<CsvDatei> m_csv;
    bool m_kopfDa = false;
    QStringList m_kopfZeile;
    QList<CsvDatei::Befund> m_befunde;
    qsizetype m_geprueftBis = 0;
};
