#pragma once
// The catalogue check-box dialog: an MDI child in which one chain field of a record is filled
// from a catalogue (a chain of option texts in a record of another database, named by the
// field's "@5" parameter "chain column:catalogue:look-up field:key:option chain:option
// column:mode"). Mode 0 shows a check box per option, mode 1 a titled text field per option;
// below them at least three additional entries hold chain texts that are not in the catalogue.
// OK replaces the chain's rows with the chosen entries, Cancel leaves it; both raise Fertig and
// unload the dialog. Lengths are twips.
#include "core/SubClass.h"
#include "platform/base/ArgDict.h"
#include "platform/storage/DbTypes.h"
#include "shell/IShellChild.h"

#include <QObject>
#include <QWidget>

#include <vector>

class QCheckBox;
class QPushButton;
class TLText;

class frmCheckBox : public QWidget, public ISubClassForm, public IShellChild {
    Q_OBJECT
    // The owner as the windows list names it (none: no object).
    Q_PROPERTY(QObject* Owner READ OwnerObject)
public:
    QObject* OwnerObject() const;
    explicit frmCheckBox(QWidget* parent = nullptr);
    ~frmCheckBox() override;

    QObject* Owner = nullptr;

    // Builds and shows the dialog for the chain field args "Feld" of the record args "Record";
    // shows nothing (and raises nothing) when the field, its parameter or its catalogue fails.
    // Always 0.
    long Go(long progID, const ArgDictPtr& args);
    std::optional<QString> Version() override;
    bool Schliessen() override;
    void SpeichernUndSchliessen();
    bool Drucken(bool) override { return true; }
    long MinWidth() override;
    long MinHeight() override;
    bool MainUnload() override;
    bool Loaded() const { return m_loaded; }
    QWidget* OuterWindow() const;

    QPushButton* cmdButtons(int i) const { return m_buttons[i]; }
    const std::vector<QCheckBox*>& chkBox() const { return m_chk; }
    const std::vector<TLText*>& tlText() const { return m_txt; }
    long Mode() const { return m_mode; }
    void Form_Resize();

Q_SIGNALS:
    void Fertig();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Option {
        QString value, text;
    };
    void Load();
    void Unload();
    bool ReadCatalogue(const QString& param);
    void Build(const QString& caption);
    TLText* NextText();
    QCheckBox* NextCheck();
    void OkClick();
    void CancelClick();
    void WriteBack(bool confirmed, const std::vector<Option>& result);

    std::vector<QPushButton*> m_buttons;
    std::vector<QCheckBox*> m_chk;
    std::vector<TLText*> m_txt;
    // Every check box and text field in the order the dialog goes through them at OK.
    std::vector<QWidget*> m_order;
    std::vector<long> m_pairs;
    long m_chkUsed = 0, m_txtUsed = 0;
    long m_tabIndex = 0, m_rowTop = -240;
    long m_minWidth = 1000, m_minHeight = 1000;
    long m_titleWidth = 2000, m_entryWidth = 2512;
    clsTLRecordPtr m_record;
    long m_feld = 0;
    clsRecordSetPtr m_chain;
    long m_chainCol = 0, m_optionCol = 0, m_mode = 0;
    std::vector<Option> m_options;
    QWidget* m_last = nullptr;
    bool m_loaded = false, m_done = false, m_unloading = false;
};
