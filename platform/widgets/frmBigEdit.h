#pragma once
// The runtime's large text editor, shown modally by clsCommon::EditText and clsCommon::BigEdit:
// a rich-text editor (tlRTF) for RTF or a plain one for plain text, a tool bar with the print
// button, the variables the caller offers and the add-in buttons of an iBigeditAddin provider,
// and OK / Abbrechen (F10 takes the text over and Ctrl+Tab leaves the text, as in a record
// mask). In display-only mode (2) the text cannot be changed and the window only
// closes ("Schließen"). Add-ins get IDs from 2001 on, are told their IDs through the provider
// before Init and are disposed of when the window goes.
#include <QDialog>
#include <QList>
#include <QStringList>

#include <memory>

class QAction;
class QPushButton;
class QTextEdit;
class QToolBar;
class QToolButton;
class RichTextBox;
class iBigeditAddin;
class iEditAddIn;
class tlRTF;

class frmBigEdit : public QDialog {
    Q_OBJECT
public:
    frmBigEdit(const QString& caption, bool isRtf, int mode, QWidget* parent = nullptr);
    ~frmBigEdit() override;

    // The text (RTF when isRtf; a text that is no RTF is taken as plain text) and the caret.
    void SetText(const QString& text, long selStart);
    // The text as it stands: an RTF document when isRtf, else plain text with CR LF line ends.
    QString Text() const;
    long SelStart() const;
    bool IsRtf() const { return m_rtf != nullptr; }
    bool ReadOnly() const { return m_readOnly; }

    // The print button prints the text on printerName (empty: the default printer).
    void SetPrintButton(bool on, const QString& printerName = QString());
    QString PrinterName() const { return m_printer; }
    // A menu of texts inserted at the caret; none = no menu.
    void SetVariables(const QStringList& variables);
    void SetHelpContext(long id);
    long HelpContext() const { return m_helpContext; }
    // Asks provider for its buttons (nothing when null).
    void AddAddIns(iBigeditAddin* provider);

    // Prints the text (the print button); a failure is shown and false returned.
    bool Drucken();

    RichTextBox* TextBox() const { return m_box; }
    QTextEdit* Editor() const { return m_edit; }
    QToolBar* ToolBar() const { return m_bar; }
    QPushButton* cmdOK() const { return m_ok; }
    QPushButton* cmdAbbrechen() const { return m_cancel; }
    QAction* PrintAction() const { return m_print; }
    QToolButton* VariablesButton() const { return m_variables; }
    // The button of add-in id; nullptr when there is none.
    QAction* AddInAction(long id) const;
    QList<long> AddInIds() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // F10 and Ctrl+Tab in the text (see above); true when the key was taken.
    bool FilterKey(QObject* watched, QEvent* event);

private:
    struct AddIn {
        long id;
        iEditAddIn* addIn;
        QAction* action;
    };
    void StartAddIn(long id);
    void Insert(const QString& text);

    tlRTF* m_rtf = nullptr;
    QTextEdit* m_edit = nullptr;
    RichTextBox* m_box = nullptr;
    std::unique_ptr<RichTextBox> m_plainBox;
    QToolBar* m_bar = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QAction* m_print = nullptr;
    QToolButton* m_variables = nullptr;
    QAction* m_variablesAction = nullptr;
    QList<AddIn> m_addIns;
    QString m_printer;
    long m_helpContext = 0;
    long m_nextId = 2001;
    bool m_readOnly = false;
};
