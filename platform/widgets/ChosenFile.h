#pragma once
// A file the user chose (or typed) is read whole off the GUI thread: a named pipe, a device or a
// hung network mount must not leave the window dead and the program deaf to its end. Only a
// regular file is read; the wait has a limit, paints the windows and holds the user's input, and
// the program's end ends it.
#include <QByteArray>
#include <QString>

#include <functional>

namespace ChosenFile {

enum class Result {
    Ok,
    Missing,     // no such file, or it cannot be opened
    NotRegular,  // a folder, a named pipe, a device
    Unreadable,  // a read failed, or fewer bytes came than the file holds
    Changed,     // another program wrote, cut or replaced the file while it was read
    TooSlow,     // no byte came for the limit (a hung mount)
    Cancelled,   // the program's end came meanwhile
};

// The German sentence for a result other than Ok, naming path.
QString Message(Result r, const QString& path);

// Reads path whole into out (left empty unless Ok).
Result Read(const QString& path, QByteArray& out, int limitMs = 15000);

// Reads path whole and hands its bytes to work, still off the GUI thread (decoding, a first
// pass over a large file). work may run on after a wait that gave up, so it touches only what
// it owns (shared state it captured). The limit holds for the read (the longest time without a
// byte coming); the work is waited for until it ends or the program's end comes.
Result Read(const QString& path, std::function<void(QByteArray)> work, int limitMs = 15000);

// Reads the first maxBytes of path into out (all of it when it is shorter); whole tells whether
// out holds the whole file.
Result ReadHead(const QString& path, QByteArray& out, qint64 maxBytes, bool& whole, int limitMs = 15000);

}  // namespace ChosenFile
