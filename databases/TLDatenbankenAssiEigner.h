#pragma once
// The owner that the database controller's wizards get: it answers the wizard's object requests
// from the controller. It lives as a child of the wizard and goes with it; a controller that
// goes first leaves the requests unanswered. It stands for the controller: the windows list names
// the controller through its "Controller" property.
#include "databases/TLDatenbanken.h"
#include "wizard/IAssistentOwner.h"

#include <QObject>
#include <QPointer>

class TLDatenbankenAssiEigner : public QObject, public IAssistentOwner {
public:
    TLDatenbankenAssiEigner(TLDatenbanken* controller, QObject* parent) : QObject(parent), m_controller(controller) {
        setProperty("Controller", QVariant::fromValue<QObject*>(controller));
    }
    std::optional<QVariant> Object(const QString& objType) override {
        return m_controller ? m_controller->Object(objType) : std::nullopt;
    }
    TLDatenbanken* Controller() const { return m_controller; }

private:
    QPointer<TLDatenbanken> m_controller;
};
