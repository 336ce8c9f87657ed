#include "platform/storage/DbServer.h"

#include "platform/base/Registry.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <utility>

#include <libpq-fe.h>

namespace DbServer {

namespace {

const QString& Schluessel() {
    static const QString key = QStringLiteral("Velinor\\Datenbank");
    return key;
}

// The program's limits, given before the setting's values so that the setting may change them.
// A server or network that stops answering is given up after about 25 s (keepalives on an idle
// connection, the limit for unacknowledged data while sending); a connection attempt after 10 s
// per address. (The client library ignores the TCP values on a local socket.)
constexpr std::pair<const char*, const char*> kGrenzen[] = {
    {"connect_timeout", "10"},   {"keepalives", "1"},        {"keepalives_idle", "10"},
    {"keepalives_interval", "5"}, {"keepalives_count", "3"}, {"tcp_user_timeout", "20000"},
};

QString Einstellung() {
    return QStringLiteral("Die Einstellung \"Server\" des Schlüssels \"%1\"").arg(Schluessel());
}

QString Unlesbar(const QString& grund) {
    return Einstellung() + QStringLiteral(" ist nicht lesbar%1. Sie muss eine Verbindungsangabe für den Datenbankserver "
                                          "sein, etwa \"host=server.buero dbname=velinor\" oder \"service=velinor\". Bis sie "
                                          "berichtigt ist, kann keine Datenbank geöffnet werden.")
                               .arg(grund.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(grund));
}

QString MitKennwort() {
    return Einstellung() + QStringLiteral(" enthält ein Kennwort. Kennwörter gehören nicht in die Einstellungen des "
                                          "Programms: Bitte tragen Sie es in die Datei ~/.pgpass (nur für Sie lesbar, "
                                          "Modus 0600) oder in eine Dienstdatei (~/.pg_service.conf, \"service=<Name>\" "
                                          "in der Einstellung) ein und entfernen Sie es aus der Einstellung. Bis dahin "
                                          "wird keine Verbindung zum Datenbankserver aufgebaut.");
}

bool Geheim(const char* keyword) { return !std::strcmp(keyword, "password") || !std::strcmp(keyword, "sslpassword"); }

// The client library's keywords: words of a message that name an option, not a value.
const QStringList& Schluesselwoerter() {
    static const QStringList woerter = [] {
        QStringList w{QStringLiteral("postgresql"), QStringLiteral("postgres")};
        if (PQconninfoOption* opts = PQconninfoParse("", nullptr)) {
            for (PQconninfoOption* o = opts; o->keyword; ++o) w << QString::fromLatin1(o->keyword);
            PQconninfoFree(opts);
        }
        return w;
    }();
    return woerter;
}

// Quotation marks the client library's messages use (its German texts »…«), opening and closing.
constexpr std::pair<char16_t, char16_t> kZeichen[] = {{u'"', u'"'}, {u'\u00bb', u'\u00ab'}, {u'\u201e', u'\u201c'}, {u'\u201c', u'\u201d'}};

QString OhneZitate(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        qsizetype ende = -1;
        for (const auto& [auf, zu] : kZeichen)
            if (c.unicode() == auf) {
                ende = text.indexOf(QChar(zu), i + 1);
                break;
            }
        if (ende < 0) {
            out += c;
            continue;
        }
        // A single character ("=", ":") is the message's own grammar, not a part of the setting.
        out += ende > i + 2 ? c + QStringLiteral("…") + text[ende] : text.mid(i, ende - i + 1);
        i = ende;
    }
    return out;
}

bool Wortzeichen(const QString& s, qsizetype i) { return i >= 0 && i < s.size() && s[i].isLetterOrNumber(); }

}  // namespace

QString Verbindung() {
    const QString name = QStringLiteral("Server");
    if (auto v = Registry::User().Value(Schluessel(), name)) return v->trimmed();
    return Registry::MachineValue(Schluessel(), name).value_or(QString()).trimmed();
}

QString Bereinigt(const QString& meldung, const QString& einstellung) {
    QString out = OhneZitate(meldung);
    // The words of the setting as written and percent-decoded, whole and in their parts.
    static const QRegularExpression trenner(QStringLiteral("[\\s=:/@?&'\",;\\[\\]()\\\\]+"));
    static const QRegularExpression teile(QStringLiteral("[.%\\-_+]+"));
    QStringList woerter;
    for (const QString& form : {einstellung, QString::fromUtf8(QByteArray::fromPercentEncoding(einstellung.toUtf8()))})
        for (const QString& wort : form.split(trenner, Qt::SkipEmptyParts)) {
            woerter << wort;
            woerter << wort.split(teile, Qt::SkipEmptyParts);
        }
    woerter.removeIf([](const QString& w) { return w.size() < 3 || Schluesselwoerter().contains(w, Qt::CaseInsensitive); });
    woerter.removeDuplicates();
    // The longest first, so that a part never leaves the rest of its word behind.
    std::sort(woerter.begin(), woerter.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& wort : woerter) {
        for (qsizetype at = out.indexOf(wort, 0, Qt::CaseInsensitive); at >= 0; at = out.indexOf(wort, at, Qt::CaseInsensitive)) {
            if (Wortzeichen(out, at - 1) || Wortzeichen(out, at + wort.size())) {
                ++at;
                continue;
            }
            out.replace(at, wort.size(), QStringLiteral("…"));
            ++at;
        }
    }
    return out.trimmed();
}

Parameter Zerlegen(const QString& einstellung) {
    Parameter p;
    const QString text = einstellung.trimmed();
    // A NUL would end the text the client library reads: the rest of the setting would be lost.
    if (text.contains(QChar(0))) {
        p.fehler = Unlesbar(QString());
        return p;
    }
    char* fehler = nullptr;
    PQconninfoOption* opts = PQconninfoParse(text.toUtf8().constData(), &fehler);
    if (!opts) {
        p.fehler = Unlesbar(fehler ? Bereinigt(QString::fromUtf8(fehler), text) : QString());
        if (fehler) PQfreemem(fehler);
        return p;
    }
    bool kennwort = false;
    for (PQconninfoOption* o = opts; o->keyword; ++o)
        if (o->val && *o->val && Geheim(o->keyword)) kennwort = true;
    if (kennwort) {
        PQconninfoFree(opts);
        p.fehler = MitKennwort();
        return p;
    }
    for (const auto& [name, wert] : kGrenzen) {
        p.namen.emplace_back(name);
        p.werte.emplace_back(wert);
    }
    for (PQconninfoOption* o = opts; o->keyword; ++o)
        if (o->val) {
            p.namen.emplace_back(o->keyword);
            p.werte.emplace_back(o->val);
        }
    PQconninfoFree(opts);
    return p;
}

namespace {

template <typename Anfang>
pg_conn* Mit(const QString& einstellung, long& err, QString& grund, Anfang anfang) {
    const Parameter p = Zerlegen(einstellung);
    if (!p.fehler.isEmpty()) {
        err = EinstellungUnbrauchbar;
        grund = p.fehler;
        return nullptr;
    }
    std::vector<const char*> namen, werte;
    for (std::size_t i = 0; i < p.namen.size(); ++i) {
        namen.push_back(p.namen[i].constData());
        werte.push_back(p.werte[i].constData());
    }
    namen.push_back(nullptr);
    werte.push_back(nullptr);
    // The values are taken as they are: a database name is never read as a connection string.
    pg_conn* c = anfang(namen.data(), werte.data());
    if (c && PQstatus(c) != CONNECTION_BAD) return c;
    err = VerbindungUnterbrochen;
    grund = c ? Bereinigt(QString::fromUtf8(PQerrorMessage(c)), einstellung) : QString();
    if (c) PQfinish(c);
    return nullptr;
}

}  // namespace

pg_conn* Verbinden(const QString& einstellung, long& err, QString& grund) {
    return Mit(einstellung, err, grund, [](const char* const* n, const char* const* w) { return PQconnectdbParams(n, w, 0); });
}

pg_conn* VerbindenStarten(const QString& einstellung, long& err, QString& grund) {
    return Mit(einstellung, err, grund, [](const char* const* n, const char* const* w) { return PQconnectStartParams(n, w, 0); });
}

}  // namespace DbServer
