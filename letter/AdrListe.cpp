#include "letter/AdrListe.h"

#include "platform/base/Cp1252.h"
#include "platform/widgets/ChosenFile.h"

#include <QStringList>

namespace {
QStringList Zeilen(const QString& text) {
    QStringList lines;
    QString current;
    bool open = false;  // a line has begun that no line end has closed yet
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
            lines << current;
            current.clear();
            open = false;
        } else {
            current += c;
            open = true;
        }
    }
    if (open) lines << current;
    return lines;
}

Adresse AusBlock(const QStringList& b) {
    Adresse a;
    a.NAME1 = b[0];
    if (b.size() == 4) {
        a.NAME2 = b[1];
        a.STRASSE = b[2];
        a.PLZORT = b[3];
    } else {
        a.STRASSE = b[1];
        a.PLZORT = b[2];
    }
    return a;
}
}  // namespace

std::vector<Adresse> AdrListe::Lesen(const QString& text) {
    std::vector<Adresse> out;
    QStringList block;
    for (const QString& line : Zeilen(text)) {
        if (!line.isEmpty()) {
            block << line;
        } else if (block.size() >= 3) {
            out.push_back(AusBlock(block));
            block.clear();
        }
        // An empty line before any line, or after one or two lines, changes nothing.
    }
    if (block.size() >= 3) out.push_back(AusBlock(block));
    return out;
}

std::vector<Adresse> AdrListe::LesenBytes(const QByteArray& bytes) {
    return Lesen(Cp1252::decodeUtf8OrCp1252(bytes));
}

bool AdrListe::LesenDatei(const QString& path, std::vector<Adresse>& out) {
    // Off the window's thread and within a limit: a list on a hung mount or a named pipe is read
    // as a file that cannot be opened.
    QByteArray bytes;
    if (ChosenFile::Read(path, bytes) != ChosenFile::Result::Ok) return false;
    out = LesenBytes(bytes);
    return true;
}
