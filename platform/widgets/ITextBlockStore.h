#pragma once
// The store of text blocks that the application hands to the runtime (the letter program's comes
// from its text database). Abbreviations are looked up without regard to case. A block may be
// stored as plain text or as an RTF document; clsCommon hands it on as plain text.
#include <QString>
#include <QStringList>

class ITextBlockStore {
public:
    virtual ~ITextBlockStore() = default;
    // The text stored for abbreviation; found tells whether there is one.
    virtual QString Find(const QString& abbreviation, bool& found) = 0;
    // All abbreviations with their descriptions, for the choice list (same length and order).
    virtual void List(QStringList& abbreviations, QStringList& descriptions) = 0;
};
