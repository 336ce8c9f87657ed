#pragma once
// One record of a database, or one row of a record's chain. Field lets are kept in the object
// until Speichern stores them; a record released with changes still pending stores them then,
// once (a failure goes to the log book). Zuruecksetzen drops them.
#include "platform/storage/DbRow.h"
#include "platform/storage/DbTypes.h"
#include "platform/storage/clsControl.h"

#include <QPair>
#include <QString>

#include <map>

class DbStorage;
class IObjektZiel;

class clsTLRecord : public std::enable_shared_from_this<clsTLRecord> {
public:
    // A record of db (row.Nr 0: a new record).
    clsTLRecord(clsTLDBPtr db, DbRow row);
    // A row of the chain in field kettenFeld of parent (rowId 0: a new row).
    clsTLRecord(clsTLDBPtr db, clsTLRecordPtr parent, long kettenFeld, long rowId, const QStringList& felder);
    ~clsTLRecord();
    clsTLRecord(const clsTLRecord&) = delete;
    clsTLRecord& operator=(const clsTLRecord&) = delete;

    // Field text n (1-based); a memo field gives its text.
    QString Feld(long n) const;
    void SetFeld(long n, const QString& text);
    // A value by name: the field with that name, else the extra field of that name.
    QString Wert(const QString& name) const;
    void SetWert(const QString& name, const QString& text);

    // Stores pending changes; a new record is appended. status is 0 afterwards. Raises TLError.
    void Speichern(long& status);
    void Speichern();
    // Drops pending changes (the argument is kept for callers; it changes nothing).
    void Zuruecksetzen(bool alles = false);
    bool Geaendert() const {
        return !m_pending.empty() || !m_pendingChains.empty() || (m_extrasLoaded && m_extras != m_extrasOrig);
    }
    // Reads the record again as it is stored now (after another object of this process saved
    // it); pending changes and the edit lock stay with this object.
    void Neuladen();

    clsTLDBPtr DatenBank() const { return m_db; }
    std::shared_ptr<clsControl> Maske() const;
    clsRecordSetPtr RecordSet() const;
    // 0 for a record not stored yet.
    long SatzNr() const { return m_chainFeld ? m_rowId : m_row.Nr; }
    long long Version() const { return m_row.Version; }
    bool ReadOnly() const;

    // True when field n has no memo text, no chain rows and no extra fields: it answers the
    // negation of "has entries".
    bool HatKeineEintraege(long n);
    // The rows of chain field n; nullptr when n is no chain field.
    clsRecordSetPtr Kette(long n);
    // Rows written to chain field n of a record not stored yet: kept here and stored with the
    // record, so that a record given up unsaved leaves no rows behind. nullptr when none.
    void KetteVormerken(long n, const QList<QStringList>& rows);
    const QList<QStringList>* VorgemerkteKette(long n) const;

    // Fills obj from the fields bound to the object name (parameter 7 "NAME:OBJECT.PROPERTY");
    // true when at least one field is bound to it.
    bool ObjektFuellen(const QString& objekt, IObjektZiel& obj, long mode = 0) const;
    // The text of the i-th field (1-based) bound to the object; empty when none.
    QString ObjektFeld(const QString& objekt, long i) const;

    // The deletion mark "(X)"; setting it is stored at once.
    bool Geloescht() const { return m_row.Geloescht; }
    void SetGeloescht(bool geloescht);

    // Edit lock, respected by every running instance; false when another holds it.
    bool Sperren(long modus = 1);
    void Freigeben();

    // The record's extra fields in their own order; the list may be changed in place.
    QList<QPair<QString, QString>>& Zusatzfelder();
    void ZusatzfeldSetzen(const QString& name, const QString& wert);

    // For the chain record set: the chain field and the parent record.
    long KettenFeld() const { return m_chainFeld; }
    clsTLRecordPtr ParentRecord() const { return m_parent; }

private:
    friend class clsRecordSet;
    friend class clsIndex;

    // A walk hands its records one after the other in the same object while the handlers leave
    // it free: nothing outside holds it and it carries nothing of its own (no pending change, no
    // lock, no chain).
    bool Frei() const;
    // Takes row in place of this free record's own; row gets the old one's buffers to read into.
    void ZeileTauschen(DbRow& row);

    DbStorage& Store() const;
    void LoadExtras() const;

    clsTLDBPtr m_db;
    DbRow m_row;
    std::map<long, QString> m_pending;
    std::map<long, QList<QStringList>> m_pendingChains;
    mutable bool m_extrasLoaded = false;
    mutable QList<QPair<QString, QString>> m_extras;
    mutable QList<QPair<QString, QString>> m_extrasOrig;
    bool m_locked = false;
    // Chain rows.
    clsTLRecordPtr m_parent;
    long m_chainFeld = 0;
    long m_rowId = 0;
    // A row of a parent not stored yet: its place (1-based) among the rows the parent keeps
    // until its own save; 0 while it has none.
    long m_vorgemerkt = 0;
};

// The name of the deletion mark as lists show it.
inline const QString& GeloeschtMarke() {
    static const QString m = QStringLiteral("(X)");
    return m;
}

// What the user is told when the edit lock of a record is refused: another window or program
// has it open for editing.
inline QString GesperrtMeldung() {
    return QStringLiteral("Dieser Datensatz wird gerade in einem anderen Fenster oder Programm bearbeitet. "
                          "Bitte versuchen Sie es später noch einmal.");
}
// The same for a lock the storage refused: its cause when it could not lock at all (a lock file
// this user may not write), else the message above.
QString GesperrtMeldung(const DbStorage& storage);
inline QString GesperrtTitel() { return QStringLiteral("Datensatz gesperrt"); }
