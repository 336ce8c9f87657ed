#pragma once
// The transfer file of selected records: a ";"-separated text (Windows code page, CR LF) with a header line
// for a word processor (".DOC"), without one for a database program (".TXT"), or a workbook
// (".xlsx") with typed cells. The file is written beside its target first and renamed into place,
// so a failure leaves an earlier file as it was and no partial file; it gets the mode of the file
// it replaces or that of a new file under the umask, and a write-protected file is not replaced.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

enum class UebergabeZiel { Word, Excel, Access };

struct UebergabeFeld {
    QString caption;
    long typ = 0;
    long flags = 0;
    // The header entry as it stands, instead of the one made from the caption.
    QString kopf = QString();
    // A column added to a field's value from another database: no header entry; in a text file
    // written as it is stored (quoted only where the format needs it).
    bool zusatz = false;
};

namespace UebergabeDatei {
// The path written: the folder and base name of the chosen path with the target's extension.
QString Pfad(const QString& gewaehlt, UebergabeZiel ziel);
// A field's header entry: the caption trimmed, without its access-key sign, then without the
// first ".", the first ";", the first "/" and the first ",".
QString Kopf(const QString& caption);
// Writes rows (the transferred fields' texts as stored, one list per record) for felder to pfad;
// blattName names the workbook's sheet. fortschritt is called after every row with the rows
// done. False with fehler set when the file could not be created, written or stored.
bool Schreiben(const QString& pfad, UebergabeZiel ziel, const QList<UebergabeFeld>& felder,
               const QList<QStringList>& zeilen, const QString& blattName, QString& fehler,
               const std::function<void(long)>& fortschritt = {});
// What a text file cannot hold as it stands: one line for each value (and header entry) with
// characters outside the Windows code page its readers take, naming the row (namen: one name per
// row, as the user knows it) and the field. Empty for a workbook, which holds every character.
QStringList NichtDarstellbar(UebergabeZiel ziel, const QList<UebergabeFeld>& felder, const QList<QStringList>& zeilen,
                             const QStringList& namen);
// The question before such a file is written: the first of those lines, how many more, and
// whether to write it with "?" in their place.
QString NichtDarstellbarFrage(const QStringList& stellen);
// The message for a file that Schreiben could not write (fehler its reason): no write
// permission in the folder, a write-protected file that was not replaced, or the reason.
QString Fehlermeldung(const QString& pfad, const QString& fehler);
}  // namespace UebergabeDatei
