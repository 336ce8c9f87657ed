#pragma once
// The answer of the geocoding service, read from its XML bytes: the status, the first location's
// longitude and latitude and the formatted address (the first match of each element path).
#include <QByteArray>
#include <QString>

struct GeoAnswer {
    // The document was well-formed and had a status element.
    bool valid = false;
    QString status;
    double lng = 0.0;
    double lat = 0.0;
    QString address;

    // The encoding comes from the XML declaration (UTF-8 without one); external entities are
    // never read.
    static GeoAnswer Read(const QByteArray& xml);
    // A coordinate with a decimal comma, no grouping, up to 15 significant digits.
    static QString Number(double value);
};
