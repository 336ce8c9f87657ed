/*
 * Pulls four values out of a geocoding answer in one forward pass over the XML. Read keeps the
 * names of the open elements as a path, takes the text at the wanted paths, and converts the
 * coordinates only once the whole document has proved well-formed. Number turns a coordinate back
 * into text with a decimal comma.
 */
#include "internet/GeoAnswer.h"

#include <QStringList>
#include <QXmlStreamReader>

#include <cmath>

namespace {
// An xs:decimal-like text (blanks around allowed); anything else counts as 0.
double Decimal(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}
}  // namespace

GeoAnswer GeoAnswer::Read(const QByteArray& xml) {
    GeoAnswer a;
    if (xml.isEmpty()) return a;
    QXmlStreamReader reader(xml);
    QStringList path;
    bool haveStatus = false, haveLng = false, haveLat = false, haveAddress = false;
    QString lng, lat;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType t = reader.readNext();
        if (t == QXmlStreamReader::StartElement) {
            path << reader.name().toString();
            const QString p = path.join(QLatin1Char('/'));
            QString* target = nullptr;
            bool* seen = nullptr;
            if (p == QLatin1String("GeocodeResponse/status")) target = &a.status, seen = &haveStatus;
            else if (p == QLatin1String("GeocodeResponse/result/geometry/location/lng")) target = &lng, seen = &haveLng;
            else if (p == QLatin1String("GeocodeResponse/result/geometry/location/lat")) target = &lat, seen = &haveLat;
            else if (p == QLatin1String("GeocodeResponse/result/formatted_address")) target = &a.address, seen = &haveAddress;
            // The flag, not the text, marks a value as taken, so an empty first element still
            // keeps a later result from filling it.
            if (target && !*seen) {
                *seen = true;
                *target = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                // readElementText has already consumed the end tag, so the EndElement branch never
                // sees it; without this step every later path would be one name too long.
                path.removeLast();
            }
        } else if (t == QXmlStreamReader::EndElement) {
            if (!path.isEmpty()) path.removeLast();
        }
    }
    // An error may come after values were taken, as in an answer cut off halfway; a fresh object
    // drops them all.
    if (reader.hasError()) return GeoAnswer();
    a.valid = haveStatus;
    if (!a.valid) return GeoAnswer();
    a.lng = Decimal(lng);
    a.lat = Decimal(lat);
    return a;
}

QString GeoAnswer::Number(double value) {
    // 13.5 gives "13,5".
    QString s = QString::number(value, 'g', 15);
    // Very large or small values come out in exponent form; coordinates never do, but a text
    // with an exponent is still a number in the user's form.
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}
