#pragma once
// An open database and its record cursor. Each object has its own current index, current record
// (with a field buffer for Feld, Memo, Anfuegen and Aktualisieren) and ReadOnly state; the
// storage underneath is shared by all objects of this process open on the same database, so
// RecordChange reaches every one of them.
#include "platform/storage/DbRow.h"
#include "platform/storage/DbTypes.h"
#include "platform/storage/IRecordChangeListener.h"
#include "platform/storage/clsControl.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class DbStorage;
class clsZusatzfelder;

class clsTLDB : public QObject, public IRecordChangeListener, public std::enable_shared_from_this<clsTLDB> {
    Q_OBJECT
public:
    static clsTLDBPtr Create();
    ~clsTLDB() override;

    // Opens the database at pfad (without ".DBD"; the folder and Control.tld are found without
    // regard to case). Creates the data file when only Control.tld is there. 0 when opened, else
    // an error number (53 definition missing, 75 access denied, 5 malformed definition).
    long Oeffnen(const QString& pfad, bool readOnly = false, long reserved = 0);
    // False before Oeffnen succeeded and after the program end closed the databases.
    bool IsOpen() const;
    // Description of the last failed Oeffnen.
    QString OeffnenFehler() const { return m_openError; }

    QString Pfad() const { return m_pfad; }
    clsControlPtr Maske() const { return m_maske; }
    bool ReadOnly() const;

    // Current index: 1.. in the definition's order, 0 = record order.
    long Index() const { return m_index; }
    void SetIndex(long index);
    // First key field of the current index (0 in record order).
    long IndexFeld() const;
    long IndexVonFeld(long feld) const { return m_maske ? m_maske->IndexVonFeld(feld) : 0; }
    // First key field of index (1..); 0 for record order or no such index.
    long IndexFeldNr(long index) const { return m_maske ? m_maske->IndexDef(index, 1) : 0; }

    long Anzahl();
    // Record n, or nullptr when there is none.
    clsTLRecordPtr Record(long n, long reserved = 0);
    // Makes record n current; false when there is none.
    bool SatzLesen(long n, long reserved = 0);
    long AktuellerSatz() const { return m_row.Nr; }
    long SatzNr() const { return m_row.Nr; }
    // A new, unsaved record; nullptr once MaxSaetze records exist or when read-only.
    clsTLRecordPtr NeuerRecord();
    clsRecordSetPtr RecordSet();

    // Positions on the nearest record at or after key in the current index ("#n": record n).
    bool Suchen(const QString& key);

    // The current record's buffer.
    QString Feld(long i) const;
    void SetFeld(long i, const QString& text);
    // Memo n is the n-th memo field; setting it on a stored current record stores it at once.
    QString Memo(long n) const;
    void SetMemo(long n, const QString& text);
    // Clears the buffer (no current record).
    void Leeren();
    // Appends the buffer as a new record, which becomes current.
    bool Anfuegen();
    // Writes the buffer back to the current record.
    bool Aktualisieren();

    // The deletion mark "(X)" of record n.
    bool Loeschen(long n);
    bool Reaktivieren(long n);
    // Removes flagged records for good and closes the gaps; false while another process has the
    // database open, and false with grund set when something else stopped it (a full disk).
    bool Entfernen(QString* grund = nullptr);
    // Rebuilds index (-1 all); false while another process has the database open, and false
    // with grund set when something else stopped it.
    bool Reorganisieren(long index = -1, QString* grund = nullptr);
    bool MemoKettenPacken();

    // Display layout file (".viw") from the database folder: one width per field.
    void LeseViw(const QString& name, bool& ok, QString* fehler = nullptr);
    long AnzeigeBreite(long col) const;
    long SpaltenBreite(long col) const { return AnzeigeBreite(col); }
    QString SpaltenTitel(long col) const;

    // Chains: KettenNr selects the chain of a field (answers its number among the chain fields,
    // 0 when the field is none); KettenTitel and KettenBreiten describe its columns; KetteLesen
    // reads the rows of chain kettenNr of the current record.
    long KettenNr(long feld);
    QStringList KettenTitel() const;
    QList<long> KettenBreiten() const;
    bool KetteLesen(long kettenNr, TextTable& rows, long& count);
    // Field number of chain kettenNr; 0 when none.
    long KettenFeldVonNr(long kettenNr) const;

    std::shared_ptr<clsZusatzfelder> ZusatzfeldListe();
    // Texts are kept in Unicode, so the conversion to the ANSI set is never needed.
    bool Ansi() const { return true; }

    // A transaction the caller sees: multi-step writes are stored together or not at all.
    void BeginTrans();
    void CommitTrans();
    void Rollback();

    DbStorage& Storage() const { return *m_store; }
    std::shared_ptr<DbStorage> StoragePtr() const { return m_store; }

    void OnRecordChange(long satzNr) override;

Q_SIGNALS:
    void RecordChange(long SatzNr);

private:
    clsTLDB() = default;
    // Makes row the current record; row gets the previous one's buffers to read into.
    void LoadCurrent(DbRow& row);
    // The field buffer, made from the current record when first needed.
    QStringList& Puffer();
    long MemoFeld(long n) const;

    std::shared_ptr<DbStorage> m_store;
    clsControlPtr m_maske;
    QString m_pfad;
    QString m_openError;
    bool m_readOnly = false;
    long m_index = 0;
    DbRow m_row;
    // The rows a seek or read reads into; kept so that its buffers are reused.
    DbRow m_gelesen;
    QStringList m_buffer;
    // True while m_buffer is not yet made from m_row: a seek converts no field nobody asks for.
    bool m_bufferAusRow = false;
    std::vector<long> m_viw;
    bool m_hasViw = false;
    long m_kette = 0;
};

// Names of the extra fields used in a database, numbered from 1.
class clsZusatzfelder {
public:
    explicit clsZusatzfelder(QStringList names) : m_names(std::move(names)) {}
    long Anzahl() const { return static_cast<long>(m_names.size()); }
    // Column 1 is the name.
    QString Eintrag(long i, long spalte = 1) const { return spalte == 1 ? m_names.value(i - 1) : QString(); }

private:
    QStringList m_names;
};
