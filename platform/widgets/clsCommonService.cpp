// The runtime's choice list, file search and key sending (clsCommon).
#include "platform/base/QtEdge.h"
#include "platform/base/TLPath.h"
#include "platform/base/VirtualKeys.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsToolTips.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// The first part of the list is the title, the others are the entries, each with an optional help
// text behind HelpSep. The result counts entries from 1: for a title followed by A and B, choosing
// B gives 2, and cancelling gives 0.
int clsCommon::ChooseOption(const QString& list, int, QWidget* owner) {
    const QStringList parts = list.split(Env().ListSep());
    const QString title = parts.value(0);
    QDialog dlg(owner);
    dlg.setObjectName(QStringLiteral("frmChooseOption"));
    dlg.setWindowTitle(title.isEmpty() ? Env().AppTitle() : title);
    auto* layout = new QVBoxLayout(&dlg);
    auto* options = new QListWidget(&dlg);
    options->setObjectName(QStringLiteral("lstOptions"));
    auto* help = new QLabel(&dlg);
    help->setObjectName(QStringLiteral("lblHelp"));
    help->setWordWrap(true);
    help->setTextFormat(Qt::PlainText);  // entries may name files and definitions: never markup
    for (qsizetype i = 1; i < parts.size(); ++i) {
        // Only the first HelpSep divides an entry; later ones stay in its help text.
        const qsizetype at = parts[i].indexOf(Env().HelpSep());
        auto* item = new QListWidgetItem(at < 0 ? parts[i] : parts[i].left(at), options);
        if (at >= 0) {
            item->setData(Qt::UserRole, parts[i].mid(at + 1));
            item->setToolTip(clsToolTips::PlainTip(parts[i].mid(at + 1)));
        }
    }
    layout->addWidget(options);
    layout->addWidget(help);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    layout->addWidget(buttons);
    // The dialog's result is the number of the chosen entry (0 = cancelled).
    const auto choose = [&dlg, options] {
        // Without a current row the dialog stays open. The + 1 keeps the first row apart from 0,
        // the code QDialog uses for a rejected dialog.
        if (options->currentRow() >= 0) dlg.done(options->currentRow() + 1);
    };
    QObject::connect(options, &QListWidget::currentItemChanged, help,
                     QtEdge::Slot("clsCommon", "currentItemChanged", [help](QListWidgetItem* item) { help->setText(item ? item->data(Qt::UserRole).toString() : QString()); }));
    QObject::connect(options, &QListWidget::itemActivated, &dlg, choose);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, choose);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    // Has to follow the connections above: this first change of the current item is what fills the
    // help label for the entry selected at the start.
    if (options->count() > 0) options->setCurrentRow(0);
    const int answer = Dialogs().ExecModal(dlg, QStringLiteral("ChooseOption"));
    // A result outside the entries' range counts as cancelled, so callers can use the number as an
    // index without a further check.
    return answer >= 1 && answer <= options->count() ? answer : 0;
}

// Looks in the folder itself, not in its subfolders. A missing folder gives an empty list, just
// like one without matches.
QStringList clsCommon::GetFiles(const QString& folder, const QString& pattern, bool withFolder, bool sorted) const {
    const QString dirPath = TLPath::Native(folder);
    if (dirPath.isEmpty()) return {};
    const QDir dir(dirPath);
    if (!dir.exists()) return {};
    // For QDir, *.* demands a point in the name and would leave out a file such as Makefile; here
    // it means all files.
    const QString filter = pattern.isEmpty() || pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
    const QDir::SortFlags order = sorted ? (QDir::Name | QDir::IgnoreCase) : QDir::Unsorted;
    // Without the Hidden flag, names beginning with a point would be missing. System adds entries
    // that are not regular files, such as sockets and broken links.
    QStringList names = dir.entryList({filter}, QDir::Files | QDir::Hidden | QDir::System, order);
    if (withFolder)
        for (QString& n : names) n = dir.filePath(n);
    return names;
}

// True means that the key was delivered, not that the widget made use of it. False means there was
// no target or the code has no Qt key.
bool clsCommon::SendKey(int vk, QWidget* target) const {
    if (!target) target = QApplication::focusWidget();
    const int key = VirtualKeys::ToQtKey(vk);
    if (!target || key == 0) return false;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    // Handling the press may destroy the target, for example when the key closes its window. The
    // guard is then null and the release is left out.
    QPointer<QWidget> guard(target);
    QCoreApplication::sendEvent(target, &press);
    if (guard) QCoreApplication::sendEvent(target, &release);
    return true;
}
