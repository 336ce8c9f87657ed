#pragma once
// The list print of a database window: the whole database as a list in the grid window's index
// order (Listendruck: the print dialog, the display layout, one line per record), and the
// selected-records list, whose rows the list print wizard hands in one at a time
// (Listendruck_Selektierte) between Auslegen and Beenden. A page has the header (title, date,
// page, for selected records their count), the frame and the column captions; the amount columns
// of selected records are totalled at each page's foot, and memo texts may follow their lines.
// The run holds the job and the layout while one print runs.
#include "databases/ListenLayout.h"
#include "platform/base/Dezimal.h"
#include "platform/storage/DbTypes.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class Druck;

class ListendruckLauf : public QObject {
public:
    // What the list print needs from the database window that starts it.
    class Fenster {
    public:
        virtual ~Fenster() = default;
        // The window's database; null when none is open.
        virtual clsTLDBPtr Datenbank() const = 0;
        // The window's caption: the title in each page's header.
        virtual QString Listentitel() const = 0;
        // The database's name as the window knows it: it chooses where memo texts come from.
        virtual QString DatenbankName() const = 0;
        // Whether a display layout file governs the columns, and its widths by field number
        // (element 0 unused).
        virtual bool LayoutAktiv() const = 0;
        virtual const std::vector<long>& LayoutBreiten() const = 0;
        // Checks and reads the window's display layout file as the whole-database print's start
        // does; false when no file was read. abgebrochen: the user cancelled the reading.
        virtual bool LayoutLaden(bool& abgebrochen) = 0;
        // The grid window's index, whose order the whole-database print follows; null when the
        // grid window is closed.
        virtual clsIndexPtr GridIndex() const = 0;
    };

    // The settings of the next print: the print dialog sets them for the whole database, the
    // list print wizard for the selected records.
    struct Vorgaben {
        long Kopien = 0;         // the copies, the low byte of the job's option word
        long DuplexBit = 0;      // 512: duplex
        bool Vorschau = false;   // the selected-records print goes to the preview
        bool MemoDruck = false;  // memo texts are printed below the lines
        long MemoNr = 0;         // the wizard's memo entry: entry n is memo n - 1, entry 1 none
    };

    // eigner: the window's controller, the run's parent; its close waits for a running print
    // and stops it between lines.
    ListendruckLauf(Fenster& fenster, QObject* eigner);
    ~ListendruckLauf() override;

    Vorgaben& Einstellungen() { return mVorgaben; }
    // The printer of list and sums prints, kept while the program runs.
    static QString& Drucker();

    // The whole database as a list: asks the print dialog, reads the layout file and prints the
    // grid index's records; a cancel, a missing layout file or a stop prints nothing.
    void Listendruck();

    // The selected-records print, step by step as the list print wizard's Finish runs it.
    // Lays out the page by the database and the layout file, from page 0.
    void Auslegen();
    // The last field the layout takes (below 1: no columns).
    long LetzteSpalte() const { return mSpaltenAnzahl; }
    // Empties the column totals for a print of anzahl rows, the count the header shows.
    void Beginnen(long anzahl);
    // One row: Nummer counts from 1, the first opens the job on Drucker(). Satz holds the row's
    // field texts (stored form), the element after the last field its record number; amount
    // cells are written back into it.
    void Listendruck_Selektierte(long Nummer, std::vector<QString>& Satz);
    // The final totals under their columns.
    void Summen();
    // Ends the job: it goes to the printer (or the preview). Without a job nothing happens.
    void Beenden();
    // Drops the job, printed or not.
    void Verwerfen();
    // The job under way; null when none is.
    Druck* Job() const { return mListenDruck.get(); }

    // Draws a frame on the running list print: rows at LPI lines and columns at CPI characters
    // per inch, horizontal rules at the rows of Waagerecht, vertical rules from the triples
    // (from row, to row, column) of Senkrecht.
    void RahmenNeu(long Zeile1, long Spalte1, long Zeile2, long SPALTE2, const QString& Waagerecht,
                   const QString& Senkrecht, long CPI, long LPI);

private:
    friend class TLDatenbankenListenPruefung;  // the list tests' view of the state
    // The module name the run's procedures report their errors under: the window's.
    static inline const QString kModul = QStringLiteral("TLDatenbanken");

    std::vector<ListenLayout::Feld> ListenFelder() const;
    void ListenLayoutBerechnen();
    std::vector<long> ListenViw() const;
    long ListenSpaltenBreite(long Spalte) const;
    // The index scan's events of the whole-database print.
    void mIndex_ActionStart(QVariant& Zusatz);
    void mIndex_Action(const clsTLRecordPtr& Record, QVariant& Zusatz);
    // The page header.
    void Listenkopf();
    // The running totals of the amount columns under their columns.
    void Endsumme();
    // The cells of one selected row.
    void ListenZeileSelektiert(std::vector<QString>& Satz);
    // A memo text of a selected row below its line, and the page change of the selected-records
    // print (totals at the foot, next page's header).
    QString ListenMemoText(long MemoZaehler, const std::vector<QString>& Satz);
    void ListenMemoDrucken(const QString& Text);
    void ListenSeitenwechsel();

    // The cells of a line as the layout computed them at the print's start, each with its field
    // and widths: the lines walk them instead of laying out the columns once per record.
    struct ListenZelle {
        ListenLayout::Zelle zelle;
        ListenLayout::Feld feld;
        long breite = -1;        // the width the layout file gives the field; -1 without one
        long spaltenBreite = 0;  // the field's display width in the database
    };

    Fenster& m_fenster;
    QObject* m_eigner;
    Vorgaben mVorgaben;
    std::unique_ptr<Druck> mListenDruck;  // the job
    clsIndexPtr mIndex;                   // the index scanned by the whole-database print
    // The layout: width, the last field taken, orientation, pitch code.
    long mZeilenBreite = 0, mSpaltenAnzahl = 0, mAusrichtung = 0, mSchriftStil = 0;
    long mDruckZeile = 0, mSeite = 0, mSatzZaehler = 0;
    bool mVorschau = false;  // the whole-database print goes to the preview
    long mListenAnzahl = 0;  // the rows of the selected-records print (header count)
    std::vector<ListenLayout::Feld> mListenFelder;
    std::vector<ListenZelle> mListenZellen;
    bool mListeSelektierte = false;       // the running print is of selected records (header count)
    std::vector<Dezimal> mSpaltenSummen;  // running totals per column, 0 .. mSpaltenAnzahl
};
