#pragma once
// The ";"-separated text files of import and transfer. Reading follows RFC 4180 where the file
// does: a field that begins with a double quote is quoted (a doubled quote stands for one, ";"
// and line breaks belong to the value). Text after a closing quote on the opening line is kept
// with the value. A quote that the file leaves open is an ordinary character and its line is
// read on its own, so no record swallows the following ones; such a quote is noted as a finding
// (Befunde). Left open counts: no closing quote before the end of the text, a quoted field that
// runs over more than kMaxZeilen lines, or a quote on a later line that is not followed by ";"
// or the line end (no closing quote of a well-formed file). Any other field runs to the next ";"
// or line end as it stands (quotes and blanks kept). Writing quotes a field when asked to and
// whenever its value holds ";", a quote, CR or LF, doubling the quotes inside.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class CsvDatei {
public:
    // A place where the file breaks the form: its line (from 1) and what was found there.
    struct Befund {
        qsizetype zeile = 0;
        QString text;
        bool operator==(const Befund&) const = default;
    };
    // Lines a quoted field may run over.
    static constexpr qsizetype kMaxZeilen = 5;

    // The text of a file's bytes through the program's decoder for outside files (line by line
    // UTF-8, else CP1252; a byte-order mark dropped). befunde receives the lines read as CP1252
    // in a file that otherwise holds UTF-8.
    static QString Decode(const QByteArray& bytes, QList<Befund>* befunde = nullptr);

    explicit CsvDatei(QString text);
    // The next line's fields; false at the end of the text. Line ends are CR LF, LF or CR.
    bool Next(QStringList& fields);
    // The same line passed over: its line count and findings as Next has them, no values built.
    bool Durchsehen();
    // The line of the file (from 1) on which the record read last begins.
    qsizetype Zeile() const { return m_start; }
    // The line read last was empty or held nothing but semicolons.
    bool Leer() const { return m_leer; }
    // The quotes left open in the lines read so far, in file order.
    const QList<Befund>& Befunde() const { return m_befunde; }

    // One field as written into a file: quoted when quote is set or the value needs it.
    static QString Feld(const QString& value, bool quote);
    // The same, appended to out (a line being built).
    static void FeldAnhaengen(QString& out, const QString& value, bool quote);

private:
    // Reads one record; its values into fields where given.
    bool Lesen(QStringList* fields);
    QString m_text;
    qsizetype m_pos = 0;
    qsizetype m_zeile = 1;  // the line at m_pos
    qsizetype m_start = 0;  // the line on which the record read last begins
    bool m_leer = false;
    QList<Befund> m_befunde;
};
