// The map, the route and the telephone search: the address of the active window into the
// chosen service's address, opened in the browser or handed to the program the user set up.
#include "internet/clsMapAdress.h"

#include "core/Fehlerwacht.h"
#include "core/TLStart.h"
#include "internet/MapTemplates.h"
#include "platform/base/ArgDict.h"
#include "platform/base/Cp1252.h"
#include "platform/base/RtmTexts.h"
#include "platform/storage/Adresse.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/UrlOpener.h"
#include "platform/widgets/clsCommon.h"
#include "shell/IShellChild.h"
#include "wizard/frmTLAssistent.h"

#include <QStandardPaths>

namespace {
const QString LineBreak = QStringLiteral("\r");

// The type must match exactly: a QVariant that is empty or holds anything other than the shared
// address pointer gives null, which Go treats like a missing address.
clsMapAdress::AdressePtr AddressOf(const QVariant& v) {
    if (v.metaType() != QMetaType::fromType<clsMapAdress::AdressePtr>()) return nullptr;
    return v.value<clsMapAdress::AdressePtr>();
}

bool IsWebAddress(const QString& text) {
    const QString t = text.trimmed();
    return t.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}
}  // namespace

clsMapAdress::clsMapAdress() = default;

clsMapAdress::~clsMapAdress() {
    // The signals are cut before the wizard is queued for deletion, so nothing it emits until then
    // can reach this object. After Options_AssTerminate the pointer is already null and this is
    // skipped.
    if (m_wizard) {
        disconnect(m_wizard, nullptr, this, nullptr);
        m_wizard->deleteLater();
    }
}

long clsMapAdress::Open(long progID, ArgDictPtr& args) {
    auto* m = new clsMapAdress;
    // Must be set before Go, because Go can open the wizard and Options_AssTerminate reads the
    // flag to decide whether the object deletes itself.
    m->m_selfOwned = true;
    try {
        m->Go(progID, args);
    } catch (...) {
        // With m_wizard set, the object must outlive this call as the target of the wizard's
        // signals. With m_deleting set, Options_AssTerminate has already queued the deletion,
        // which is then left to the event loop.
        if (!m->m_wizard && !m->m_deleting) delete m;
        throw;
    }
    // An open options wizard keeps the object until it closes.
    if (!m->m_wizard && !m->m_deleting) delete m;
    return 0;
}

// Settles the kind of call and the address first, then loads the options and dispatches. The
// return value carries no result.
long clsMapAdress::Go(long progID, const ArgDictPtr& args) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[clsMapAdress] Public Function Go(ByVal ProgID As Long, Args As Dictionary) As Long"),
                                  {{QStringLiteral("Args"), args ? ParamValue::Object(QStringLiteral("Dictionary")) : ParamValue::Nothing()},
                                   {QStringLiteral("ProgID"), progID}});
    ProgID = progID;
    AdressePtr ziel;
    AdressePtr start;
    if (args) {
        // An absent or unknown "Function" leaves FunctionKind as it is, KindNone on a new object,
        // and the switch below then does nothing. An empty text counts as the map.
        if (args->Exists(QStringLiteral("Function"))) {
            const QString f = args->Text(QStringLiteral("Function")).toUpper();
            if (f.isEmpty() || f == QLatin1String("MAP")) FunctionKind = KindMap;
            else if (f == QLatin1String("TEL")) FunctionKind = KindTel;
            else if (f == QLatin1String("GEO")) FunctionKind = KindGeo;
        }
        if (args->Exists(QStringLiteral("Adresse"))) ziel = AddressOf(args->Item(QStringLiteral("Adresse")));
        if (args->Exists(QStringLiteral("Start"))) start = AddressOf(args->Item(QStringLiteral("Start")));
    }
    if (!ziel) {
        // The active window's address; any failure on the way leaves it empty.
        try {
            if (IShellHost* host = TLStart::ShellHost())
                if (IShellChild* child = ShellChildOf(host->ActiveChild()))
                    if (const std::optional<QVariant> v = child->Object(QStringLiteral("Adresse"))) ziel = AddressOf(*v);
        } catch (...) {
            ziel = nullptr;
        }
    }
    // Needs FunctionKind to be settled, since that picks the map or the telephone set of options.
    // It also has to come before ShowMapOptions, whose page shows the loaded values.
    LoadMapOptions();
    if (!ziel) {
        ShowMapOptions();
        return 0;
    }
    switch (FunctionKind) {
    case KindMap: ShowMap(start.get(), ziel.get()); break;
    case KindTel: TelSearch(ziel.get()); break;
    // With asText false GeoPosition reports through message boxes, so neither its return value nor
    // active is used here.
    case KindGeo: {
        bool active = true;
        GeoPosition(ziel, false, active);
        break;
    }
    default: break;
    }
    return 0;
}

// Street "Hauptstr. 5" and place "12345 Köln, Deutz" become "Hauptstr. 5,12345 Köln" before
// encoding, if WithoutOT leaves the place unchanged. If one part is empty, the other stands alone
// without the joining comma.
QString clsMapAdress::AddressText(const ::Adresse* adresse, bool postcodeOnly, bool utf8) const {
    if (!adresse) return QString();
    const QString street = adresse->STRASSE;
    QString place = MapTemplates::WithoutOT(adresse->PLZORT);
    QString text;
    if (!place.isEmpty()) {
        if (postcodeOnly) {
            // The search starts at index 4 so that a blank after a country letter doesn't end the
            // postcode: in "A 1010 Wien" the blank at index 1 is passed over, the one at index 6
            // is found, and "A 1010" remains. Without such a blank the whole place stays.
            const qsizetype blank = place.indexOf(QLatin1Char(' '), 4);
            if (blank >= 0) place.truncate(blank);
        } else {
            const qsizetype comma = place.indexOf(QLatin1Char(','));
            if (comma >= 0) place.truncate(comma);
        }
        text = street.isEmpty() ? place : street + QLatin1Char(',') + place;
    } else {
        text = street;
    }
    return UrlOpener::EncodeValue(text, utf8);
}

// Follows the coding option (2 is UTF-8), unlike AddressText, whose caller chooses the coding.
QString clsMapAdress::EncodeForURL(const QString& text) const {
    if (text.isEmpty()) return QString();
    return UrlOpener::EncodeValue(text, Coding == 2);
}

// Each provider supplies a template and the values for its numbered placeholders; OpenTemplate
// does the filling. %1 is the destination for the first two providers, but the place alone for the
// third.
void clsMapAdress::ShowMap(const ::Adresse* start, const ::Adresse* ziel) {
    if (!ziel) return;
    const bool utf8 = Coding == 2;
    const QString dest = AddressText(ziel, false, utf8);
    if (dest.isEmpty()) return;
    QString templ;
    QMap<int, QString> v;
    switch (MapProvider) {
    case 1:
        templ = MapApp;
        v[1] = dest;
        if (Routing) v[2] = AddressText(start, false, utf8);
        break;
    case 2: {
        const QString host = MapTemplates::Host(MapTemplates::Service::Karten);
        // The route form needs both a start address and the routing option; otherwise the plain
        // search form with a zoom value is used.
        if (!start || !Routing) {
            templ = host + QStringLiteral("/maps?f=q&hl=de&ie=%6&z=%3&t=%4&q=%1");
            v[3] = QString::number(Zoom);
        } else {
            templ = host + QStringLiteral("/maps?f=q&hl=de&ie=%6&dirflg=%5&t=%4&saddr=%2&daddr=%1");
            // The index is RouteType: 1 (car) sends an empty letter, 2 gives "r", 3 "b" and 4 "w".
            // The order must match the option group in Options_LoadPage.
            static const char* const routeLetters[] = {"", "", "r", "b", "w"};
            v[5] = QString::fromLatin1(RouteType >= 1 && RouteType <= 4 ? routeLetters[RouteType] : "");
        }
        // Typ counts from 1 and the letters from 0, so the default 3 picks index 2, "h".
        v[4] = Typ >= 1 && Typ <= 4 ? QString(QStringLiteral("mkhp").at(Typ - 1)) : QString();
        v[6] = utf8 ? QStringLiteral("utf8") : QStringLiteral("ansi");
        v[1] = dest;
        if (Routing) v[2] = AddressText(start, false, utf8);
        break;
    }
    case 3:
        templ = MapTemplates::Host(MapTemplates::Service::Branchen) + QStringLiteral("/map/%1/%2/?z=%3&map=%4");
        v[1] = EncodeForURL(MapTemplates::WithoutOT(ziel->PLZORT));
        v[2] = EncodeForURL(ziel->STRASSE);
        v[3] = QString::number(Zoom);
        v[4] = Typ == 1 ? QStringLiteral("vector") : QStringLiteral("hybrid");
        break;
    default: return;
    }
    OpenTemplate(templ, v);
}

void clsMapAdress::TelSearch(const ::Adresse* adresse) {
    if (!adresse) return;
    // An empty first name would leave a leading blank, which the loop strips. Commas go as well,
    // so "Anna" and "Muster, Dr." give "Anna Muster Dr.".
    QString name = adresse->Vorname + QLatin1Char(' ') + adresse->NAME1;
    while (name.startsWith(QLatin1Char(' '))) name.remove(0, 1);
    name.remove(QLatin1Char(','));
    QString place = adresse->PLZORT;
    // The first name may be missing, but without NAME1 or a place no search is started and no
    // message appears.
    if (adresse->NAME1.isEmpty() || place.isEmpty()) return;
    const qsizetype comma = place.indexOf(QLatin1Char(','));
    if (comma >= 0) place.truncate(comma);
    QString templ;
    switch (TelProvider) {
    case 1: templ = TelApp; break;
    case 2: templ = MapTemplates::Host(MapTemplates::Service::Branchen) + QStringLiteral("/suche/%1/%2"); break;
    case 3:
        templ = MapTemplates::Host(MapTemplates::Service::Telefonbuch) + QStringLiteral("/?kw=%1&ort=%2&strasse=%3&cmd=search");
        break;
    case 4:
        templ = MapTemplates::Host(MapTemplates::Service::Oertliche) + QStringLiteral("/?form_name=search_nat&kw=%1&ci=%2+%3");
        break;
    default: return;
    }
    if (templ.isEmpty()) return;
    QMap<int, QString> v;
    if (templ.contains(QLatin1String("%3"))) v[3] = EncodeForURL(adresse->STRASSE);
    v[2] = EncodeForURL(place);
    v[1] = EncodeForURL(name);
    OpenTemplate(templ, v);
}

void clsMapAdress::OpenTemplate(const QString& templ, const QMap<int, QString>& values) {
    if (templ.trimmed().isEmpty()) return;
    // The filled text serves the web branch only; the program branch goes back to the unfilled
    // template.
    const QString filled = MapTemplates::Fill(templ, values);
    if (IsWebAddress(filled)) {
        // Blanks still present after filling, such as those typed into a user's template, are
        // encoded here.
        const QString address = filled.trimmed().replace(QLatin1Char(' '), QLatin1String("%20"));
        bool opened = false;
        try {
            opened = UrlOpener::Open(address, UrlOpener::WebOnly);
        } catch (...) {
            opened = false;
        }
        if (!opened) Common().MsgBox(QStringLiteral("Die Adresse konnte nicht geöffnet werden:") + LineBreak + address, MB::Exclamation);
        return;
    }
    // Another program: the template names it as written (a record value never picks the program);
    // its other words are filled one by one and handed over as an argument vector.
    const QStringList words = MapTemplates::SplitWords(templ);
    if (words.isEmpty()) return;
    const QString program = words.first();
    QStringList args;
    // Splitting comes before filling, so a blank inside a value can't break one argument into two:
    // "viewer --at %1" always yields two arguments after the program.
    for (qsizetype i = 1; i < words.size(); ++i) args << MapTemplates::FillArgument(words[i], values);
    QString path = program;
    // A name containing a slash is used as written, a bare name is looked up in the search path.
    // If nothing is found the path stays empty and the message below appears.
    if (!program.contains(QLatin1Char('/'))) path = QStandardPaths::findExecutable(program);
    bool started = false;
    try {
        started = !path.isEmpty() && UrlOpener::StartProgram(path, args);
    } catch (...) {
        started = false;
    }
    if (!started) Common().MsgBox(QStringLiteral("Das Programm konnte nicht gestartet werden:") + LineBreak + program, MB::Exclamation);
}
