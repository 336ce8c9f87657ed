#pragma once
// The runtime's postal-code directory: completes a German postal code with its place. The data
// file PLZ.dat lies in «RTMDIR» (format: resources/rtm/PLZ.md); it is read once, on the first
// look-up, and again when another file is set.
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class clsPLZ {
public:
    // Looks text up as a postal code (five digits, optionally "D-" before them, blanks around).
    // True when it is known: plz and ort are the code and its place, extra the entry's Zusatz.
    // When several places share the code, the one named in previous (the text of the field before)
    // wins, else the first. flags is reserved (0). Unknown or malformed text: false, the out
    // arguments stay as they were.
    bool FindPLZ(const QString& text, const QString& previous, QString& plz, QString& ort, QString& extra,
                 long flags = 0);

    // The data file (default «RTMDIR»/PLZ.dat).
    QString DataFile() const;
    void SetDataFile(const QString& path);
    // Number of places read (reads the file when needed).
    int Count();

private:
    struct Place {
        QString ort;
        QString extra;
    };
    void Load();
    QString m_file;
    bool m_loaded = false;
    QHash<QString, std::vector<Place>> m_places;
};

clsPLZ& PLZ();
