/*
 * Lays out an address block as a list of positioned lines without printing anything. The sender
 * line comes first, then the two notes, then the address; a running y in millimetres moves down
 * with each line kept, and blank lines take no space.
 */
#include "platform/widgets/print/AdressBlock.h"

#include "platform/widgets/Units.h"

namespace {
constexpr double kSenderPoints = 7;
constexpr double kNotePoints = 8;
constexpr double kLineFactor = 1.25;  // line height as a multiple of the font size

// For 12 points this is about 4.23 mm times 1.25, or 5.3 mm.
double LineHeightMM(double points) { return Units::PointsToMM(points) * kLineFactor; }
}  // namespace

std::vector<AdressBlockLine> LayoutAdressBlock(const AdressBlock& block, double row, double points,
                                               const QString& verfuegung, const QString& sendungsart) {
    std::vector<AdressBlockLine> out;
    if (points <= 0) points = 12;
    double y = row;
    bool head = false;
    const QString sender = block.Absender.trimmed();
    if (!sender.isEmpty()) {
        out.push_back({y, sender, kSenderPoints, false, true});
        y += LineHeightMM(kSenderPoints) + 1.0;
        head = true;
    }
    for (const QString& note : {verfuegung.trimmed(), sendungsart.trimmed()}) {
        if (note.isEmpty()) continue;
        out.push_back({y, note, kNotePoints, true, false});
        y += LineHeightMM(kNotePoints);
        head = true;
    }
    // The gap follows a sender or note only; without them the first address line sits exactly at
    // row.
    if (head) y += 1.5;
    for (const QString& line : block.Zeilen) {
        const QString t = line.trimmed();
        if (t.isEmpty()) continue;
        out.push_back({y, t, points, false, false});
        y += LineHeightMM(points);
    }
    return out;
}
