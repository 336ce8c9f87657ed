#pragma once
// The chain table window: an MDI child around the chain table control (tlTabelle) in which the
// rows of one chain of a record are edited. It frames the control with caption, hint line, the
// save and close buttons and buttons its owner adds, takes F10 and Esc while no row is being
// edited, forwards the control's events and answers the child-window protocol. It never reads or
// writes chain data itself: its owner fills the table, reads Changed and OK on ButtonClick, takes
// the rows over and unloads the window. Lengths are twips.
#include "core/SubClass.h"
#include "shell/IShellChild.h"

#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class tlTabelle;

// What the chain table window asks of its owner; every member is optional.
class IKettenTabOwner {
public:
    virtual ~IKettenTabOwner() = default;
    virtual std::optional<QVariant> Object(const QString& objType, QWidget* caller) { return std::nullopt; }
    virtual std::optional<QVariant> Value(const QString& valType) { return std::nullopt; }
    virtual bool KetteActivated(QWidget* window) { return false; }
    virtual bool TabelleGUI_Extras(clsMainCode& main) { return false; }
    // nullopt: the owner has no such member.
    virtual std::optional<long> TabelleMenuVerteiler(long& progID) { return std::nullopt; }
};

class frmKettenTab : public QWidget, public ISubClassForm, public IShellChild {
    Q_OBJECT
    // The owner as the windows list names it (none: no object).
    Q_PROPERTY(QObject* Owner READ OwnerObject)
public:
    QObject* OwnerObject() const;
    explicit frmKettenTab(QWidget* parent = nullptr);
    ~frmKettenTab() override;

    void Load();
    void Unload();
    bool Loaded() const { return m_loaded; }
    void Show();
    QWidget* OuterWindow() const;

    // ---- public variables
    bool OK = false;
    bool Changed = false;
    IKettenTabOwner* MyClass = nullptr;
    bool FormSchliessen = false;

    // ---- members
    std::optional<QVariant> Object(const QString& objType) override;
    std::optional<QVariant> Value(const QString& valType) override;
    IKettenTabOwner* Owner() const { return MyClass; }
    void SetOwner(IKettenTabOwner* o) { MyClass = o; }
    std::optional<QString> Version() override;
    QString TextMatrix(long zeile, long spalte) const;
    void SetTextMatrix(long zeile, long spalte, const QString& text);
    QString RegistryName() const { return m_registryName; }
    void SetRegistryName(const QString& n) { m_registryName = n; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on);
    bool ImmerSpeichern() const { return m_immerSpeichern; }
    void SetImmerSpeichern(bool on) { m_immerSpeichern = on; }
    bool Schliessen() override;
    void SpeichernUndSchliessen();
    bool Drucken(bool preview) override;
    long MinWidth() override;
    long MinHeight() override;
    QString Ueberschrift() const { return windowTitle(); }
    void SetUeberschrift(const QString& t) { setWindowTitle(t); }
    QString Hinweis() const;
    void SetHinweis(const QString& t);
    void SetFormHeight(long h) { m_formHeight = h; }
    void SetFormWidth(long w) { m_formWidth = w; }
    bool GUI_Extras(clsMainCode& main) override;
    std::optional<long> MenuVerteiler(long& progID, ArgDictPtr& args) override;
    void AddButton(const QString& caption, const QString& tooltip, long id);
    bool MainUnload() override;
    void SetHelpContextID(long id) { setProperty("HelpContextID", qlonglong(id)); }

    tlTabelle* Tabelle() const { return m_tabelle; }
    QPushButton* cmdButtons(long i) const { return i >= 0 && i < long(m_buttons.size()) ? m_buttons[std::size_t(i)] : nullptr; }
    QLabel* lblHinweis() const { return m_lblHinweis; }
    QLabel* lblText() const { return m_lblText; }
    void cmdButtons_Click(long index);
    void Form_Resize();

Q_SIGNALS:
    void GetObject(const QString& ObjType, QVariant& This);
    void GetValue(const QString& ValType, QVariant& This);
    void DruckenEvent(bool Preview);
    void Bearbeiten(long Pointer, bool& Okay, long& Spalte);
    void Berechnen(long Count, long Pointer);
    void EditOFF(long Pointer, bool Modus);
    void EditON(long Pointer);
    void EnterCell(long Pointer, long Spalte, QString& Inhalt);
    void FTaste(long Pointer, long Spalte, long FTaste);
    void Funktion(long& Count, long& Pointer, long FTaste, bool& Refresh);
    void LeaveCell(long Pointer, long Spalte, QString& Inhalt);
    void Pruefen(long Count, long& FehlerZahl, QString& Meldung);
    void Speichern(long Count, bool Changed);
    void ButtonClick(long Index, bool OK);
    void Command(long ID, bool OK);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void SendToTable(int vk);
    void Abbrechen();

    tlTabelle* m_tabelle;
    std::vector<QPushButton*> m_buttons;
    QLabel* m_lblHinweis;
    QLabel* m_lblText;
    bool m_readOnly = false, m_immerSpeichern = false;
    QString m_registryName;
    long m_formWidth = 0, m_formHeight = 0;
    bool m_loading = false, m_firstDecision = false, m_busy = false;
    bool m_loaded = false, m_unloading = false;
    QString m_savedTip1, m_savedTip0;
};
