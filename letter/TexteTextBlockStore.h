#pragma once
// The letter program's text blocks for the runtime: the records of the text-module database
// Texte, found by their abbreviation (field KUERZEL) through the index on that field, listed
// with their description (BESCHREIBUNG); the block is the field TEXT. The database is the one
// the class factory shares with the rest of the program: the store reads its storage directly
// and never moves that object's current index or record. Records marked deleted are left out.
#include "platform/storage/DbTypes.h"
#include "platform/widgets/ITextBlockStore.h"

#include <functional>

class TexteTextBlockStore : public ITextBlockStore {
public:
    // database gives the open text-module database (nullptr when it cannot be opened); it is
    // asked on every use, so that the database is opened only when a block is needed.
    explicit TexteTextBlockStore(std::function<clsTLDBPtr()> database = {});

    QString Find(const QString& abbreviation, bool& found) override;
    void List(QStringList& abbreviations, QStringList& descriptions) override;

private:
    struct Fields {
        long kuerzel = 0, beschreibung = 0, text = 0;
        int index = 0;  // the index whose first key is KUERZEL; 0 = none
    };
    clsTLDBPtr Database(Fields& f) const;

    std::function<clsTLDBPtr()> m_database;
};
