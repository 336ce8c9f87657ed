#pragma once
// Another program storing one new record into a database with the program's own classes, in a
// process of its own: it opens the database, stores the record (waiting for the write lock as the
// program does) and says when the save has returned.
#include <QByteArray>
#include <QProcess>
#include <QString>

class FremdesSpeichern {
public:
    // dbPfad: the database without ".DBD"; name goes into field 1 of the new record.
    FremdesSpeichern(const QString& dbPfad, const QString& name);
    ~FremdesSpeichern();
    FremdesSpeichern(const FremdesSpeichern&) = delete;
    FremdesSpeichern& operator=(const FremdesSpeichern&) = delete;

    // Waits until the save has returned (at most ms; 0 only looks); true when it stored the record.
    bool Gespeichert(int ms = 30000);
    // What the process said when it failed.
    QString Meldung() const { return m_meldung; }

private:
    QProcess m_p;
    QByteArray m_out;
    QString m_meldung;
};
