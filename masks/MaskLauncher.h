#pragma once
// The text rules of a field's pick list and launcher, as pure functions.
#include <QString>
#include <QStringList>

namespace MaskLauncher {

// A pick list ("#..." section skipped up to its ":", "~codes:" section, items at "|", "^" as "@").
struct PickItems {
    QString codes;
    QStringList items;
};
PickItems ParsePickList(const QString& param);
// What the field gets for the chosen item (1-based) whose caption came back from the menu: its
// code, or the caption without access key, up to a "=" and trimmed.
QString PickResult(const PickItems& items, long chosen, const QString& caption);

// The address a launcher command opens for a field value. The value fills "%1": right after
// "http://", "https://" or "mailto:" or at the start it is the address itself ("?", "&" and "#"
// encoded in a mail address), elsewhere it is percent-encoded. A prefix standing more than once is
// kept once. Only web and mail addresses are opened: anything else comes back in refused.
struct Address {
    QString address;  // to open; empty when nothing is to be opened
    QString refused;  // the address that is not opened
};
Address BuildAddress(const QString& command, const QString& value);

}  // namespace MaskLauncher
