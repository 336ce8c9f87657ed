#pragma once
// The MDI main window of the program: menu tree, toolbar, status bar and the MDI area. It holds
// the controls and forwards its events; the behaviour lives in its controller (Code()).
#include "core/SubClass.h"
#include "shell/ImageList.h"

#include <QHash>
#include <QMainWindow>

#include <memory>
#include <vector>

class clsMainCode;
class MenuArray;
class QMdiArea;
class QMenu;
class QPushButton;
class QTimer;
class QToolBar;
class QStatusBar;

class frmMain : public QMainWindow, public IMdiMainForm, public ISubClassForm {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    clsMainCode& Code() { return *m_code; }
    QMdiArea* MdiArea() override { return m_mdi; }
    QString Version() const;

    // The menu array of that name ("mnuSub1", "mnuDateiStd", ...), or null.
    MenuArray* MenuArrayByName(const QString& name) const;
    // Every menu array, in the order of the window's design.
    QList<MenuArray*> MenuArrays() const;
    QMenu* mnuDatei = nullptr;
    QMenu* mnuFenster = nullptr;
    QMenu* mnuHelp = nullptr;
    QMenu* mnuTalvenor = nullptr;
    QToolBar* tlbQuick = nullptr;
    QStatusBar* sbStd = nullptr;
    // The express bar at the right edge, its buttons (element 0 is the hidden template) and its
    // close timer.
    QWidget* picExpress = nullptr;
    std::vector<QPushButton*> cmdExpress;
    QTimer* timExpress = nullptr;
    // Loads element index of cmdExpress as a copy of the template (place, size, font), hidden.
    QPushButton* LoadExpressButton(std::size_t index);
    // Unloads every element of cmdExpress above 0.
    void UnloadExpressButtons();
    ImageList imgQuick;
    // The number of the popup item last clicked.
    int PopItem = 0;

    // Window size limits in twips.
    long MinWidth() override;
    long MinHeight() override;

    void ChildActivate(QWidget* theChild) override;
    bool ChildDeactivate(QWidget* theChild) override;
    void ChildReset(QWidget* theChild);
    void RaiseActivated() override;

    // Unloads the window (the program ends); the close runs its usual questions.
    void Unload();
    bool IsUnloaded() const { return m_unloaded; }

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void StartGeometry();
    void BuildMenus();
    void BuildExpressBar();
    bool ExpressEvent(QObject* obj, QEvent* e);
    MenuArray* AddArray(const QString& name, QWidget* container);
    QAction* AddItem(MenuArray* array, int index, const QString& caption, long progID, const QString& shortcut = QString(),
                     bool visible = true, bool enabled = true);

    QMdiArea* m_mdi;
    std::unique_ptr<clsMainCode> m_code;
    QHash<QString, MenuArray*> m_arrays;
    std::vector<std::unique_ptr<MenuArray>> m_arrayStore;
    bool m_unloaded = false;
    bool m_unloading = false;
    bool m_sessionEnding = false;
    // The close being carried out is the one the gate for destroying requests took.
    bool m_closeTaken = false;
    // The end's questions are open (a second close box click meanwhile asks nothing).
    bool m_asking = false;
};
