#pragma once
// The MDI main window of the program.
#include <QMainWindow>

class QMdiArea;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    QMdiArea* MdiArea() const { return m_mdi; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QMdiArea* m_mdi;
};
