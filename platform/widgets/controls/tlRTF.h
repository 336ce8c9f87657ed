#pragma once
// The suite's rich-text editor tlCtrls.tlRTF: a text box with a tool bar. The text goes in and
// out as RTF (TextRTF) through the program's RTF codec, or as plain text (Text). The tool bar
// holds the character formats, alignment, the quotation marks « and », the button that asks the
// owner for the larger editor (BigEdit; the owner answers it), the owner's tools 1 "Öffnen",
// 2 "Speichern" and 3 "Drucken" (shown when Tool(n) is on, reported as ToolCommand(n)) and the
// buttons of add-ins, whose Start gets the editor's text box.
#include <QIcon>
#include <QMap>
#include <QWidget>

#include <memory>

class QAction;
class QTextEdit;
class QToolBar;
class RichTextBox;
class iEditAddIn;

class tlRTF : public QWidget {
    Q_OBJECT
public:
    explicit tlRTF(QWidget* parent = nullptr);
    ~tlRTF() override;

    QString Text() const;
    void SetText(const QString& text);
    QString TextRTF() const;
    void SetTextRTF(const QString& rtf);
    // The editor's rich-text object (shares the editor's document and cursor).
    ::RichTextBox* RichTextBox() const { return m_box.get(); }

    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int length);
    bool Locked() const;
    void SetLocked(bool locked);
    bool ReadOnly() const { return Locked(); }
    void SetReadOnly(bool on) { SetLocked(on); }

    int SelStart() const;
    void SetSelStart(int pos);

    // The owner's tools 1-3 (also called Feature).
    bool Tool(int n) const;
    void SetTool(int n, bool on);
    bool Feature(int n) const { return Tool(n); }
    void SetFeature(int n, bool on) { SetTool(n, on); }

    // The printer the text is meant for (also called Drucker).
    QString PrinterName() const { return m_printer; }
    void SetPrinterName(const QString& name) { m_printer = name; }
    QString Drucker() const { return PrinterName(); }
    void SetDrucker(const QString& name) { SetPrinterName(name); }

    // Adds an add-in button and returns its ID (from 1001 on); 0 when addIn is null or its Init
    // refuses the text box. The two argument orders the owners use.
    long AddAddIn(const QString& toolTipText, long number, const QIcon& icon, iEditAddIn* addIn);
    long AddAddIn(iEditAddIn* addIn, const QIcon& icon, long number, const QString& caption) {
        return AddAddIn(caption, number, icon, addIn);
    }
    // Removes every add-in button (Dispose is called for each).
    void ClearAddIns();

    QTextEdit* Editor() const { return m_edit; }
    QToolBar* ToolBar() const { return m_bar; }
    // The tool bar button of an add-in, for tests and focus handling.
    QAction* AddInAction(long id) const;
    // The tool bar button that asks for the larger editor (an owner without one hides it).
    QAction* BigEditAction() const { return m_bigEdit; }

Q_SIGNALS:
    void Change();
    // The handler may consume the key by setting keyCode to 0.
    void KeyDown(int& keyCode, int& shift);
    void ToolCommand(int id);
    // The user asks for the larger editor (tool button or F9).
    void BigEdit();
    void GotFocus();
    void LostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct AddIn {
        iEditAddIn* addIn;
        QAction* action;
    };
    void StartAddIn(long id);
    void Insert(const QString& text);

    QToolBar* m_bar;
    QTextEdit* m_edit;
    std::unique_ptr<::RichTextBox> m_box;
    QMap<int, QAction*> m_tools;
    QAction* m_bigEdit = nullptr;
    QAction* m_formatStart = nullptr;  // the separator before the formatting buttons
    QMap<long, AddIn> m_addIns;
    QString m_printer;
    int m_maxLength = 0;
    long m_nextId = 1001;
    bool m_limiting = false;
};
