#pragma once
// The tree choice: a small modal window that shows a list of entries as a tree and hands back
// the value of the leaf the user accepts. An entry is "path@description@value": the levels of
// the path are separated by "+" (or "\"), the description shows in the status bar when the
// node is clicked, the value is the result. The caller creates the window, calls Go, shows it
// modally (Dialogs().ExecModal(w, "frmTreeView")), reads OK and Result and destroys it.
#include "core/SubClass.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

class frmTreeView : public QDialog, public ISubClassForm {
    Q_OBJECT
public:
    explicit frmTreeView(QWidget* parent = nullptr);
    ~frmTreeView() override;

    // Caption, entries and the 1-based node index to preselect (0 or less: none).
    void Go(const QString& FRMCAPTION, const QStringList& Feld, long SelectedItem);

    bool OK() const { return m_ok; }
    QString Result() const { return m_result; }
    long SelectedItem() const { return m_selectedItem; }
    QString RegistryName() const { return m_registryName; }
    void SetRegistryName(const QString& name) { m_registryName = name; }
    QString Version() const;
    long MinWidth() override;
    long MinHeight() override;

    // The buttons: 0 accept, 1 cancel.
    void cmdButtons_Click(int index);

    QTreeWidget* TreeView() const { return m_tree; }
    QStatusBar* StatusBar() const { return m_status; }
    QPushButton* Button(int index) const { return m_buttons[index]; }
    // The node with that 1-based index in the order nodes were added; null when none.
    QTreeWidgetItem* Node(long index) const;
    // The node with that full path ("A\B"); null when none.
    QTreeWidgetItem* NodeByKey(const QString& key) const { return m_keys.value(key); }
    static QString Tag(const QTreeWidgetItem* node);

protected:
    void reject() override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void TVAdd(const QStringList& Feld);
    QTreeWidgetItem* AddNodeAutoKey(const QString& path);
    void NodeClick(QTreeWidgetItem* node);
    void Relayout();
    void EnsureLoaded();

    QTreeWidget* m_tree;
    QPushButton* m_buttons[2];
    QStatusBar* m_status;
    QHash<QString, QTreeWidgetItem*> m_keys;
    std::vector<QTreeWidgetItem*> m_order;
    QStringList m_feld;
    QString m_result;
    QString m_registryName;
    long m_selectedItem = 0;
    bool m_ok = false;
    bool m_busy = false;
    bool m_loaded = false;
    bool m_closedByButton = false;
};
