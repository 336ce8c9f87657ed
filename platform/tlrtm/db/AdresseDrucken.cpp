/*
 * Turns an address into the trimmed, non-empty lines of an address block and hands them to the
 * print object, with a one-line sender above them only when a sender address is given.
 */
#include "platform/tlrtm/db/Adresse.h"

#include "platform/tlrtm/print/AdressBlock.h"
#include "platform/tlrtm/print/Druck.h"

// The text from the first asterisk on is not printed: "Huber*privat" gives "Huber". A leading
// asterisk gives an empty text, which AdressZeilen drops.
QString Adresse::Name2Gedruckt() const {
    const qsizetype star = NAME2.indexOf(QLatin1Char('*'));
    return star >= 0 ? NAME2.left(star) : NAME2;
}

QStringList Adresse::AdressZeilen() const {
    QStringList lines;
    for (const QString& f : {NAME1, Name2Gedruckt(), ZUSATZ, STRASSE, PLZORT})
        if (!f.trimmed().isEmpty()) lines << f.trimmed();
    return lines;
}

QString Adresse::AbsenderZeile() const {
    QStringList parts;
    for (const QString* f : {&NAME1, &STRASSE, &PLZORT})
        if (!f->trimmed().isEmpty()) parts << f->trimmed();
    return parts.join(QStringLiteral(" · "));
}

void Adresse::Drucken(Druck& druck, double zeile, double spalte, double groesse, const QString& verfuegung,
                      const QString& sendungsart, const Adresse* absender, int reserved, const QString& extra) const {
    const AdressBlock block{AdressZeilen(), absender ? absender->AbsenderZeile() : QString()};
    druck.PrintAdressBlock(block, zeile, spalte, groesse, verfuegung, sendungsart, reserved, extra);
}
