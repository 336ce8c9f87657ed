#pragma once
// Tables of texts written into a new spreadsheet workbook (".xlsx"). The cells are kept in the
// object and the whole workbook is written at Save, so Save can be repeated; releasing the object
// writes nothing. Each cell text may carry a type code in front: "N" and one digit d (a number
// with d decimals, format "#,##0." and d zeros, or "0"; an "N" without its digit goes to the
// error reporter), "D" (a date, in the built-in short date format 14, "m/d/yyyy" in US English and
// the reader's own date form elsewhere; a date before 1900, where date serials do not
// reach, and any text that is no date stay text), any other character (text, line ends made
// LF). A text cell is never read as a formula.
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

class clsExcelHelper {
public:
    enum eDatenPosition { dtnVertikal = 0, dtnHorizontal = 1 };

    // Workbooks are written by the program itself: always true, no message.
    bool FoundExcelApplication(bool mitMeldung = false);
    // Remembers the file name and starts a workbook with one free sheet.
    bool CreateNewWorkbook(const QString& datei);
    // A sheet named after blattName (the first call takes the workbook's free sheet, later ones
    // add a sheet after the last), filled with inhalt from row 1, column 1; its number (1-based),
    // 0 when no sheet could be provided or named.
    long AddSheet(const QString& blattName, const QStringList& inhalt, bool arrayMitFormatierung = false,
                  eDatenPosition datenPositionierung = dtnVertikal);
    // One row of cells (row index 1) or a table of rows (row and column indices from 0) into
    // sheet sheetNumber; a row or column computing to 0 goes to 1 and shifts the rest of the call
    // by one. False when there is no such sheet.
    bool AddToSheet(long sheetNumber, const QStringList& inhalt, long startZeile = 0, long startSpalte = 0,
                    bool arrayMitFormatierung = false, eDatenPosition datenPositionierung = dtnVertikal);
    bool AddToSheet(long sheetNumber, const QList<QStringList>& zeilen, long startZeile = 0, long startSpalte = 0,
                    bool arrayMitFormatierung = false, eDatenPosition datenPositionierung = dtnVertikal);
    // Writes the workbook under the file name (beside it first, then renamed into place, so a
    // failure leaves an earlier file as it was), with the mode of the file it replaces or that
    // of a new file; a write-protected file is not replaced. False without a file name or when
    // writing failed (LastError then tells why).
    bool Save();
    QString LastError() const { return m_error; }

    // The sheets' names in order.
    QStringList SheetNames() const;

private:
    enum class Art { Text, Zahl, Datum };
    struct Zelle {
        Art art = Art::Text;
        QString text;
        double zahl = 0;
        QString format;
    };
    struct Blatt {
        QString name;
        std::map<long, std::map<long, Zelle>> zeilen;
    };
    bool SetName(Blatt& blatt, const QString& name) const;
    void AddToSheetEintrag(long sheetNumber, long startZeile, long startSpalte, bool mitFormatierung);
    // One cell; false when the error reporter's answer leaves AddToSheet.
    bool ZelleSchreiben(Blatt& blatt, long zeile, long spalte, const QString& element, bool mitFormatierung);
    void Schreibe(Blatt& blatt, long zeile, long spalte, const QString& element, bool mitFormatierung);
    bool WriteTo(const QString& path);

    QString m_datei;
    std::vector<Blatt> m_blaetter;
    bool m_ersterFrei = false;
    QString m_error;
};
