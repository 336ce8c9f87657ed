#include "platform/tlrtm/db/Adresse.h"

#include "platform/tlrtm/print/AdressBlock.h"
#include "platform/tlrtm/print/Druck.h"

QStringList Adresse::AdressZeilen() const {
    QStringList lines;
    for (const QString* f : {&NAME1, &NAME2, &ZUSATZ, &STRASSE, &PLZORT})
        if (!f->trimmed().isEmpty()) lines << f->trimmed();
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
