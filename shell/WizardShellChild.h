#pragma once
// The wizard window as an MDI child of the shell: the wizard lies below the shell and cannot
// implement the shell's child protocol itself, so this object (a child of the wizard, living as
// long as it) passes the shell's requests to the wizard's members of the same names.
#include "shell/IShellChild.h"

#include <QObject>
#include <QPointer>

class frmTLAssistent;

class WizardShellChild : public QObject, public IShellChild {
public:
    explicit WizardShellChild(frmTLAssistent* wizard);
    // The adapter of w when it is a wizard window (made on first use); nullptr otherwise.
    static IShellChild* Of(QWidget* w);

    std::optional<long> MenuVerteiler(long& progID, ArgDictPtr& args) override;
    std::optional<QVariant> Object(const QString& name) override;
    std::optional<QVariant> Value(const QString& name) override;
    std::optional<long> FileCaps() override;
    bool GUI_Extras(clsMainCode& main) override;
    bool FileOperation(long& progID) override;
    bool Drucken(bool preview) override;
    std::optional<QString> Version() override;
    bool Schliessen() override;
    bool MainUnload() override;

private:
    QPointer<frmTLAssistent> m_wizard;
};
