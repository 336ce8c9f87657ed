#pragma once
// The owner that the database controller's selected-records list gets: it stands for the
// controller (the windows list names the controller through its "Controller" property) and
// answers the list's requests as a list without owner does. It lives as a child of the list.
#include "databases/TLDatenbanken.h"
#include "lists/frmList.h"

#include <QObject>

class TLDatenbankenListenEigner : public QObject, public IListOwner {
public:
    TLDatenbankenListenEigner(TLDatenbanken* controller, QObject* parent) : QObject(parent) {
        setProperty("Controller", QVariant::fromValue<QObject*>(controller));
    }
};
