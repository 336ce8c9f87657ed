#include "lists/CsvImportLeser.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

namespace {

// A CSV file's text as the import reads it: decoded, its header line read, and looked through
// once for the places that break the form. Pure work on the bytes, so that a whole file is done
// off the GUI thread.
struct CsvText {
    std::unique_ptr<CsvDatei> csv;  // placed behind the header line
    QStringList kopf;
    bool kopfDa = false;              // the text has a first line
    QList<CsvDatei::Befund> befunde;  // the decoder's and the reader's, of the whole text
    qsizetype zeilenEnden = 0;        // LF, or CR in a file without LF
};

CsvText Entschluesseln(const QByteArray& bytes) {
    CsvText t;
    t.zeilenEnden = bytes.contains('\n') ? bytes.count('\n') : bytes.count('\r');
    t.csv = std::make_unique<CsvDatei>(CsvDatei::Decode(bytes, &t.befunde));
    t.kopfDa = t.csv->Next(t.kopf);
    CsvDatei probe(*t.csv);
    while (probe.Durchsehen()) {
    }
    t.befunde += probe.Befunde();
    return t;
}

}  // namespace

ChosenFile::Result CsvImportLeser::KopfLesen(const QString& pfad) {
    m_spalten.clear();
    m_kopfBefunde.clear();
    m_kopf.clear();
    m_kopfGanz = false;
    // The head is read, cut after its last whole line, and its lines are looked through.
    QByteArray bytes;
    bool ganz = false;
    ChosenFile::Result gelesen = ChosenFile::ReadHead(pfad, bytes, kKopfBytes, ganz);
    CsvText text;
    if (gelesen == ChosenFile::Result::Ok && !ganz && !bytes.contains('\n') && !bytes.contains('\r')) {
        // A header line longer than the head: the whole file is read for it, decoded and looked
        // through by the reader.
        auto ganzGelesen = std::make_shared<std::pair<QByteArray, CsvText>>();
        gelesen = ChosenFile::Read(pfad, [ganzGelesen](QByteArray b) {
            ganzGelesen->second = Entschluesseln(b);
            ganzGelesen->first = std::move(b);
        });
        // Taken only from a read that ended: after a cancelled wait the reader may still be
        // working on them.
        if (gelesen == ChosenFile::Result::Ok) {
            bytes = std::move(ganzGelesen->first);
            text = std::move(ganzGelesen->second);
        }
        ganz = true;
    } else if (gelesen == ChosenFile::Result::Ok) {
        if (!ganz) {
            qsizetype ende = bytes.lastIndexOf('\n');
            if (ende < 0) ende = bytes.lastIndexOf('\r');
            bytes.truncate(ende + 1);
        }
        text = Entschluesseln(bytes);
    }
    if (gelesen != ChosenFile::Result::Ok) return gelesen;
    if (!text.kopfDa || text.csv->Leer()) return gelesen;
    // A quoted field may run over the cut: the head's last lines are looked at with the whole
    // file.
    m_gepruefteZeilen = std::max<qsizetype>(0, text.zeilenEnden - CsvDatei::kMaxZeilen);
    m_kopfBefunde = std::move(text.befunde);
    m_spalten = std::move(text.kopf);
    m_kopf = std::move(bytes);
    m_kopfGanz = ganz;
    return gelesen;
}

qsizetype CsvImportLeser::KopfGeprueftBis() const {
    return m_kopfGanz ? std::numeric_limits<qsizetype>::max() : m_gepruefteZeilen;
}

ChosenFile::Result CsvImportLeser::Oeffnen(const QString& pfad) {
    Schliessen();
    // Only the whole file is imported: a read that failed part-way is no shorter file. The
    // reader decodes it and looks it through, so that a large file leaves the window alive.
    struct Gelesen {
        CsvText text;
        bool geprueft = false;  // it begins with what KopfLesen looked through
        qsizetype laenge = 0;
    };
    auto gelesen = std::make_shared<Gelesen>();
    const ChosenFile::Result ergebnis = ChosenFile::Read(pfad, [gelesen, kopf = m_kopf](QByteArray bytes) {
        gelesen->geprueft = bytes.startsWith(kopf);
        gelesen->laenge = bytes.size();
        gelesen->text = Entschluesseln(bytes);
    });
    if (ergebnis != ChosenFile::Result::Ok) return ergebnis;
    CsvText& text = gelesen->text;
    // The lines behind those looked through by KopfLesen; all of them when the file was changed
    // since.
    m_geprueftBis = 0;
    if (gelesen->geprueft)
        m_geprueftBis =
            m_kopfGanz && gelesen->laenge == m_kopf.size() ? std::numeric_limits<qsizetype>::max() : m_gepruefteZeilen;
    m_kopfDa = text.kopfDa;
    m_kopfZeile = std::move(text.kopf);
    m_befunde = std::move(text.befunde);
    m_csv = std::move(text.csv);
    return ergebnis;
}

bool CsvImportLeser::KopfIst(const QStringList& spalten) const { return m_kopfDa && m_kopfZeile == spalten; }

QList<CsvDatei::Befund> CsvImportLeser::BefundeNehmen() { return std::exchange(m_befunde, {}); }

void CsvImportLeser::Schliessen() {
    m_csv.reset();
    m_kopfDa = false;
    m_kopfZeile.clear();
    m_befunde.clear();
}
