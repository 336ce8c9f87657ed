#pragma once
// One button of an extra-button column: a command button named "btnExtra" and its index on the
// column's window, its height in text lines, and its menu. Its program ID and argument string
// live on the button (HelpContextID, Tag) as on an express button.
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>

class clsExtraButtons;
class clsMainCode;

class clsExtraButton : public QObject {
    Q_OBJECT
public:
    explicit clsExtraButton(QObject* parent = nullptr);
    // Gives its control up (removed from the window) unless it already did.
    ~clsExtraButton() override;

    // Makes the button on frm inside container, below nachControl (or at the top), from the
    // stored definition information. False when no button could be made.
    bool Init(clsExtraButtons* buttonCollection, QWidget* frm, QWidget* container, long index,
              QWidget* nachControl, const QString& information, bool canConfigure);
    QPushButton* Button() const { return m_button; }
    long Index() const { return m_index; }
    QString ControlName() const { return m_controlName; }
    // Text lines: 1 when the stored value is not 1 to 3; setting accepts only 1 to 3.
    long Height() const { return m_height >= 1 && m_height <= 3 ? m_height : 1; }
    void SetHeight(long h);
    long ProgID() const;
    QString Args() const;
    // Removes the control from its window (hidden at once, deleted once its events are done)
    // and forgets its name.
    void GiveUpControl();

    void MainCode_ProgIDState(long progID, long state);
    void TheButton_Click();
    void TheButton_MouseDown(int button, int shift, double x, double y);
    void TheButton_MouseMove();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QPointer<clsExtraButtons> m_collection;
    QPointer<QWidget> m_frm;
    QPointer<QPushButton> m_button;
    QPointer<clsMainCode> m_mainCode;
    bool m_canConfigure = true;
    long m_index = 0;
    QString m_controlName;
    long m_height = 0;
};
