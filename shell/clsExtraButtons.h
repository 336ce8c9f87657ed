#pragma once
// A column of user-defined buttons that a list or grid window places in one of its corners. The
// definitions are stored as the express bar's are, under "DEDovuz\<REGKEY>", with the button's
// height in lines; configuring a button runs the button configuration wizard.
#include "platform/base/ArgDict.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class clsExpressConfig;
class clsExtraButton;

class clsExtraButtons : public QObject {
    Q_OBJECT
public:
    explicit clsExtraButtons(QObject* parent = nullptr);
    ~clsExtraButtons() override;

    // Builds the column on frm (the container "picExtraButtons") and loads its buttons.
    // Distances in twips from the top (else bottom) and left (else right) edge.
    void Init(QWidget* frm, const QString& regKey, long maxButtons, bool fromTop, bool fromLeft, long distanceH,
              long distanceV, bool doResize = true, bool canConfigure = true);
    long Count() const { return m_count; }
    // Releases the buttons; an open configuration wizard closes.
    void Destroy();
    long DistanceV() const { return m_distanceV; }
    void SetDistanceV(long newDistance);
    long DistanceH() const { return m_distanceH; }
    void SetDistanceH(long newDistance);
    bool Visible() const;
    void SetVisible(bool on);
    QString REGKEY() const { return m_regKey; }

    // ---- used by the buttons
    void Remove(clsExtraButton* button);
    bool Reorder(long index, bool nachOben);
    void ConfigThisButton(clsExtraButton* thisButton);
    bool AskReset(clsExtraButton* button);
    QWidget* LastActiveControl() const { return m_lastActiveControl; }
    void RememberActiveControl();
    // A button's wizard is open: buttons keep their places until it closes.
    bool Configuring() const { return m_expressConfig != nullptr; }

    // ---- the column's parts (the window and tests)
    QWidget* Container() const { return m_container; }
    const std::vector<clsExtraButton*>& ButtonList() const { return m_buttons; }
    clsExpressConfig* ExpressConfig() const { return m_expressConfig; }
    // The column's menu: a right press on the container outside the buttons (twips).
    void TheContainer_MouseDown(int button, int shift, double x, double y);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool LoadButtons(bool doReset = false);
    void ReleaseButtons();
    void MyForm_Resize();
    void ExpressConfig_AssiReady(const QString& caption, const QString& tooltip, long height, long progID,
                                 ArgDictPtr& definition);
    void ExpressConfig_AssiTerminate();

    QPointer<QWidget> m_form;
    QPointer<QWidget> m_container;
    clsExpressConfig* m_expressConfig = nullptr;  // a child of this object while open
    QString m_regKey;
    QString m_fullKey;
    bool m_canConfigure = true;
    bool m_doResize = true;
    long m_maxButtons = 0;
    bool m_fromTop = true, m_fromLeft = false;
    long m_distanceH = 0, m_distanceV = 0;
    long m_count = 0;
    std::vector<clsExtraButton*> m_buttons;  // children of this object
    QPointer<clsExtraButton> m_currentButton;
    QPointer<QWidget> m_lastActiveControl;
};
