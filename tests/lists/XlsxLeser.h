/*
 * Unpacks the whole workbook into memory as a map from entry name to bytes, then parses the parts
 * from that map. Shared strings and styles come before the sheets, because a cell holds only
 * indexes into them. A file that cannot be opened gives an empty map and so a result with ok
 * false. Nothing is kept between calls, so each one reads the file as it is then on disk.
 */
#pragma once
// Reads back what a workbook file holds, from outside the program's writer: the zip entries
// through libarchive, the XML parts with QXmlStreamReader. Cells by reference ("A1"): the shown
// text (shared or inline string, or the number as stored), whether it is a number, whether it
// holds a formula, and its number format code.
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <archive.h>
#include <archive_entry.h>

struct XlsxZelle {
    QString wert;
    bool zahl = false;
    bool formel = false;
    QString format = QStringLiteral("General");
};

struct XlsxMappe {
    // Says only that xl/workbook.xml was found, not that the parts parsed without error.
    bool ok = false;
    QStringList blaetter;
    // Same order and length as blaetter; a sheet whose part is missing has an empty map.
    QList<QMap<QString, XlsxZelle>> zellen;  // per sheet
};

inline QMap<QString, QByteArray> XlsxEintraege(const QString& path) {
    QMap<QString, QByteArray> out;
    archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    if (archive_read_open_filename(a, QFile::encodeName(path).constData(), 10240) == ARCHIVE_OK) {
        archive_entry* e = nullptr;
        // Ends at the last entry and on a read error alike; entries read until then are kept.
        while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
            QByteArray data;
            char buf[8192];
            la_ssize_t n;
            while ((n = archive_read_data(a, buf, sizeof buf)) > 0) data.append(buf, n);
            out.insert(QString::fromUtf8(archive_entry_pathname(e)), data);
        }
    }
    archive_read_free(a);
    return out;
}

inline XlsxMappe XlsxLesen(const QString& path) {
    XlsxMappe m;
    const auto teile = XlsxEintraege(path);
    if (!teile.contains(QStringLiteral("xl/workbook.xml"))) return m;
    m.ok = true;
    QStringList shared;
    {
        QXmlStreamReader x(teile.value(QStringLiteral("xl/sharedStrings.xml")));
        QString cur;
        bool in = false;
        while (!x.atEnd()) {
            x.readNext();
            // A string may be split into several t runs, which are joined: "Ab" and "c" give
            // "Abc". An empty si is appended too, or later indexes would shift.
            if (x.isStartElement() && x.name() == u"si") { cur.clear(); in = true; }
            else if (x.isStartElement() && x.name() == u"t" && in) cur += x.readElementText();
            else if (x.isEndElement() && x.name() == u"si") { shared << cur; in = false; }
        }
    }
    QMap<int, QString> numFmts = {{0, "General"}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}, {14, "m/d/yy"}};
    QList<int> xfs;
    {
        QXmlStreamReader x(teile.value(QStringLiteral("xl/styles.xml")));
        bool cellXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"numFmt")
                numFmts.insert(x.attributes().value("numFmtId").toInt(), x.attributes().value("formatCode").toString());
            if (x.isStartElement() && x.name() == u"cellXfs") cellXfs = true;
            if (x.isEndElement() && x.name() == u"cellXfs") cellXfs = false;
            // xf elements also occur in cellStyleXfs, but a cell's s attribute counts those in
            // cellXfs alone.
            if (cellXfs && x.isStartElement() && x.name() == u"xf") xfs << x.attributes().value("numFmtId").toInt();
        }
    }
    QXmlStreamReader wb(teile.value(QStringLiteral("xl/workbook.xml")));
    while (!wb.atEnd()) {
        wb.readNext();
        if (wb.isStartElement() && wb.name() == u"sheet") m.blaetter << wb.attributes().value("name").toString();
    }
    // Sheet parts are found by position: the second name listed is read from sheet2.xml.
    for (int i = 1; i <= m.blaetter.size(); ++i) {
        QMap<QString, XlsxZelle> cells;
        QXmlStreamReader x(teile.value(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i)));
        QString ref, typ;
        XlsxZelle z;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"c") {
                ref = x.attributes().value("r").toString();
                typ = x.attributes().value("t").toString();
                z = XlsxZelle{};
                // With s="2" and xfs {0, 0, 4} the format is id 4, "#,##0.00". A missing s counts
                // as 0; an id not in numFmts gives "?".
                z.format = numFmts.value(xfs.value(x.attributes().value("s").toInt()), QStringLiteral("?"));
                z.zahl = typ.isEmpty();
            } else if (x.isStartElement() && x.name() == u"f") {
                z.formel = true;
            } else if (x.isStartElement() && x.name() == u"v") {
                const QString v = x.readElementText();
                z.wert = typ == u"s" ? shared.value(v.toInt()) : v;
            } else if (x.isStartElement() && x.name() == u"t") {
                z.wert += x.readElementText();
            } else if (x.isEndElement() && x.name() == u"c") {
                // A cell with a style but no value has no type either and would otherwise pass as
                // a number.
                if (z.wert.isEmpty()) z.zahl = false;
                cells.insert(ref, z);
            }
        }
        m.zellen << cells;
    }
    return m;
}
