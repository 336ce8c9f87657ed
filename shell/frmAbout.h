#pragma once
// The about box: program name and version.
#include <QDialog>

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
    // Set while the about box is shown for the information-only start: no main window exists.
    static bool CalledForInfo;
};
