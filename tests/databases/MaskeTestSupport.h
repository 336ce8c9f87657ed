#pragma once
// Small real databases for the record mask tests of the database windows: a definition text
// written as the runtime reads it and records stored through the runtime.
#include "platform/base/Cp1252.h"
#include "platform/base/TLPath.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"
#include "support/TestDb.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace MaskeTest {

// One field line of a definition text.
struct Feld {
    Feld(QString c, long t = 1, QString p = QString(), long f = 0)
        : caption(std::move(c)), typ(t), params(std::move(p)), flags(f) {}
    QString caption;
    long typ = 1;        // 1 text, 4 number, 22 memo, 38 chain
    QString params;      // "@7NAME:ADRESSE.NAME1" and the like, after the caption's help text
    long flags = 0;      // 2 on a chain: its rows are records, shown in a grid
};

// A database <folder>/<name>.DBD with the given fields, index lines (three key fields each)
// and records (field texts from 1); its path without ".DBD".
inline QString MakeDb(const QString& name, const QList<Feld>& felder, const QList<std::array<long, 3>>& indexe,
                      const QList<QStringList>& records, const QString& folder = QStringLiteral("daten")) {
    QList<TldField> zeilen;
    for (const Feld& f : felder) zeilen << TestDb::Field(zeilen.size() + 1, f.caption + QStringLiteral("@@") + f.params, f.typ, f.flags);
    return TestDb::MakeDb(TestEnv::Folder(folder), name, TestDb::Definition(zeilen, indexe), records);
}

// n text fields captioned "Feld 1" .. "Feld n".
inline QList<Feld> TextFelder(int n) {
    QList<Feld> out;
    for (int i = 1; i <= n; ++i) out << Feld{QStringLiteral("Feld %1").arg(i)};
    return out;
}

using TestDb::Open;

}  // namespace MaskeTest
