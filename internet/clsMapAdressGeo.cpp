// Geocoding: the coordinates of an address from the geocoding service, as text or shown.
#include "core/Fehlerwacht.h"
#include "core/TLStart.h"
#include "internet/GeoAnswer.h"
#include "internet/MapTemplates.h"
#include "internet/ScreenText.h"
#include "internet/clsInternet.h"
#include "internet/clsMapAdress.h"
#include "platform/base/TLError.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/Adresse.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/rtf/RtfReader.h"

// Builds the request from street and postcode, reads the service's XML answer and either returns
// the coordinates or shows them. An empty return therefore has several causes: nothing to ask, no
// usable answer, a status other than OK, a TLError, or asText false.
QString clsMapAdress::GeoPosition(const AdressePtr& adresse, bool asText, bool& active) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[clsMapAdress] Public Function GeoPosition(Adr As Adresse, Optional ByVal AsText As Boolean = False, "
                       "Optional InternetActive As Boolean) As String"),
        {{QStringLiteral("InternetActive"), active}, {QStringLiteral("AsText"), asText},
         {QStringLiteral("Adr"), adresse ? ParamValue::Object(QStringLiteral("Adresse")) : ParamValue::Nothing()}});
    const QString CR = QStringLiteral("\r");
    const QString title = QStringLiteral("Geo-Koordinaten");
    // Set before the early returns, so a missing or empty address isn't reported to the caller as
    // a lost connection.
    active = true;
    if (!adresse) return QString();
    // The request always carries the UTF-8 form, whatever the coding.
    const QString text = AddressText(adresse.get(), true, true);
    if (text.isEmpty()) return QString();
    const QString url = MapTemplates::Fill(MapTemplates::Host(MapTemplates::Service::Geo) +
                                               QStringLiteral("/maps/api/geocode/xml?address=%1&sensor=false&region=de"),
                                           {{1, text}});
    try {
        auto* net = dynamic_cast<clsInternet*>(TLStart::GetInternet());
        // A missing internet object, or one of another type, counts as not active. No request is
        // made then, and the answer goes to the parser empty.
        active = net && net->InternetActive();
        QByteArray answer;
        if (active) net->ReadToByteBuffer(url, answer);
        const GeoAnswer a = GeoAnswer::Read(answer);
        // An answer that can't be read ends the call without a message, even when asText is false.
        if (!a.valid) return QString();
        if (a.status.toUpper() == QLatin1String("OK")) {
            const QString lng = GeoAnswer::Number(a.lng);
            const QString lat = GeoAnswer::Number(a.lat);
            // Longitude comes first; callers that split the text rely on this order.
            if (asText) return lng + Env().ListSep() + lat;
            Common().MsgBox(adresse->Kurzname + QStringLiteral(":") + CR + QStringLiteral("Offizielle Adresse: ") + CR +
                                QStringLiteral("\n") + ScreenText::Value(a.address) + CR + QStringLiteral("ist an den Koordinaten") + CR +
                                QStringLiteral("Länge ") + lng + CR + QStringLiteral("Breite ") + lat,
                            MB::Information, title);
        } else if (!asText) {
            Common().MsgBox(QStringLiteral("Statusantwort: ") + ScreenText::Value(a.status), MB::Information, title);
        }
    } catch (const TLError& e) {
        // With asText the error is swallowed and the caller gets an empty text. Exceptions of
        // other types pass through to the caller.
        if (!asText)
            Common().MsgBox(QStringLiteral("Fehler in GeoPosition: ") + QString::number(e.Number) + QStringLiteral(": ") + e.Description,
                            MB::OK);
    }
    return QString();
}
