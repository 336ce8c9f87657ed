#pragma once
// Small real databases for tests: a folder "<folder>/<name>.DBD" whose Control.tld is written as
// the runtime reads it, and records stored through the runtime. Every function answers or takes
// the database path without ".DBD".
#include "platform/base/Cp1252.h"
#include "platform/storage/ControlTld.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "support/TestFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <array>

namespace TestDb {

// Definition lines as a Control.tld text: CP1252, each line ended by CR LF.
inline QByteArray Lines(const QStringList& lines) {
    return Cp1252::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Writes control as "<folder>/<name>.DBD/Control.tld" without opening the database, so that a
// test may hand the runtime a broken or unusual definition.
inline QString WriteDefinition(const QString& folder, const QString& name, const QByteArray& control) {
    TestFiles::WriteBytes(folder + QLatin1Char('/') + name + QStringLiteral(".DBD/Control.tld"), control);
    return folder + QLatin1Char('/') + name;
}

// The definition lines written as by WriteDefinition.
inline QString WriteDefinition(const QString& folder, const QString& name, const QStringList& lines) {
    return WriteDefinition(folder, name, Lines(lines));
}

// The database at path, opened (which must succeed).
inline clsTLDBPtr Open(const QString& path, bool readOnly = false) {
    clsTLDBPtr db = clsTLDB::Create();
    EXPECT_EQ(db->Oeffnen(path, readOnly), 0) << path.toStdString();
    return db;
}

// Opens the database at path (which must succeed) and stores the records, field texts from
// field 1.
inline void Store(const QString& path, const QList<QStringList>& records) {
    clsTLDBPtr db = clsTLDB::Create();
    EXPECT_EQ(db->Oeffnen(path), 0) << path.toStdString() << ": " << db->OeffnenFehler().toStdString();
    for (const QStringList& rec : records) {
        clsTLRecordPtr r = db->NeuerRecord();
        for (int i = 0; i < rec.size(); ++i) r->SetFeld(i + 1, rec.at(i));
        r->Speichern();
    }
}

// A database of the definition text control, opened once and filled with the records.
inline QString MakeDbFromText(const QString& folder, const QString& name, const QByteArray& control,
                              const QList<QStringList>& records) {
    const QString path = WriteDefinition(folder, name, control);
    Store(path, records);
    return path;
}

// A database of the definition def, opened once and filled with the records.
inline QString MakeDb(const QString& folder, const QString& name, const TldDefinition& def, const QList<QStringList>& records) {
    return MakeDbFromText(folder, name, ControlTld::Write(def), records);
}

// A field line as the builders below lay it out: row zeile, column 2, length 30, type typ and
// flags; caption is the quoted text (it may carry "@" help text and parameters).
inline TldField Field(long zeile, const QString& caption, long typ = 1, long flags = 0) {
    TldField f;
    f.Flags = flags;
    f.Zeile = zeile;
    f.Spalte = 2;
    f.Laenge = 30;
    f.Typ = typ;
    ControlTld::SplitItems(caption, f);
    return f;
}

// A definition of the fields, the given indexes (key field numbers) and maximum number of records.
inline TldDefinition Definition(const QList<TldField>& felder, const QList<std::array<long, 3>>& indexe,
                                long maxSaetze = 2147483647) {
    TldDefinition def;
    def.Felder = felder;
    def.MaxSaetze = maxSaetze;
    for (const auto& ix : indexe) {
        TldIndex t;
        t.Felder = ix;
        def.Indexe << t;
    }
    return def;
}

// A database with fields of the given captions (a caption may carry "@" parameters; row i + 1,
// column 2, length 30, type typen[i] or text), the given indexes (key field numbers) and records.
inline QString MakeDb(const QString& folder, const QString& name, const QStringList& captions,
                      const QList<std::array<long, 3>>& indexe = {{1, 0, 0}}, const QList<QStringList>& records = {},
                      long maxSaetze = 2147483647, const QList<long>& typen = {}) {
    QList<TldField> felder;
    for (int i = 0; i < captions.size(); ++i) felder << Field(i + 1, captions.at(i), i < typen.size() ? typen.at(i) : 1);
    return MakeDb(folder, name, Definition(felder, indexe, maxSaetze), records);
}

}  // namespace TestDb
