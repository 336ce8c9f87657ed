#pragma once
// The ";"-separated text files of import and transfer. Reading: a field that begins with a
// double quote is quoted (a doubled quote stands for one, ";" and line breaks belong to the
// value) unless no closing quote follows before the end of the text, in which case the quote is
// an ordinary character; any other field runs to the next ";" or line end as it stands (quotes
// and blanks kept). Writing quotes a field when asked to and whenever its value holds ";", a
// quote, CR or LF, doubling the quotes inside.
#include <QByteArray>
#include <QString>
#include <QStringList>

class CsvDatei {
public:
    // The text of a file's bytes: UTF-8 when all of it is valid UTF-8, else CP1252; a leading
    // UTF-8 byte-order mark is dropped.
    static QString Decode(const QByteArray& bytes);

    explicit CsvDatei(QString text);
    // The next line's fields; false at the end of the text. Line ends are CR LF, LF or CR.
    bool Next(QStringList& fields);
    // The line read last was empty or held nothing but semicolons.
    bool Leer() const { return m_leer; }

    // One field as written into a file: quoted when quote is set or the value needs it.
    static QString Feld(const QString& value, bool quote);
    // The same, appended to out (a line being built).
    static void FeldAnhaengen(QString& out, const QString& value, bool quote);

private:
    QString m_text;
    qsizetype m_pos = 0;
    bool m_leer = false;
};
