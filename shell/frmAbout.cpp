#include "shell/frmAbout.h"

#include "core/TLStart.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

bool frmAbout::CalledForInfo = false;

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Info über Talvenor Velinor"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("<b>Talvenor Velinor</b>"), this);
    title->setObjectName(QStringLiteral("lblTitel"));
    auto* version = new QLabel(QStringLiteral("Version ") + TLStart::VersionText(0), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    layout->addWidget(title);
    layout->addWidget(version);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("&Schließen"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
