#pragma once
// Windows-1252, the code page of the files the runtime writes (Control.tld, .viw, .def). Qt 6 has
// no converter for it, so this is our own: bytes 0x80-0x9F map through a table, everything else
// is Latin-1. Characters outside the code page are written as '?' by encode.
#include <QByteArray>
#include <QList>
#include <QString>

namespace Cp1252 {
QString decode(const QByteArray& bytes);
QByteArray encode(const QString& text);
// True when every character of text can be written in CP1252.
bool canEncode(const QString& text);

// How a text file of the program is written. Cp1252: the files the runtime and the suite's other
// programs read in that code page. Utf8: the files only people and this program read (the log
// book, the saved error report), which must keep every character; their readers take them with
// decodeUtf8OrCp1252, so files and lines written in CP1252 before still read correctly.
enum class Coding { Cp1252, Utf8 };
QByteArray encode(const QString& text, Coding coding);
// Input files from outside (CSV, address lists, the postal-code file, INI files), line by line:
// a line that is valid UTF-8 is read as UTF-8, any other line as CP1252, so a file that mixes
// both loses nothing; the UTF-8 letters of West European text (U+00A0-U+017F, dashes, quotes,
// the euro sign) in such a line stay UTF-8, for a line that mixes both. A leading UTF-8 byte-order mark is dropped. Lines end at CR LF, LF or CR.
QString decodeUtf8OrCp1252(const QByteArray& bytes);
// The same; cp1252Zeilen receives the numbers (from 1) of the lines read as CP1252 when the
// file holds UTF-8 beyond ASCII too, on other lines or the same (mixed encodings), else nothing.
QString decodeUtf8OrCp1252(const QByteArray& bytes, QList<qsizetype>& cp1252Zeilen);
}
