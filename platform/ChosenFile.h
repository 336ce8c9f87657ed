#pragma once
// A file the user chose (or typed) is read whole off the GUI thread: a named pipe, a device or a
// hung network mount must not leave the window dead and the program deaf to its end. Only a
// regular file is read; the wait has a limit, paints the windows and holds the user's input, and
// the program's end ends it.
#include <QByteArray>
#include <QString>

namespace ChosenFile {

enum class Result {
    Ok,
    Missing,     // no such file, or it cannot be opened
    NotRegular,  // a folder, a named pipe, a device
    Unreadable,  // a read failed
    TooSlow,     // no answer within the limit (a hung mount)
    Cancelled,   // the program's end came meanwhile
};

// The German sentence for a result other than Ok, naming path.
QString Message(Result r, const QString& path);

// Reads path whole into out (left empty unless Ok).
Result Read(const QString& path, QByteArray& out, int limitMs = 15000);

// Reads the first maxBytes of path into out (all of it when it is shorter); whole tells whether
// out holds the whole file.
Result ReadHead(const QString& path, QByteArray& out, qint64 maxBytes, bool& whole, int limitMs = 15000);

}  // namespace ChosenFile
