#include "platform/storage/Feldform.h"

#include "platform/base/Cp1252.h"
#include "platform/base/GermanNumber.h"
#include "platform/base/clsDates.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/TLIO.h"

#include <QRegularExpression>

namespace {
// A number read by GermanNumber, rounded to places decimals half away from zero on its digits
// as typed ("2,675" is 2.68; its double would give 2.67), with "." as the decimal point.
QString Gerundet(const QString& typed, int places) {
    QString t = typed.trimmed();
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative || t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
    t.remove(QLatin1Char('.'));
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    QString whole = comma >= 0 ? t.left(comma) : t;
    QString fraction = comma >= 0 ? t.mid(comma + 1) : QString();
    if (whole.isEmpty()) whole = QStringLiteral("0");
    const bool up = fraction.size() > places && fraction.at(places) >= QLatin1Char('5');
    fraction = fraction.left(places).leftJustified(places, QLatin1Char('0'));
    QString digits = whole + fraction;
    if (up) {
        qsizetype i = digits.size() - 1;
        for (; i >= 0 && digits.at(i) == QLatin1Char('9'); --i) digits[i] = QLatin1Char('0');
        if (i >= 0) digits[i] = QChar(digits.at(i).unicode() + 1);
        else digits.prepend(QLatin1Char('1'));
    }
    whole = digits.left(digits.size() - places);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
    QString out = (negative ? QStringLiteral("-") : QString()) + whole;
    if (places > 0) out += QLatin1Char('.') + digits.right(places);
    // A negative number rounded to zero is zero.
    if (negative && out.mid(1).remove(QLatin1Char('0')).remove(QLatin1Char('.')).isEmpty()) out.remove(0, 1);
    return out;
}

// Whether a number read by GermanNumber is whole: nothing but zeros after its decimal comma.
// Read on the digits, since a double holds no fraction beyond sixteen digits ("99999999999999999,5").
bool IstGanz(const QString& typed) {
    const qsizetype comma = typed.indexOf(QLatin1Char(','));
    if (comma < 0) return true;
    for (qsizetype i = comma + 1; i < typed.size(); ++i)
        if (typed.at(i) != QLatin1Char('0') && !typed.at(i).isSpace()) return false;
    return true;
}

// A whole number read by GermanNumber as its digits: thousands points and a sign "+" dropped,
// a decimal comma with only zeros after it dropped too; leading zeros (a bank code) stay, a
// minus before nothing but zeros does not.
QString Ganz(const QString& typed) {
    QString t = typed.trimmed();
    if (t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
    t.remove(QLatin1Char('.'));
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    if (comma >= 0) t.truncate(comma);
    if (t.startsWith(QLatin1Char('-')) && QStringView(t).mid(1).count(QLatin1Char('0')) == t.size() - 1) t.remove(0, 1);
    if (t.isEmpty()) return QStringLiteral("0");
    return t;
}

// The storage form of a number field as the program writes it: an optional minus, digits, and
// for a decimal field a "." with digits.
bool IstSpeicherzahl(const QString& text, bool mitPunkt) {
    static const QRegularExpression ganz(QStringLiteral("^-?\\d+$"));
    static const QRegularExpression dezimal(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    return (mitPunkt ? dezimal : ganz).match(text).hasMatch();
}

// Points between groups of three digits only ("1.500", "1.234.567"): German thousands points.
bool IstTausenderform(const QString& text) {
    static const QRegularExpression gruppen(QStringLiteral("^[-+]?\\d{1,3}(\\.\\d{3})+$"));
    return gruppen.match(text).hasMatch();
}
}  // namespace

Feldform Feldform::VonFeld(const TLIO& io) { return VonDefinition(io.Typ, io.Flags, io.Laenge); }

long Feldform::Spaltenzeichen(const TLIO& io) {
    const long anzeige = io.AnzeigeBreite();
    long zeichen = anzeige > 0 ? anzeige : qBound(4L, io.Laenge, 40L);
    if (const Feldform form = VonFeld(io); !io.IstMemo() && !form.IstText()) zeichen = qMax(zeichen, long(form.Anzeigebreite()));
    return zeichen;
}

Feldform Feldform::VonDefinition(long typ, long flags, long laenge) {
    Feldform f;
    const bool sonder = typ >= 254;
    f.typ = sonder ? 0 : int(typ & 7);
    f.subType = (!sonder && (typ & 0x20)) ? 1 : 0;
    f.decimals = int(flags & 7);
    f.laenge = laenge > 0 ? int(laenge) : 0;
    // Text kinds with a value in the low flag bits (the bank field) take capitals; rich text
    // is no entry text.
    f.grossschrift = !sonder && !(typ & 0x100) && f.typ < 4 && (flags & 7) > 0;
    return f;
}

int Feldform::Eingabelaenge() const {
    if (IstDatum() && laenge > 0) return qMax(laenge, 10);
    return laenge;
}

int Feldform::Anzeigebreite() const {
    if (IstDatum()) return 10;
    if (IstZeit()) return qMax(laenge, 5);
    return laenge;
}

QString Feldform::Suchform(const QString& getippt) const {
    const QString t = getippt.trimmed();
    if (t.isEmpty()) return getippt;
    if (IstZeit()) return QString(getippt).replace(QLatin1Char('.'), QLatin1Char(':'));
    if (IstDatum()) {
        // Only a date with its year is whole; "2004" or "14.03." would read as a day of this year.
        static const QRegularExpression ganz(QStringLiteral("^(\\d{6}|\\d{8}|\\d{1,2}\\.\\d{1,2}\\.(\\d{2}|\\d{4}))$"));
        // A day and month typed without their leading zeros ("4.3.") are looked for as shown.
        static const QRegularExpression tagMonat(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.$"));
        if (const QRegularExpressionMatch m = tagMonat.match(t); m.hasMatch()) {
            const int tag = m.captured(1).toInt(), monat = m.captured(2).toInt();
            if (tag < 1 || tag > 31 || monat < 1 || monat > 12) return getippt;
            return QStringLiteral("%1.%2.").arg(tag, 2, 10, QLatin1Char('0')).arg(monat, 2, 10, QLatin1Char('0'));
        }
        if (!ganz.match(t).hasMatch()) return getippt;
        const QDate d = clsDates::Parse(t);
        return d.isValid() ? clsDates::Anzeigeform(d) : getippt;
    }
    if (typ == 4 || typ == 5) {
        static const QRegularExpression tausender(QStringLiteral("^[-+]?\\d{1,3}(\\.\\d{3})+(,\\d*)?$"));
        if (tausender.match(t).hasMatch()) return QString(t).remove(QLatin1Char('.'));
    }
    return getippt;
}

QString Feldform::Grossbuchstaben(const QString& text) {
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        // ASCII letters have their capitals in ASCII.
        if (c.unicode() < 0x80) {
            if (c.unicode() >= u'a' && c.unicode() <= u'z') out[i] = QChar(c.unicode() - (u'a' - u'A'));
            continue;
        }
        if (c.isSurrogate()) continue;
        // QChar's mapping is one letter to one letter: "ß" has no single capital there and
        // stays as it is. A letter the CP1252 files hold keeps its form when its capital would
        // not fit them ("µ" would become the Greek capital Mu and be lost as "?").
        const QChar gross = c.toUpper();
        if (gross != c && Cp1252::canEncode(QString(c)) && !Cp1252::canEncode(QString(gross))) continue;
        out[i] = gross;
    }
    return out;
}

QString Feldform::Schreibweise(const QString& text) const { return grossschrift && IstText() ? Grossbuchstaben(text) : text; }

bool Feldform::Speichern(const QString& eingabe, QString& stored, QString& message) const {
    message.clear();
    const QString t = eingabe.trimmed();
    if (t.isEmpty()) {
        stored.clear();
        return true;
    }
    if (IstZeit()) {
        // A point between hours and minutes ("7.30") is the time's separator, as in the shown form.
        const QTime time = clsDates::ParseTime(QString(t).replace(QLatin1Char('.'), QLatin1Char(':')));
        if (!time.isValid()) {
            message = QStringLiteral("Bitte geben Sie eine gültige Uhrzeit ein (SS:MM).");
            return false;
        }
        stored = time.toString(QStringLiteral("HH:mm"));
        return true;
    }
    if (IstDatum()) {
        const QDate d = clsDates::Parse(t);
        if (!d.isValid()) {
            message = QStringLiteral("Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ).");
            return false;
        }
        stored = clsDates::Speicherform(d);
        return true;
    }
    if (typ == 4 || typ == 5) {
        double v = 0;
        if (!GermanNumber::Read(t, v)) {
            message = GermanNumber::Message();
            return false;
        }
        if (IstGanzzahl()) {
            if (!IstGanz(t)) {
                message = QStringLiteral("Bitte geben Sie eine ganze Zahl ein.");
                return false;
            }
            stored = Ganz(t);
            return true;
        }
        stored = Gerundet(t, decimals);
        return true;
    }
    if (IstText() && laenge > 0 && eingabe.size() > laenge) {
        message = QStringLiteral("Der Text ist %1 Zeichen lang; das Feld fasst %2 Zeichen.").arg(eingabe.size()).arg(laenge);
        return false;
    }
    stored = Schreibweise(eingabe);
    return true;
}

bool Feldform::Uebernehmen(const QString& wert, const Feldform* herkunft, QString& stored, QString& message) const {
    if (!herkunft || (typ != 4 && typ != 5)) return Speichern(wert, stored, message);
    message.clear();
    const Feldform& quelle = herkunft->typ == 4 || herkunft->typ == 5 ? *herkunft : *this;
    QString t = quelle.Speicherwert(wert).trimmed();
    if (t.isEmpty()) {
        stored.clear();
        return true;
    }
    if (!IstSpeicherzahl(t, true)) {
        message = GermanNumber::Message();
        return false;
    }
    // The number in its storage form, written the German way, as if typed into this field.
    return Speichern(t.replace(QLatin1Char('.'), QLatin1Char(',')), stored, message);
}

QString Feldform::Speicherwert(const QString& stored) const {
    if (typ != 4 && typ != 5) return stored;
    const QString t = stored.trimmed();
    if (t.isEmpty()) return stored;
    // What the program stores is taken as it is; "1.500" is a stored decimal only where the
    // field has three places, elsewhere it was a German fifteen hundred.
    if (IstSpeicherzahl(t, IstDezimal()) && !(IstTausenderform(t) && !(IstDezimal() && decimals == 3))) return stored;
    double v = 0;
    if (!GermanNumber::Read(t, v)) return stored;
    if (IstGanzzahl()) return IstGanz(t) ? Ganz(t) : stored;
    return Gerundet(t, decimals);
}

QString Feldform::Anzeige(const QString& stored) const {
    if (stored.isEmpty()) return stored;
    // A time an older program stored with points ("16.22") is shown with colons, never cut.
    if (IstZeit()) return QString(stored).replace(QLatin1Char('.'), QLatin1Char(':'));
    if (IstDatum()) {
        if (stored.size() != 8) return stored;
        for (const QChar c : stored)
            if (c < u'0' || c > u'9') return stored;
        const QString shown = Dates().ToDisplay(stored);
        return shown.isEmpty() ? stored : shown;
    }
    if (IstDezimal()) {
        QString shown = Speicherwert(stored);
        if (!IstSpeicherzahl(shown.trimmed(), true)) return stored;
        const qsizetype dot = shown.indexOf(QLatin1Char('.'));
        if (dot >= 0) shown.replace(dot, 1, Env().DecimalSep());
        return shown;
    }
    return Speicherwert(stored);
}
