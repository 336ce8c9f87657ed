#pragma once
// The address block of letters and labels: what Druck.PrintAdressBlock prints and where. The
// address object fills the struct from its fields; the layout inside the block is a pure
// function, so that tests can pin it.
#include <QString>
#include <QStringList>

#include <vector>

struct AdressBlock {
    QStringList Zeilen;  // address lines from top to bottom; empty lines are left out
    QString Absender;    // sender line, printed small and underlined above the address
};

struct AdressBlockLine {
    double row = 0;      // millimetres from the top edge of the page
    QString text;
    double points = 10;
    bool bold = false;
    bool underline = false;
};

// Lines of the block from row on (millimetres): the sender line, the forwarding note and the
// dispatch kind, a small gap, then the address lines in the given size (points <= 0: 12).
std::vector<AdressBlockLine> LayoutAdressBlock(const AdressBlock& block, double row, double points,
                                               const QString& verfuegung, const QString& sendungsart);
