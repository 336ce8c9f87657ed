/*
 * Builds an .xlsx workbook in memory and writes it to disk with libxlsxwriter. CreateNewWorkbook
 * starts a fresh list of sheets, AddSheet names and fills a sheet, and AddToSheet puts further
 * cells into a sheet by its 1-based number. A cell passes through ZelleSchreiben to Schreibe,
 * which splits off the type code and stores kind, value and format. Save lets WriteTo produce the
 * file in a temporary folder and then replaces the target. CreateNewWorkbook has to come first:
 * without it AddSheet returns 0 and Save has no file name.
 */
#include "lists/clsExcelHelper.h"
#include "platform/base/FileReplace.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "platform/base/FixedNumberLocale.h"
#include "platform/base/TLError.h"
#include "platform/base/clsDates.h"
#include "platform/widgets/clsCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace {
// Sheet names the workbook format takes: at most 31 characters, none of []:*?/\, no apostrophe
// at either end, unique without regard to case. A name refused as a duplicate gets " (n)"; the
// numbering stops here.
constexpr int kNameLength = 31;
constexpr int kMaxNumbering = 9999;
// The short date of the user's locale (the workbook's built-in number format 14).
const QString DateFormat = QStringLiteral("m/d/yyyy");

// Forbidden and control characters go first, so that an apostrophe behind one of them then stands
// at the edge and is stripped too: "['Kasse']" becomes "Kasse". A name made of nothing else comes
// out empty, which AddSheet takes as unusable.
QString CleanSheetName(const QString& name) {
    QString out;
    for (const QChar c : name)
        if (!QStringLiteral("[]:*?/\\").contains(c) && c.unicode() >= 0x20) out += c;
    while (out.startsWith(u'\'')) out.remove(0, 1);
    while (out.endsWith(u'\'')) out.chop(1);
    return out.left(kNameLength);
}

// The second character of a number code is the digit of its decimal places.
bool HatStellen(const QString& element) { return element.size() > 1 && element[1] >= u'0' && element[1] <= u'9'; }

QString NumberFormat(int decimals) {
    return decimals > 0 ? QStringLiteral("#,##0.") + QString(decimals, u'0') : QStringLiteral("0");
}
}  // namespace

bool clsExcelHelper::FoundExcelApplication(bool) { return true; }

// An earlier workbook in this object is dropped with its sheets, saved or not. m_ersterFrei marks
// "Tabelle1" as a placeholder for the first AddSheet; if none follows, Save still has a sheet to
// write.
bool clsExcelHelper::CreateNewWorkbook(const QString& datei) {
    m_datei = datei;
    m_blaetter.clear();
    m_blaetter.push_back(Blatt{QStringLiteral("Tabelle1"), {}});
    m_ersterFrei = true;
    return true;
}

QStringList clsExcelHelper::SheetNames() const {
    QStringList names;
    for (const Blatt& b : m_blaetter) names << b.name;
    return names;
}

// Changes the sheet passed in, not the list, hence const. The sheet itself is skipped by address,
// so it may be given the name it already has; AddSheet uses this to test a default name. With
// "Umsatz" taken, "UMSATZ" is refused.
bool clsExcelHelper::SetName(Blatt& blatt, const QString& name) const {
    if (name.isEmpty()) return false;
    for (const Blatt& b : m_blaetter)
        if (&b != &blatt && b.name.compare(name, Qt::CaseInsensitive) == 0) return false;
    blatt.name = name;
    return true;
}

long clsExcelHelper::AddSheet(const QString& blattName, const QStringList& inhalt, bool arrayMitFormatierung,
                              eDatenPosition datenPositionierung) {
    if (m_blaetter.empty()) return 0;  // no workbook started
    if (m_blaetter.size() == 1 && m_ersterFrei) {
        m_ersterFrei = false;
    } else {
        // The default name carries the sheet's own position, as size() is read before the push. If
        // the one sheet present is named "Tabelle2", the new one also starts as "Tabelle2", is
        // refused, and the loop goes on from 3 to "Tabelle3".
        m_blaetter.push_back(Blatt{QStringLiteral("Tabelle%1").arg(m_blaetter.size() + 1), {}});
        // The default name may be taken by a sheet named so on purpose.
        for (int n = int(m_blaetter.size()) + 1; !SetName(m_blaetter.back(), m_blaetter.back().name); ++n)
            m_blaetter.back().name = QStringLiteral("Tabelle%1").arg(n);
    }
    const long number = long(m_blaetter.size());
    Blatt& blatt = m_blaetter.back();
    const QString base = CleanSheetName(blattName);
    if (!SetName(blatt, base)) {
        if (base.isEmpty()) return 0;
        bool named = false;
        // The suffix counts towards the 31 characters, so the name is shortened to make room: a
        // name of 31 characters keeps its first 27 before " (2)" and its first 26 before " (10)".
        for (int n = 2; n <= kMaxNumbering && !named; ++n) {
            const QString suffix = QStringLiteral(" (%1)").arg(n);
            named = SetName(blatt, base.left(kNameLength - suffix.size()) + suffix);
        }
        if (!named) return 0;
    }
    AddToSheet(number, inhalt, 0, 0, arrayMitFormatierung, datenPositionierung);
    return number;
}

// startZeile counts from 0 here: 2 gives row 3, whereas in the table overload 2 means row 2. With
// startSpalte 0 the first cell computes to 0, goes to column 1 and sets shift, so the second
// computes to 1 + 0 + 1 = 2. A refused cell ends the call, but the cells before it stay in the
// sheet.
bool clsExcelHelper::AddToSheet(long sheetNumber, const QStringList& inhalt, long startZeile, long startSpalte,
                                bool arrayMitFormatierung, eDatenPosition) {
    AddToSheetEintrag(sheetNumber, startZeile, startSpalte, arrayMitFormatierung);
    if (sheetNumber < 1 || sheetNumber > long(m_blaetter.size())) return false;
    Blatt& blatt = m_blaetter[size_t(sheetNumber - 1)];
    long zeile = 1 + startZeile;
    if (zeile == 0) zeile = 1;
    long shift = 0;
    for (qsizetype k = 0; k < inhalt.size(); ++k) {
        long spalte = long(k) + startSpalte + shift;
        if (spalte == 0) {
            spalte = 1;
            shift = 1;
        }
        if (!ZelleSchreiben(blatt, zeile, spalte, inhalt[k], arrayMitFormatierung)) return false;
    }
    return true;
}

bool clsExcelHelper::AddToSheet(long sheetNumber, const QList<QStringList>& zeilen, long startZeile,
                                long startSpalte, bool arrayMitFormatierung, eDatenPosition) {
    AddToSheetEintrag(sheetNumber, startZeile, startSpalte, arrayMitFormatierung);
    if (sheetNumber < 1 || sheetNumber > long(m_blaetter.size())) return false;
    Blatt& blatt = m_blaetter[size_t(sheetNumber - 1)];
    // Both shifts live outside the loops. With both starts at 0 the first row moves from 0 to 1
    // and the second computes to 1 + 0 + 1 = 2; spaltenShift, set by the first cell, lets later
    // rows begin at 0 + 0 + 1 = 1.
    long zeilenShift = 0, spaltenShift = 0;
    for (qsizetype r = 0; r < zeilen.size(); ++r) {
        long zeile = long(r) + startZeile + zeilenShift;
        if (zeile == 0) {
            zeile = 1;
            zeilenShift = 1;
        }
        for (qsizetype k = 0; k < zeilen[r].size(); ++k) {
            long spalte = long(k) + startSpalte + spaltenShift;
            if (spalte == 0) {
                spalte = 1;
                spaltenShift = 1;
            }
            if (!ZelleSchreiben(blatt, zeile, spalte, zeilen[r][k], arrayMitFormatierung)) return false;
        }
    }
    return true;
}

void clsExcelHelper::AddToSheetEintrag(long sheetNumber, long startZeile, long startSpalte, bool mitFormatierung) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[clsExcelHelper] Public Function AddToSheet(ByVal SheetNumber As Long, ByRef Inhalt() As String, "
                       "Optional ByVal StartZeile As Long = 0, Optional ByVal StartSpalte As Long = 0, Optional "
                       "ArrayMitFormatierung As Boolean = False, Optional DatenPositionierung As eDatenPosition = "
                       "dtnVertikal) As Boolean"),
        {{QStringLiteral("SheetNumber"), sheetNumber},
         {QStringLiteral("StartZeile"), startZeile},
         {QStringLiteral("StartSpalte"), startSpalte},
         {QStringLiteral("ArrayMitFormatierung"), mitFormatierung},
         {QStringLiteral("DatenPositionierung"), QStringLiteral("[TYPE]")}});
}

// With mitFormatierung off, an element such as "Nord" is plain text and must not be taken for a
// number code, so that test comes first.
bool clsExcelHelper::ZelleSchreiben(Blatt& blatt, long zeile, long spalte, const QString& element, bool mitFormatierung) {
    if (!mitFormatierung || !element.startsWith(u'n', Qt::CaseInsensitive) || HatStellen(element)) {
        Schreibe(blatt, zeile, spalte, element, mitFormatierung);
        return true;
    }
    // A number code without its digit: the error reporter decides; going on writes the number
    // without decimals.
    return Procedure(QStringLiteral("clsExcelHelper"), QStringLiteral("AddToSheet"))
        .Run({{50100, [&] {
                   throw TLError(13, QStringLiteral("Typen unverträglich: der Zellcode \"%1\" nennt keine "
                                                    "Nachkommastellen.").arg(element.left(2)));
               }},
              {50110, [&] { Schreibe(blatt, zeile, spalte, element, true); }}});
}

void clsExcelHelper::Schreibe(Blatt& blatt, long zeile, long spalte, const QString& element, bool mitFormatierung) {
    Zelle z;
    if (!mitFormatierung) {
        z.text = element;
    } else if (element.startsWith(u'n', Qt::CaseInsensitive)) {
        const int decimals = HatStellen(element) ? element[1].unicode() - u'0' : 0;
        z.art = Art::Zahl;
        // The number text starts at the third character, behind the code letter and its digit:
        // "N2125" is 125 shown as "#,##0.00".
        z.zahl = Common().TextToDouble(element.mid(2));
        z.format = NumberFormat(decimals);
    } else if (element.startsWith(u'd', Qt::CaseInsensitive)) {
        z.art = Art::Datum;
        z.text = element.mid(1);
        z.format = DateFormat;
    } else {
        z.text = element.mid(1);
    }
    if (z.art == Art::Text) {
        // The pair goes first; the other way round "\r\n" would become two line feeds.
        z.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        z.text.replace(u'\r', u'\n');
    }
    // A second write to the same cell replaces the first. The nested maps keep rows and columns
    // ascending, which is the order WriteTo hands them to the writer.
    blatt.zeilen[zeile][spalte] = std::move(z);
}

bool clsExcelHelper::Save() {
    m_error.clear();
    if (m_datei.isEmpty()) return false;
    // The workbook library writes to a path: a private folder first, then the bytes through
    // the program's replace-in-place file, which refuses a write-protected target and gives the
    // file the mode of the one it replaces, or that of a new file under the user's umask.
    QTemporaryDir privat;
    if (!privat.isValid()) {
        m_error = privat.errorString();
        return false;
    }
    const QString temp = privat.filePath(QStringLiteral("Mappe.xlsx"));
    if (!WriteTo(temp)) return false;
    QByteArray bytes;
    if (const FileReplace::Result read = FileReplace::Read(temp, bytes); !read) {
        m_error = read.description;
        return false;
    }
    if (const FileReplace::Result written = FileReplace::Write(m_datei, bytes); !written) {
        m_error = written.description;
        return false;
    }
    return true;
}

bool clsExcelHelper::WriteTo(const QString& path) {
    // The writer prints numbers with the C library: a decimal point in the sheet whatever the
    // user's locale.
    const FixedNumberLocale fixed;
    lxw_workbook_options options{};
    options.tmpdir = nullptr;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!book) {
        m_error = QStringLiteral("Die Arbeitsmappe konnte nicht angelegt werden.");
        return false;
    }
    // One format object is made per format text and shared by the cells that use it; the workbook
    // owns it and frees it in workbook_close. Text cells have no format text and get null, the
    // default format.
    std::map<QString, lxw_format*> formats;
    auto format = [&](const QString& text) -> lxw_format* {
        if (text.isEmpty()) return nullptr;
        auto it = formats.find(text);
        if (it != formats.end()) return it->second;
        lxw_format* f = workbook_add_format(book);
        // The date is the built-in short date (number 14) that every spreadsheet shows in the
        // reader's own date form.
        if (text == DateFormat) format_set_num_format_index(f, 14);
        else format_set_num_format(f, text.toUtf8().constData());
        formats.emplace(text, f);
        return f;
    };
    lxw_error err = LXW_NO_ERROR;
    for (const Blatt& blatt : m_blaetter) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, blatt.name.toUtf8().constData());
        if (!sheet) {
            err = LXW_ERROR_MEMORY_MALLOC_FAILED;
            break;
        }
        for (const auto& [zeile, zellen] : blatt.zeilen) {
            for (const auto& [spalte, z] : zellen) {
                // Cells are kept 1-based while the writer counts from 0: row 1, column 1 becomes
                // 0, 0.
                const lxw_row_t r = lxw_row_t(zeile - 1);
                const lxw_col_t c = lxw_col_t(spalte - 1);
                lxw_format* f = format(z.format);
                switch (z.art) {
                case Art::Zahl:
                    err = worksheet_write_number(sheet, r, c, z.zahl, f);
                    break;
                case Art::Datum: {
                    // Date serials begin in 1900: an earlier date, and any value that is no
                    // date, goes into the cell as its text.
                    const QDate d = clsDates::Parse(z.text);
                    if (d.isValid() && d.year() >= 1900 && d.year() <= 9999) {
                        lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                        err = worksheet_write_datetime(sheet, r, c, &dt, f);
                    } else if (!z.text.isEmpty()) {
                        err = worksheet_write_string(sheet, r, c, z.text.toUtf8().constData(), f);
                    } else {
                        // An empty date still gets a blank cell that carries the date format,
                        // whereas an empty text cell writes nothing.
                        err = worksheet_write_blank(sheet, r, c, f);
                    }
                    break;
                }
                case Art::Text:
                    if (!z.text.isEmpty()) err = worksheet_write_string(sheet, r, c, z.text.toUtf8().constData(), f);
                    break;
                }
                // The break in a case leaves the switch alone, so the error is tested again after
                // each cell, row and sheet to get out of the three loops with the first error
                // kept.
                if (err != LXW_NO_ERROR) break;
            }
            if (err != LXW_NO_ERROR) break;
        }
        if (err != LXW_NO_ERROR) break;
    }
    // Also called after an error, since it frees the workbook with its sheets and formats; a file
    // it leaves then lies in Save's temporary folder and is not copied to the target.
    const lxw_error closed = workbook_close(book);
    if (err == LXW_NO_ERROR) err = closed;
    if (err != LXW_NO_ERROR) {
        m_error = QString::fromUtf8(lxw_strerror(err));
        return false;
    }
    return true;
}
