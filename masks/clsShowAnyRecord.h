#pragma once
// Shows any record of any database in a mask window of its own and saves or discards the
// user's changes when a button of that mask is pressed. The viewer lives exactly as long as its
// mask: the caller may release it right after Go.
#include "masks/IIOMOwner.h"
#include "platform/storage/clsControl.h"

#include <QObject>
#include <QPointer>

#include <memory>

class IOM;

class clsShowAnyRecord : public QObject, public IIOMOwner, public std::enable_shared_from_this<clsShowAnyRecord> {
    Q_OBJECT
public:
    static std::shared_ptr<clsShowAnyRecord> New() { return std::shared_ptr<clsShowAnyRecord>(new clsShowAnyRecord()); }
    ~clsShowAnyRecord() override;

    // Shows the record (its own mask unless maske is given); 0 in every case.
    long Go(const clsTLRecordPtr& record, QObject* owner, long helpID, const clsControlPtr& maske = nullptr);
    void SetFocusToIO(long index);
    // Discards the entries and closes the mask, as its cancel button does.
    void Abbrechen();
    // The mask controller while the mask is open.
    IOM* Edit() const { return m_edit.get(); }

Q_SIGNALS:
    void Saved(const AdressePtr& EmbeddedAdress);
    void ReadyToEdit(const clsTLRecordPtr& Record);

private:
    clsShowAnyRecord() = default;
    void mEdit_ButtonClick(long index);
    std::shared_ptr<IOM> m_edit;
    QPointer<QObject> m_owner;
};
