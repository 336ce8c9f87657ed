/*
 * Turns selected records into one transfer file, either semicolon-separated text or a workbook.
 * Pfad settles the target name, and NichtDarstellbar with NichtDarstellbarFrage serves to warn
 * before text is written, because the encoding would replace characters it lacks; Schreiben then
 * takes the text or the workbook route, and Fehlermeldung words its failure. No state is kept
 * between the calls. Fields and row values belong together by position alone, so the values of a
 * row must stand in the order of felder.
 */
#include "databases/UebergabeDatei.h"
#include "platform/base/FileReplace.h"

#include "databases/TextAnhandvonTyp.h"
#include "lists/CsvDatei.h"
#include "lists/clsExcelHelper.h"
#include "platform/base/Cp1252.h"
#include "platform/base/clsDates.h"
#include "platform/widgets/clsCommon.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace UebergabeDatei {

// Only the last suffix is exchanged: for Excel "kunden.nord.txt" becomes "kunden.nord.xlsx" in the
// same folder.
QString Pfad(const QString& gewaehlt, UebergabeZiel ziel) {
    const QFileInfo info(gewaehlt);
    const QString ext = ziel == UebergabeZiel::Word    ? QStringLiteral(".DOC")
                        : ziel == UebergabeZiel::Excel ? QStringLiteral(".xlsx")
                                                       : QStringLiteral(".TXT");
    return QDir(info.path()).filePath(info.completeBaseName() + ext);
}

QString Kopf(const QString& caption) {
    QString s = Common().StripAccel(caption.trimmed());
    // One of each sign goes and later ones stay: "Str./Nr." loses its first dot and its slash and
    // ends as "StrNr.".
    for (const QChar c : {u'.', u';', u'/', u','}) {
        const qsizetype i = s.indexOf(c);
        if (i >= 0) s.remove(i, 1);
    }
    return s;
}

namespace {
// Texts, phone-like fields and dates are quoted; any other value only when it needs it.
bool Quoted(const UebergabeFeld& f) { return !f.zusatz && (f.typ == 0 || f.typ == 1 || f.typ == 2 || f.typ == 7); }

// Both header writers and NichtDarstellbar take the entry from here, so the check sees the same
// text that is written.
QString KopfEintrag(const UebergabeFeld& f) { return f.kopf.isEmpty() ? Kopf(f.caption) : f.kopf; }

bool TextSchreiben(const QString& pfad, bool mitKopf, const QList<UebergabeFeld>& felder,
                   const QList<QStringList>& zeilen, QString& fehler, const std::function<void(long)>& fortschritt) {
    // QSaveFile writes to a temporary file and drops it unless it is committed. It also remembers
    // a failed write, which is why the single writes are not checked: the commit at the end fails
    // instead.
    QSaveFile file(pfad);
    if (!file.open(QIODevice::WriteOnly)) {
        fehler = file.errorString();
        return false;
    }
    const QByteArray crlf("\r\n");
    if (mitKopf && !felder.isEmpty()) {
        QStringList kopf;
        for (const UebergabeFeld& f : felder)
            if (!f.zusatz) kopf << CsvDatei::Feld(KopfEintrag(f), true);
        const QString line = kopf.join(u';');
        if (!line.isEmpty()) FileReplace::Put(file, Cp1252::encode(line) + crlf);
    }
    long done = 0;
    QString line;
    for (const QStringList& zeile : zeilen) {
        line.clear();
        for (qsizetype k = 0; k < felder.size(); ++k) {
            if (k) line += u';';
            const QString v = zeile.value(k);
            if (felder[k].typ == 7 && !felder[k].zusatz && !v.isEmpty()) {
                const QString anzeige = GespeichertesDatum(v);
                CsvDatei::FeldAnhaengen(line, anzeige.isEmpty() ? v : anzeige, Quoted(felder[k]));
            } else {
                CsvDatei::FeldAnhaengen(line, v, Quoted(felder[k]));
            }
        }
        // From two columns on the separator alone fills the line, so only a row of a single empty
        // column, or one without fields, can be dropped here.
        if (!line.isEmpty()) {
            line += QLatin1String("\r\n");
            // The runtime's line writer: the Windows code page that mail merges of word
            // processors read these files in.
            FileReplace::Put(file, Cp1252::encode(line));
        }
        if (fortschritt) fortschritt(++done);
    }
    if (const FileReplace::Result r = FileReplace::Commit(file); !r) {
        fehler = r.description;
        return false;
    }
    return true;
}
}  // namespace

bool Schreiben(const QString& pfad, UebergabeZiel ziel, const QList<UebergabeFeld>& felder,
               const QList<QStringList>& zeilen, const QString& blattName, QString& fehler,
               const std::function<void(long)>& fortschritt) {
    fehler.clear();
    if (ziel != UebergabeZiel::Excel)
        return TextSchreiben(pfad, ziel == UebergabeZiel::Word, felder, zeilen, fehler, fortschritt);
    clsExcelHelper excel;
    excel.FoundExcelApplication(false);
    excel.CreateNewWorkbook(pfad);
    // Next free row of the sheet, counted from 0: the header takes row 0 and the first record row
    // 1.
    long zeilenNr = 0;
    // Without fields no sheet is added. Each row then has no cells and is skipped below, so
    // AddToSheet is not reached.
    if (!felder.isEmpty()) {
        QStringList kopf;
        for (const UebergabeFeld& f : felder)
            if (!f.zusatz) kopf << QStringLiteral("s") + KopfEintrag(f);
        excel.AddSheet(blattName, kopf, true, clsExcelHelper::dtnHorizontal);
        zeilenNr = 1;
    }
    long done = 0;
    for (const QStringList& zeile : zeilen) {
        QStringList zellen;
        bool leer = true;
        for (qsizetype k = 0; k < felder.size(); ++k) {
            zellen << TextAnhandvonTyp(zeile.value(k), int(felder[k].typ), int(felder[k].flags));
            if (!zellen.last().isEmpty()) leer = false;
        }
        // A row that would be no text at all is left out, as in the text file.
        if (!(leer && zellen.size() <= 1)) {
            excel.AddToSheet(1, zellen, zeilenNr, 0, true, clsExcelHelper::dtnHorizontal);
            // Advances only for rows written, so a skipped one leaves no gap; the progress count
            // below includes it.
            ++zeilenNr;
        }
        if (fortschritt) fortschritt(++done);
    }
    if (!excel.Save()) {
        fehler = excel.LastError();
        return false;
    }
    return true;
}

QStringList NichtDarstellbar(UebergabeZiel ziel, const QList<UebergabeFeld>& felder, const QList<QStringList>& zeilen,
                             const QStringList& namen) {
    QStringList out;
    if (ziel == UebergabeZiel::Excel) return out;
    if (ziel == UebergabeZiel::Word)
        for (const UebergabeFeld& f : felder)
            if (!f.zusatz && !Cp1252::canEncode(KopfEintrag(f)))
                out << QStringLiteral("Überschrift „%1“").arg(KopfEintrag(f));
    for (qsizetype r = 0; r < zeilen.size(); ++r)
        for (qsizetype k = 0; k < felder.size(); ++k) {
            const QString v = zeilen[r].value(k);
            if (Cp1252::canEncode(v)) continue;
            // A column added from another database is named after the field it belongs to.
            qsizetype feld = k;
            while (feld > 0 && felder[feld].zusatz) --feld;
            // The loop above leads from an added column back to its field: with columns 1 and 2
            // added to column 0, a hit in column 2 names column 0. All three texts go in with one
            // call, so a "%1" inside a value is not taken for a place marker.
            out << QStringLiteral("%1, Feld „%2“: „%3“").arg(namen.value(r, QStringLiteral("Zeile %1").arg(r + 1)), KopfEintrag(felder[feld]), v);
        }
    return out;
}

QString NichtDarstellbarFrage(const QStringList& stellen) {
    constexpr qsizetype kGezeigt = 10;
    QString text = QStringLiteral("Die Übergabedatei wird im Windows-Zeichensatz geschrieben. Diese Angaben enthalten Zeichen, die er "
                                  "nicht kennt; sie würden als „?“ geschrieben:\r\r");
    text += stellen.mid(0, kGezeigt).join(QLatin1Char('\r'));
    // With 13 places 10 are listed and "3 weitere" follows; with exactly 10 nothing is added.
    if (stellen.size() > kGezeigt) text += QStringLiteral("\r… und %1 weitere").arg(stellen.size() - kGezeigt);
    return text + QStringLiteral("\r\rSoll die Datei trotzdem geschrieben werden?");
}

QString Fehlermeldung(const QString& pfad, const QString& fehler) {
    const QFileInfo ordner(QFileInfo(pfad).path());
    // The tests look at the disk after the failure, the folder first. A folder that does not exist
    // matches neither, so the message then gives the reason from fehler.
    if (ordner.isDir() && !ordner.isWritable())
        return QStringLiteral("Sie haben im dem Verzeichnis/Ordner ") + pfad + QStringLiteral(" keine Schreibrechte.");
    const QFileInfo datei(pfad);
    if (datei.exists() && !datei.isWritable())
        return QStringLiteral("Die Datei ") + pfad + QStringLiteral(" ist schreibgeschützt und wurde nicht ersetzt.");
    return QStringLiteral("Die Datei ") + pfad + QStringLiteral(" konnte nicht geschrieben werden: ") + fehler;
}

}  // namespace UebergabeDatei
