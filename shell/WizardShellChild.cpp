/*
 * Forwards the shell's requests to one wizard window, held in a guarded pointer that turns null
 * when the window is destroyed. With the wizard gone, the methods returning an optional answer
 * nullopt and those returning bool answer false. Otherwise a request counts as handled once it is
 * passed on, except that Object and Value also answer nullopt for an invalid result. Of is the way
 * in: it finds the window's existing adapter or makes one.
 */
#include "shell/WizardShellChild.h"

#include "wizard/frmTLAssistent.h"

// The wizard is the QObject parent, so Qt deletes the adapter with it. Of searches for this object
// name; changed only here, Of would make a new adapter on every call.
WizardShellChild::WizardShellChild(frmTLAssistent* wizard) : QObject(wizard), m_wizard(wizard) {
    setObjectName(QStringLiteral("WizardShellChild"));
}

IShellChild* WizardShellChild::Of(QWidget* w) {
    auto* wizard = qobject_cast<frmTLAssistent*>(w);
    if (!wizard) return nullptr;
    if (auto* existing = wizard->findChild<WizardShellChild*>(QStringLiteral("WizardShellChild"), Qt::FindDirectChildrenOnly))
        return existing;
    return new WizardShellChild(wizard);
}

// The wizard hands every request to its owner and ignores the owner's errors, so a request that
// reaches it counts as handled.
std::optional<long> WizardShellChild::MenuVerteiler(long& progID, ArgDictPtr& args) {
    if (!m_wizard) return std::nullopt;
    m_wizard->MenuVerteiler(progID, args);
    return 0;
}

std::optional<QVariant> WizardShellChild::Object(const QString& name) {
    if (!m_wizard) return std::nullopt;
    const QVariant v = m_wizard->Object(name);
    // A valid QVariant holding 0 or an empty string still counts as an answer.
    return v.isValid() ? std::optional<QVariant>(v) : std::nullopt;
}

std::optional<QVariant> WizardShellChild::Value(const QString& name) {
    if (!m_wizard) return std::nullopt;
    const QVariant v = m_wizard->Value(name);
    return v.isValid() ? std::optional<QVariant>(v) : std::nullopt;
}

std::optional<long> WizardShellChild::FileCaps() {
    if (!m_wizard) return std::nullopt;
    return m_wizard->FileCaps();
}

bool WizardShellChild::GUI_Extras(clsMainCode& main) {
    if (!m_wizard) return false;
    m_wizard->GUI_Extras(main);
    return true;
}

bool WizardShellChild::FileOperation(long& progID) {
    if (!m_wizard) return false;
    m_wizard->FileOperation(progID);
    return true;
}

bool WizardShellChild::Drucken(bool preview) {
    if (!m_wizard) return false;
    m_wizard->Drucken(preview);
    return true;
}

std::optional<QString> WizardShellChild::Version() {
    if (!m_wizard) return std::nullopt;
    return m_wizard->Version();
}

bool WizardShellChild::MainUnload() {
    if (!m_wizard) return false;
    // The owner hears Abbruch and AssTerminate; its Cancel is not taken.
    bool cancel = false;
    m_wizard->Form_QueryUnload(cancel, frmTLAssistent::UnloadMainForm);
    return true;
}

bool WizardShellChild::Schliessen() {
    if (!m_wizard) return false;
    m_wizard->Schliessen();
    return true;
}
