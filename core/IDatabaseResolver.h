#pragma once
// The program's own databases by name. The connect-string look-up asks this first, before it
// opens a database itself; the letter program's application module answers with its open
// databases (nullptr: not one of them).
#include "platform/storage/DbTypes.h"

#include <QString>

class IDatabaseResolver {
public:
    virtual ~IDatabaseResolver() = default;
    virtual clsTLDBPtr GetDatabase(const QString& name) = 0;
};
