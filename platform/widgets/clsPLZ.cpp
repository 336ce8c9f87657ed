/*
 * Reads a semicolon-separated text file into a hash from postal code to its places and answers
 * look-ups from it. FindPLZ and Count call Load, which reads at most once until SetDataFile drops
 * the places and the loaded mark. The instance handed out by PLZ shares one directory among its
 * callers.
 */
#include "platform/widgets/clsPLZ.h"

#include "platform/base/Cp1252.h"
#include "platform/base/FileReplace.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {
const QRegularExpression& FiveDigits() {
    static const QRegularExpression re(QStringLiteral("^\\d{5}$"));
    return re;
}
}  // namespace

QString clsPLZ::DataFile() const {
    return m_file.isEmpty() ? QDir(Env().RtmDir()).filePath(QStringLiteral("PLZ.dat")) : m_file;
}

// An empty path goes back to the default file. Nothing is read until the next look-up or count.
void clsPLZ::SetDataFile(const QString& path) {
    m_file = path;
    m_loaded = false;
    m_places.clear();
}

int clsPLZ::Count() {
    Load();
    int n = 0;
    for (const auto& v : std::as_const(m_places)) n += int(v.size());
    return n;
}

void clsPLZ::Load() {
    if (m_loaded) return;
    // Set before the read, so a failed read is not tried again, nor its message shown again, at
    // each look-up.
    m_loaded = true;
    m_places.clear();
    // No directory: every look-up answers false. One that cannot be read whole is told once
    // and taken as none, never as a shorter one.
    QByteArray bytes;
    if (const FileReplace::Result r = FileReplace::Read(DataFile(), bytes); !r) {
        if (!r.Missing()) Common().MsgBox(QStringLiteral("Das Postleitzahlenverzeichnis kann nicht gelesen werden.\r\r") + r.description, MB::Exclamation);
        return;
    }
    const QString text = Cp1252::decodeUtf8OrCp1252(bytes);
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList parts = line.split(QLatin1Char(';'));
        if (parts.size() < 2) continue;
        const QString code = parts.at(0).trimmed();
        const QString ort = parts.at(1).trimmed();
        if (!FiveDigits().match(code).hasMatch() || ort.isEmpty()) continue;
        // Places of one code stay in file order, on which the choice in FindPLZ rests. The third
        // column may be missing.
        m_places[code].push_back({ort, parts.size() > 2 ? parts.at(2).trimmed() : QString()});
    }
}

bool clsPLZ::FindPLZ(const QString& text, const QString& previous, QString& plz, QString& ort, QString& extra,
                     long) {
    QString code = text.trimmed();
    if (code.startsWith(QLatin1String("D-"), Qt::CaseInsensitive)) code = code.mid(2).trimmed();
    // Malformed text is turned away before Load and so never causes a read. "D-12345" has become
    // "12345" by now.
    if (!FiveDigits().match(code).hasMatch()) return false;
    Load();
    const auto it = m_places.constFind(code);
    if (it == m_places.cend() || it->empty()) return false;
    const Place* chosen = &it->front();
    if (it->size() > 1 && !previous.trimmed().isEmpty()) {
        for (const Place& p : *it) {
            // The first match in file order wins. An empty extra is ruled out because contains is
            // true for an empty text; ort needs no such test, as Load drops lines without a place.
            if (previous.contains(p.ort, Qt::CaseInsensitive) ||
                (!p.extra.isEmpty() && previous.contains(p.extra, Qt::CaseInsensitive))) {
                chosen = &p;
                break;
            }
        }
    }
    plz = code;
    ort = chosen->ort;
    extra = chosen->extra;
    return true;
}

clsPLZ& PLZ() {
    static clsPLZ p;
    return p;
}
