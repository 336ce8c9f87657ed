#pragma once
// Windows-1252, the code page of the files the runtime writes (Control.tld, .viw, .def, the log
// book). Qt 6 has no converter for it, so this is our own: bytes 0x80-0x9F map through a table,
// everything else is Latin-1. Characters outside the code page are written as '?'.
#include <QByteArray>
#include <QString>

namespace Cp1252 {
QString decode(const QByteArray& bytes);
QByteArray encode(const QString& text);
// True when every character of text can be written in CP1252.
bool canEncode(const QString& text);
// Input files from outside: UTF-8 when the bytes are valid UTF-8, else CP1252.
QString decodeUtf8OrCp1252(const QByteArray& bytes);
}
