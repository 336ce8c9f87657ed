#pragma once
// The program's common progress window: an MDI child with a hint, a progress bar, an optional
// text log and the buttons print, start/stop and close. It does no work of its own: its owner
// sets it up, presses start and does the whole operation inside its handler of Start, reporting
// through Prozent (which lets the user's clicks on this window through, so Stop can arrive
// meanwhile; other windows take no input until the run ends). A run reports at every step, also
// when the percentage stays the same: the events pass on the run's clock (RunPulse), never
// more than 50 ms of work apart, however many records a percent holds. Stop
// and close come back as Cancel and SchliessenEvent (the event Schliessen); the owner decides
// when the window goes (Unload). An owner may unload the window inside any of its events: the
// window is deleted only later, from the event loop, and never while a Start handler runs.
#include "core/SubClass.h"
#include "shell/IShellChild.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QMdiSubWindow;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class RunPulse;

class frmProgress : public QWidget, public IShellChild, public ISubClassForm {
    Q_OBJECT
    Q_PROPERTY(QObject* Owner READ OwnerObject)
    Q_PROPERTY(QString RegistryName READ RegistryName WRITE SetRegistryName)
public:
    // Creates and loads the window as an MDI child of the main window (hidden until shown).
    frmProgress();
    ~frmProgress() override;

    // The object that drives the window; kept until the window unloads, never called.
    QPointer<QObject> Owner;
    // While true, Schliessen does nothing (the shell's close commands cannot close the window).
    bool NoClose = false;

    // Controls.
    QLabel* Hinweis = nullptr;
    QPlainTextEdit* Textfeld = nullptr;
    QProgressBar* Progress = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdStartStop = nullptr;
    QPushButton* cmdClose = nullptr;

    // Runs one operation in a window that closes itself afterwards: sets owner, stoppable and
    // caption, presses start, raises Schliessen and unloads. Returns false.
    bool Go(QObject* instanz, const QString& titel, bool mitHinweis, bool stoppable);
    // Shows the window (its MDI frame).
    void Show();
    // Unloads the window: releases the owner, stores the window's place, hides it and deletes
    // it from the event loop (not before a running Start handler has returned).
    void Unload();
    bool IsUnloaded() const { return m_unloaded; }

    QObject* OwnerObject() const { return Owner.data(); }
    QString RegistryName() const { return m_registryName; }
    void SetRegistryName(const QString& name) { m_registryName = name; }

    long ProgressMin() const { return m_progressMin; }
    void SetProgressMin(long value);
    long ProgressMax() const { return m_progressMax; }
    void SetProgressMax(long value);
    void SetProgressValue(long value);
    // The bar in percent: below 0 and not a number show 0, above 100 shows 100.
    void SetProzent(double percent);
    // A wait of ms inside the run (the gap after a slice's commit, 0 before it): the events pass
    // on the run's clock as at a report; outside a run the thread sleeps.
    void Warten(int ms);
    bool ShowHinweis() const;
    void SetShowHinweis(bool show);
    void SetHinweistext(const QString& text);
    bool ShowProgress() const;
    void SetShowProgress(bool show);
    // The text log and the print button; the minimum height follows from the next resize.
    bool ShowText() const;
    void SetShowText(bool show);
    bool Done() const { return m_done; }
    void SetDone(bool isDone);
    void SetStoppable(bool canStop);
    bool Running() const { return m_running; }
    long MinClientWidth() const { return m_minClientWidth; }
    long MinClientHeight() const { return m_minClientHeight; }

    // IShellChild
    std::optional<QString> Version() override;
    // Nothing while NoClose; otherwise stops a running operation (Cancel) and raises Schliessen.
    bool Schliessen() override;
    // Prints the text log on a printer the user chooses.
    bool Drucken(bool preview) override;
    bool MainUnload() override;
    // ISubClassForm: the smallest outer size in twips.
    long MinWidth() override;
    long MinHeight() override;

Q_SIGNALS:
    void Start();
    void Cancel();
    // The event Schliessen (the method of that name is Schliessen()).
    void SchliessenEvent();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Form_Load();
    void Form_Resize();
    void cmdStartStop_Click();
    bool KeyPreview(int key);
    QWidget* Outer() const;
    // Lets pending window messages through: of the user's input only what goes to this window
    // (clicks on Stop, the close box, Escape).
    void DoEvents();

    // The pulse of the run under way (inside the Start handler), null otherwise.
    RunPulse* m_puls = nullptr;
    // Lets the events through on the run's clock while a run is under way, at once otherwise.
    void Takt();

    QPointer<QMdiSubWindow> m_sub;
    QString m_registryName;
    bool m_done = false;
    bool m_running = false;
    bool m_stoppable = true;
    bool m_unloaded = false;
    bool m_unloadPending = false;
    int m_startDepth = 0;
    long m_minClientWidth = 6000;
    long m_minClientHeight = 1500;
    long m_progressMin = 0;
    long m_progressMax = 100;
};
