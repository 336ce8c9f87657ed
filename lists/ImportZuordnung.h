#pragma once
// Which column of an import's source feeds which field of the target, and the form its value is
// stored in: planned once per run (Planen), then each source row is made into the fields of one
// target record (Umsetzen). Every value goes through its field's form: a date lands with its full
// year ("15.03.1945" and "1945-03-15" both store "15031945"), a number from a file is read the
// German way ("1.234,56" stores "1234.56"), a text takes the field's case rule and must fit its
// length; from a database the values come in the stored form of their own field. What cannot be
// taken as it is meant, or no database stores as it is, refuses the row; nothing else is stored
// in its place.
#include "platform/storage/Feldform.h"
#include "platform/storage/clsControl.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class ImportZuordnung {
public:
    // Plans the run into the target whose definition is ziel. zuweisung gives each source column
    // its entry in page 2's list of target fields (below 2: none), zielNr each entry's field
    // number. From a database (ausDatenbank), quelle is its definition and quellNr the source
    // field of each column. False when an entry names a field the target lacks: fehlend is its
    // number.
    bool Planen(const clsControlPtr& ziel, const QList<long>& zuweisung, const QList<long>& zielNr, bool ausDatenbank,
                const clsControlPtr& quelle, const QList<long>& quellNr, long& fehlend);
    // No column is assigned: a row stores no record.
    bool Leer() const { return m_plan.empty(); }
    // The source row werte as the fields of a target record (as many as the target has, the
    // unassigned ones empty); false when a value refuses the row, with its field and the reason
    // in fehler.
    bool Umsetzen(const QStringList& werte, QStringList& felder, QString& fehler) const;

private:
    // An assigned column as the run stores it: its place in a source row, the target field, the
    // target field's form (none for a field the definition cannot describe: the value is taken
    // as it is) and, from a database, the form of the source field.
    struct Spalte {
        qsizetype quelle = 0;
        long feld = 0;
        std::optional<Feldform> form;
        std::optional<Feldform> herkunft;
    };
    // The value as the column's target field stores it; false when it cannot be taken, with the
    // reason in fehler.
    bool Zielform(const Spalte& spalte, const QString& wert, QString& stored, QString& fehler) const;
    // The field's caption as a refusal names it.
    QString Feldname(long feld) const;

    clsControlPtr m_maske;
    long m_feldzahl = 0;
    std::vector<Spalte> m_plan;  // in source order
};
