#pragma once
// The button configuration wizard: page 1 chooses the program function a user-defined button
// runs (every program item, sorted), page 2 its caption, tooltip and, for buttons that have a
// size, its height in lines. One object serves one run; the owner holds it, takes the result
// from AssiReady and releases it (deleteLater) when AssiTerminate arrives.
#include "platform/base/ArgDict.h"
#include "platform/base/ProgItem.h"
#include "wizard/IAssistentOwner.h"
#include "wizard/frmTLAssistent.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>


class clsExpressConfig : public QObject, public IAssistentOwner {
    Q_OBJECT
public:
    explicit clsExpressConfig(QObject* parent = nullptr);
    ~clsExpressConfig() override;

    // Maximum length of caption and tooltip; values of 0 or less leave the old one.
    long TooltipLength() const { return m_tooltipLength; }
    void SetTooltipLength(long n);

    // Shows the wizard (a non-modal child of the main window) and returns at once. height < 0:
    // the button has no height choice. typ: the function the button runs now (preselected).
    // showAll false offers only program items of configuration type 2.
    void Go(const QString& dialogCaption, const QString& caption, const QString& tooltip, long height, long typ,
            const ArgDictPtr& definition, bool showAll, QObject* owner);
    // Closes an open wizard as its owner's window goes (AssiTerminate follows).
    void Close();
    frmTLAssistent* Assi() const { return m_assi; }

    // The entries of page 1 for these program items, sorted by their texts as UTF-16 code
    // units, with their program IDs in step.
    struct Entry {
        QString text;
        long progID = 0;
    };
    static std::vector<Entry> ListEntries(const std::map<long, ProgItemPtr>& items, bool showAll);

Q_SIGNALS:
    void AssiReady(QString Caption, QString Tooltip, long Height, long ProgID, ArgDictPtr& Definition);
    void AssiTerminate();

private:
    void Assi_AssInitialize();
    void Assi_LoadPage(long page, QString& titel, QString& hilfe);
    void Assi_AssValidate(long page, bool& cancel, QString& msg, long& errObjNr);
    void Assi_SaveResults(long page);
    void Assi_Ready();
    void Assi_AssTerminate();
    std::map<long, ProgItemPtr>* ProgItems() const;

    QPointer<frmTLAssistent> m_assi;
    QPointer<QObject> m_owner;
    long m_tooltipLength = 30;
    QString m_dialogCaption, m_caption, m_tooltip;
    long m_height = -1;
    long m_progID = 0;
    bool m_showAll = true;
    ProgItemPtr m_chosen;
    std::vector<long> m_listIDs;
};
