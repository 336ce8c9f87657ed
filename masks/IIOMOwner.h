#pragma once
// What a record mask asks of its owner beyond the events: objects and values the owner holds
// under a type name ("ADRESSE", "RECORD", ...). The mask asks with the asking object as caller;
// an owner that takes no caller answers the one-argument form (the default forwards to it).
// nullopt or a throwing member counts as no answer.
#include "platform/storage/Adresse.h"
#include "platform/storage/DbTypes.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class IIOMOwner {
public:
    virtual ~IIOMOwner() = default;
    virtual std::optional<QVariant> Object(const QString& objType, QObject* caller) { return Object(objType); }
    virtual std::optional<QVariant> Object(const QString& objType) { return std::nullopt; }
    virtual std::optional<QVariant> Value(const QString& valType, QObject* caller) { return Value(valType); }
    virtual std::optional<QVariant> Value(const QString& valType) { return std::nullopt; }
};

using AdressePtr = std::shared_ptr<Adresse>;
// Records and addresses travel in the answers as QVariants.
Q_DECLARE_METATYPE(clsTLRecordPtr)
Q_DECLARE_METATYPE(AdressePtr)
