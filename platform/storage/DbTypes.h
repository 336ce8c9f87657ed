#pragma once
// Shared handles of the runtime database objects. An empty handle is the runtime's Nothing.
#include <QList>
#include <QStringList>
#include <QVariant>

#include <memory>

class clsTLDB;
class clsTLRecord;
class clsRecordSet;
class clsIndex;
class clsControl;
class clsZusatzfelder;

using clsTLDBPtr = std::shared_ptr<clsTLDB>;
using clsTLRecordPtr = std::shared_ptr<clsTLRecord>;
using clsRecordSetPtr = std::shared_ptr<clsRecordSet>;
using clsIndexPtr = std::shared_ptr<clsIndex>;

// A database handle travels in argument dictionaries (key "DB").
Q_DECLARE_METATYPE(clsTLDBPtr)
// A database window may also be handed a record set or an index.
Q_DECLARE_METATYPE(clsRecordSetPtr)
Q_DECLARE_METATYPE(clsIndexPtr)

// Rows of a chain as a two-dimensional text array: first index the column, second the row,
// both from 0.
using TextTable = QList<QStringList>;
