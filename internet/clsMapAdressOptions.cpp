// The map and telephone options: loaded from the registry at every call with fixed ranges and
// defaults, and the one-page options wizards that store them.
#include "internet/clsMapAdress.h"

#include "platform/base/Cp1252.h"
#include "platform/base/NumberText.h"
#include "platform/base/Registry.h"
#include "platform/storage/Adresse.h"
#include "platform/widgets/clsCommon.h"
#include "wizard/frmTLAssistent.h"

namespace {
// Both option sets share this key; their value names keep them apart, for instance "MapCoding" and
// "TelCoding" for the one member Coding.
const QString Key = QStringLiteral("MapAdress");
const QString Quote = QStringLiteral("\"");

QString ReadOption(const QString& name) { return Common().RegRead(RegRoot::CurrentUser, Key, name); }
// The result must be used, so a caller that means to ignore a failed write has to say so with a
// cast to void.
[[nodiscard]] bool WriteOption(const QString& name, const QString& value) { return Common().RegWrite(RegRoot::CurrentUser, Key, name, value); }
[[nodiscard]] bool WriteOption(const QString& name, long value) { return WriteOption(name, QString::number(value)); }

// The number of the value's first two characters.
long StoredNumber(const QString& name) { return NumberText::RoundedVal(ReadOption(name).left(2)); }
// A value outside the range gets the fallback, not the nearest limit: a stored zoom of 25 becomes
// 16, not 19. As the ranges used here start at 1, a stored 0 also gives the default.
long InRange(long v, long lo, long hi, long fallback) { return v >= lo && v <= hi ? v : fallback; }

// The title stands before "~" and the choices are separated by "|". They count from 1, so ANSI is
// 1 and UTF-8 is 2, the value the encoding code compares Coding with.
const QString CodingCaption =
    QStringLiteral("Zeichenkodierung für den Aufruf~&ANSI (Windows-Zeichensatz)|&UTF-8 (Internet-Kodierung)");
const QString NoTemplate = QStringLiteral("Es muss ein Anwendungsstring eingegeben werden. Nur für die angegebenen Provider ist die "
                                          "Aufrufmethode dem Programm bekannt.");

QString NeedsPlaceholder(int n, const QString& what) {
    return QStringLiteral("Der Anwendungsstring muss den Platzhalter ") + Quote + QStringLiteral("%") + QString::number(n) + Quote +
           QStringLiteral(" enthalten, damit ") + what + QStringLiteral(" korrekt eingefügt werden kann.");
}

// The wizard holds the new element through a shared pointer; the raw pointer returned is only for
// setting further properties while the page is being built.
clsAssiElement* PageElement(frmTLAssistent& w, long i, long typ, const QString& caption, const QString& result) {
    w.SetData(i, std::make_shared<clsAssiElement>());
    clsAssiElement* e = w.Data(i);
    e->Typ = typ;
    e->Caption = caption;
    e->Result = result;
    return e;
}
}  // namespace

// Loads just the set that belongs to FunctionKind and leaves the other set's members alone. Every
// kind except KindMap, KindGeo and KindNone included, takes the telephone branch.
void clsMapAdress::LoadMapOptions() {
    if (FunctionKind == KindMap) {
        MapProvider = InRange(StoredNumber(QStringLiteral("MapProvider")), 1, 3, 2);
        MapApp = ReadOption(QStringLiteral("MapApp")).left(1024);
        // SaveMapOptions stores true as "-1", which just fits the two characters StoredNumber
        // reads; any nonzero number counts as true.
        Routing = StoredNumber(QStringLiteral("Routing")) != 0;
        const long route = StoredNumber(QStringLiteral("RouteType"));
        // Not the usual range check: a negative number means 4, while 0 and anything above 4 mean
        // 1. So -1 gives 4 and 7 gives 1.
        RouteType = route < 0 ? 4 : (route == 0 || route > 4 ? 1 : route);
        Zoom = InRange(StoredNumber(QStringLiteral("Zoom")), 1, 19, 16);
        Typ = InRange(StoredNumber(QStringLiteral("Typ")), 1, 4, 3);
        Coding = InRange(StoredNumber(QStringLiteral("MapCoding")), 1, 2, 1);
    } else {
        TelProvider = InRange(StoredNumber(QStringLiteral("TelProvider")), 1, 4, 2);
        TelApp = ReadOption(QStringLiteral("TelApp")).left(1024);
        Coding = InRange(StoredNumber(QStringLiteral("TelCoding")), 1, 2, 1);
    }
}

// Writes the members as they stand, so Options_SaveResults must have copied the page into them
// first. FunctionKind has to be the same as at loading, or the wrong set is written.
void clsMapAdress::SaveMapOptions() {
    if (FunctionKind == KindMap) {
        (void)WriteOption(QStringLiteral("MapProvider"), MapProvider);
        (void)WriteOption(QStringLiteral("MapApp"), MapApp);
        (void)WriteOption(QStringLiteral("Routing"), Routing ? QStringLiteral("-1") : QStringLiteral("0"));
        (void)WriteOption(QStringLiteral("RouteType"), RouteType);
        (void)WriteOption(QStringLiteral("Zoom"), Zoom);
        (void)WriteOption(QStringLiteral("Typ"), Typ);
        (void)WriteOption(QStringLiteral("MapCoding"), Coding);
    } else {
        (void)WriteOption(QStringLiteral("TelProvider"), TelProvider);
        (void)WriteOption(QStringLiteral("TelApp"), TelApp);
        (void)WriteOption(QStringLiteral("TelCoding"), Coding);
    }
}

void clsMapAdress::ShowMapOptions() {
    // One object has at most one wizard; a second request brings up the existing one with its
    // current entries.
    if (m_wizard) {
        m_wizard->Show();
        return;
    }
    auto* w = new frmTLAssistent;
    w->setObjectName(QStringLiteral("frmTLAssistent"));
    // Stored before the signals are connected and the wizard is shown, because the handlers work
    // through m_wizard and Open checks it to decide whether this object must stay alive.
    m_wizard = w;
    connect(w, &frmTLAssistent::AssInitialize, this, &clsMapAdress::Options_AssInitialize);
    connect(w, &frmTLAssistent::LoadPage, this, &clsMapAdress::Options_LoadPage);
    // Only the map page has fields that depend on one another, so the telephone page needs no
    // change handler.
    if (FunctionKind == KindMap) connect(w, &frmTLAssistent::Change, this, &clsMapAdress::MapOptions_Change);
    connect(w, &frmTLAssistent::AssValidate, this, &clsMapAdress::Options_AssValidate);
    connect(w, &frmTLAssistent::SaveResults, this, &clsMapAdress::Options_SaveResults);
    connect(w, &frmTLAssistent::Ready, this, &clsMapAdress::Options_Ready);
    connect(w, &frmTLAssistent::AssTerminate, this, &clsMapAdress::Options_AssTerminate);
    w->SetOwner(this);
    w->SetRegistryName(QStringLiteral("assMapAdress"));
    w->SetFormCaption(FunctionKind == KindMap ? QStringLiteral("Optionen zur Kartenanzeige")
                                              : QStringLiteral("Optionen zur Telefonnummernsuche"));
    w->SetFormHelpContextID(ProgID);
    // Comes last, so that handlers, owner and caption are in place before the wizard appears;
    // Options_AssInitialize reuses the caption as the title of the step.
    w->Show();
}

void clsMapAdress::Options_AssInitialize() {
    frmTLAssistent* w = m_wizard;
    if (!w) return;
    w->SetZeigSchritte(false);
    w->SetZeigTitel(false);
    w->SetAnzahlSchritte(1);
    w->SetSchritt(1, w->FormCaption());
}

// Builds the single page from the loaded options. The element numbers given here are used again in
// MapOptions_Change, Options_AssValidate and Options_SaveResults, so inserting or moving an
// element means changing all of them.
void clsMapAdress::Options_LoadPage(long page, QString&, QString&) {
    frmTLAssistent* w = m_wizard;
    if (!w || page != 1) return;
    const QString risk = QStringLiteral(" ist ein externer Programmaufruf. Bei Problemen mit dieser Anbindung können wir Ihnen "
                                        "leider nicht helfen. Die Nutzung dieses Dienstes erfolgt auf eigene Gefahr!");
    if (FunctionKind == KindMap) {
        w->SetElemente(8);
        clsAssiElement* e = PageElement(*w, 1, atLabel, QStringLiteral("Die Anbindung des Aufrufs an den Kartenanbieter") + risk, QString());
        e->IconID = 16004;
        // The position of a choice is the stored number, so the order must match the cases in
        // ShowMap, with 1 for the user's own template.
        e = PageElement(*w, 2, atOptionGroup, QStringLiteral("Kartenanbieter~&andere Anwendung|&Google Maps|Go&Yellow"),
                       QString::number(MapProvider));
        e->Spalten = 2;
        // Set on elements 2 and 4 alone, the two whose changes MapOptions_Change reacts to.
        e->RaiseEvents = true;
        e = PageElement(*w, 3, atEdit, QStringLiteral("A&nwendungsaufruf"), MapApp);
        e->Width = -1;
        e->MaxLength = 1024;
        e = PageElement(*w, 4, atCheckBox, QStringLiteral("&Weg von zuhause zur Adresse zeigen"),
                       Routing ? QStringLiteral("-1") : QStringLiteral("0"));
        e->Hilfe = QStringLiteral("Soll bei Aufruf der Funktion der Weg von Ihrer Heimatadresse zur Zieladresse ermittelt werden?");
        e->RaiseEvents = true;
        e = PageElement(*w, 5, atOptionGroup, QStringLiteral("Verkehrmittel~&Auto|&Öffentlich|Fahr&rad|&Fußweg"),
                       QString::number(RouteType));
        e->Spalten = 2;
        // The order must match the letters "mkhp" in ShowMap.
        e = PageElement(*w, 6, atOptionGroup, QStringLiteral("Kartentyp~Straßen&karte|&Satellitenbild|Karte und &Bild|&Terrain"),
                       QString::number(Typ));
        e->Spalten = 2;
        e = PageElement(*w, 7, atEdit, QStringLiteral("&Zoomfaktor"), QString::number(Zoom));
        e->Hilfe = QStringLiteral("Zoomfaktoren größer als 16 werden in der Regel vom Kartenmaterial nicht unterstützt. Faktor 1 "
                                  "zeigt die gesamte Weltkarte");
        e->EditTyp = 5;
        e->MaxLength = 2;
        e->Min = 1;
        e->Max = 17;
        e->SpinButtons = true;
        e = PageElement(*w, 8, atOptionGroup, CodingCaption, QString::number(Coding));
        e->Spalten = 2;
    } else {
        // The numbers differ from the map page: 2 and 3 are again provider and template, but 4 is
        // the coding here and the routing check box there.
        w->SetElemente(4);
        clsAssiElement* e =
            PageElement(*w, 1, atLabel, QStringLiteral("Die Anbindung des Aufrufs an die Telefonnummernsuche") + risk, QString());
        e->IconID = 16004;
        // The order must match the cases in TelSearch.
        e = PageElement(*w, 2, atOptionGroup,
                       QStringLiteral("Telefonsuchanbieter~&andere Anwendung|Go&Yellow|Das &Telefonbuch|Das &Örtliche"),
                       QString::number(TelProvider));
        e->Spalten = 2;
        e = PageElement(*w, 3, atEdit, QStringLiteral("A&nwendungsaufruf"), TelApp);
        e->Hilfe = QStringLiteral("Geben Sie hier die URL für die 'andere Anwendung' ein und nutzen die Platzhalter %1, %2 und %3 "
                                  "für Name, Ort und Strasse");
        e->Width = -1;
        e->MaxLength = 1024;
        e = PageElement(*w, 4, atOptionGroup, CodingCaption, QString::number(Coding));
        e->Spalten = 2;
    }
}

void clsMapAdress::MapOptions_Change(long page, long index) {
    frmTLAssistent* w = m_wizard;
    if (!w || page != 1 || FunctionKind != KindMap) return;
    const long provider = w->Wert(2);
    if (index == 2) {
        // The template field matters only for the user's own application, whose call takes neither
        // map type nor zoom from the options.
        w->SetFieldEnabled(3, provider == 1);
        w->SetFieldEnabled(6, provider != 1);
        w->SetFieldEnabled(7, provider != 1);
    }
    // The means of transport goes only into the route address of provider 2. This depends on
    // provider and check box together, so a change of either recomputes it.
    if (index == 2 || index == 4) w->SetFieldEnabled(5, provider == 2 && w->Wert(4) == 1);
}

// Checks only the user's own template, since the built-in ones already hold their placeholders.
// The checks form one chain, so just the first problem is reported: a telephone template with %1
// alone is refused for %2, and for %3 only once %2 is there.
void clsMapAdress::Options_AssValidate(long page, bool& cancel, QString& msg, long& errObjNr) {
    frmTLAssistent* w = m_wizard;
    if (!w || page != 1) return;
    if (w->Wert(2) != 1) return;
    const QString templ = w->Result(3);
    if (templ.isEmpty()) msg = NoTemplate;
    else if (!templ.contains(QLatin1String("%1")))
        msg = NeedsPlaceholder(1, FunctionKind == KindMap ? QStringLiteral("die Zieladresse") : QStringLiteral("der Name"));
    else if (FunctionKind == KindMap) {
        // A map template needs %2 only when the route from home is switched on.
        if (w->Wert(4) != 0 && !templ.contains(QLatin1String("%2"))) msg = NeedsPlaceholder(2, QStringLiteral("die Heimatadresse"));
    } else if (!templ.contains(QLatin1String("%2"))) {
        msg = NeedsPlaceholder(2, QStringLiteral("der Ort"));
    } else if (!templ.contains(QLatin1String("%3"))) {
        msg = NeedsPlaceholder(3, QStringLiteral("die Straße"));
    }
    // Element 3 is the template field on both pages, so one number serves both. As cancel follows
    // errObjNr, a number already set on entry holds the page back too.
    if (!msg.isEmpty()) errObjNr = 3;
    cancel = errObjNr > 0;
}

// Copies the page into the members only; the registry is written later by Options_Ready. No ranges
// are applied here, that happens when LoadMapOptions next reads the values.
void clsMapAdress::Options_SaveResults(long page) {
    frmTLAssistent* w = m_wizard;
    if (!w || page != 1) return;
    if (FunctionKind == KindMap) {
        MapProvider = NumberText::RoundedVal(w->Result(2));
        Zoom = NumberText::RoundedVal(w->Result(7));
        Typ = NumberText::RoundedVal(w->Result(6));
        RouteType = NumberText::RoundedVal(w->Result(5));
        Coding = NumberText::RoundedVal(w->Result(8));
        MapApp = w->Result(3);
        Routing = NumberText::RoundedVal(w->Result(4)) != 0;
    } else {
        TelProvider = NumberText::RoundedVal(w->Result(2));
        TelApp = w->Result(3);
        Coding = NumberText::RoundedVal(w->Result(4));
    }
}

void clsMapAdress::Options_Ready() { SaveMapOptions(); }

// Runs inside a signal of the wizard, so the wizard and this object are both released with
// deleteLater; a direct delete would destroy the sender while it is still emitting.
void clsMapAdress::Options_AssTerminate() {
    if (m_wizard) {
        disconnect(m_wizard, nullptr, this, nullptr);
        m_wizard->deleteLater();
        // Cleared so that the destructor doesn't handle the wizard again and Open no longer sees
        // it as open.
        m_wizard = nullptr;
    }
    // Only objects made by Open delete themselves; others belong to their creator. The flag stops
    // a second queued deletion and tells Open to keep its hands off if the wizard closes while Go
    // is still running.
    if (m_selfOwned && !m_deleting) {
        m_deleting = true;
        deleteLater();
    }
}
