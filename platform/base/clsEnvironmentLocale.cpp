/*
 * Reads currency, country and language from the default QLocale on each call, so a changed default
 * takes effect at once.
 */
#include "platform/base/clsEnvironment.h"

#include <QLocale>

QString clsEnvironment::CurrencySymbol() const { return QLocale().currencySymbol(QLocale::CurrencySymbol); }

int clsEnvironment::CurrencyDigits() const {
    // The locale writes an amount with as many decimals as its currency has.
    const QLocale l;
    // In a German locale this gives "1,00 #", hence 2; the neutral "#" keeps a point inside a real
    // symbol from being counted.
    const QString s = l.toCurrencyString(1.0, QStringLiteral("#"));
    const qsizetype dp = s.indexOf(l.decimalPoint());
    if (dp < 0) return 0;
    int n = 0;
    for (qsizetype i = dp + l.decimalPoint().size(); i < s.size() && s.at(i).isDigit(); ++i) ++n;
    return n;
}

QString clsEnvironment::CountryCode() const { return QLocale::territoryToCode(QLocale().territory()); }

QString clsEnvironment::CountryName() const { return QLocale().nativeTerritoryName(); }

QString clsEnvironment::LanguageId() const { return QLocale().name(); }
