#pragma once
// The program's shared internet object (clsInternet) as the start-up services use it. The
// internet part of the program implements it and registers a factory; until then the program
// has no internet object and downloads nothing.
#include "platform/base/ArgDict.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class IInternet {
public:
    virtual ~IInternet() = default;
    // The maker's home page address; empty = not configured.
    virtual QString Homepage() = 0;
    // The parts joined with "/" and lower-cased.
    virtual QString MakeURL(const QStringList& parts) = 0;
    // Downloads url into file, replacing it only when the whole body arrived. The transfer result:
    // > 0 bytes (or the announced length of a file found current), 0 no transfer, -1 failed.
    virtual long Download(const QString& url, const QString& file, bool showProgress, long maxLen, bool& changed) = 0;
    // The program update (program function 68): of args (may be null) only the presence of the
    // keys "First" and "Start" counts. Always 0.
    virtual long Go(long progID, const ArgDictPtr& args) { return 0; }
};

using InternetFactory = std::function<std::unique_ptr<IInternet>()>;
