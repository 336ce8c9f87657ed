#pragma once
// The mask of a database: its field descriptors in field order, the maximum number of records
// and the index definition, as read from the definition text.
#include "platform/storage/ControlTld.h"
#include "platform/storage/TLIO.h"

#include <QList>
#include <QString>

#include <memory>

class clsMasken;

class clsControl {
public:
    clsControl(const TldDefinition& def, QString folder, QString name);

    long Count() const { return static_cast<long>(m_items.size()); }
    // Descriptor i, 1..Count; nullptr outside.
    TLIOPtr Item(long i) const;
    // The descriptors 1..Count in field order (the same objects).
    QList<TLIOPtr> Felder() const { return m_items; }
    long MaxSaetze() const { return m_def.MaxSaetze; }
    long IndexAnzahl() const { return static_cast<long>(m_def.Indexe.size()); }
    // Key field of part (1..3) of index (1..IndexAnzahl); 0 = none.
    long IndexDef(long index, long part) const;
    // The index whose first key field is feld; 0 when none.
    long IndexVonFeld(long feld) const;
    // Field number of a field name (case ignored); 0 when none.
    long FeldNr(const QString& name) const;
    // How many fields are bound to the object (case ignored); -1 when none.
    long ObjektFelder(const QString& objekt) const;
    // The database folder (".DBD") holding the definition text.
    QString Pfad() const { return m_folder; }
    // The mask's name (file name of its definition without extension) and its title (the
    // database name).
    QString Name() const { return m_name; }
    QString Titel() const;
    // Alternative masks: the further definition texts in the database folder.
    std::shared_ptr<clsMasken> Masken(QStringList* fehler = nullptr) const;

    const TldDefinition& Definition() const { return m_def; }

private:
    TldDefinition m_def;
    QString m_folder;
    QString m_name;
    QList<TLIOPtr> m_items;
};

using clsControlPtr = std::shared_ptr<clsControl>;

class clsMasken {
public:
    long Count() const { return static_cast<long>(m_names.size()); }
    QString Name(long i) const { return m_names.value(i - 1); }
    clsControlPtr Item(long i) const { return i >= 1 && i <= Count() ? m_items[i - 1] : nullptr; }
    void Add(const QString& name, clsControlPtr mask) {
        m_names << name;
        m_items << std::move(mask);
    }

private:
    QStringList m_names;
    QList<clsControlPtr> m_items;
};
