#pragma once
// The documents of a record as the database window reaches them: the document window lies in a
// library above the database windows, so the database window holds it through this interface
// and gets new ones from the factory that the program sets at start-up (none: no documents).
#include "platform/base/ArgDict.h"

#include <QString>

#include <functional>
#include <memory>

class IShowDoku {
public:
    virtual ~IShowDoku() = default;
    // Shows the documents of one record: nummer is the record's key (field 1), name the title
    // text after "Dokumente zu ", datenbankName the folder word of the database ("Gruppen").
    // The folder must exist already (DocumentFolder::Create). Always 0.
    virtual long Go(long progID, const ArgDictPtr& args, const QString& nummer, const QString& name,
                    const QString& datenbankName) = 0;
    // Closes the document window it opened.
    virtual void Schliessen() = 0;

    using Factory = std::function<std::unique_ptr<IShowDoku>()>;
    static Factory& Create() {
        static Factory factory;
        return factory;
    }
};
