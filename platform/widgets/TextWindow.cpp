// The runtime's read-only text window (clsCommon::ShowText).
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// CR LF, LF, CR and NUL each end a line.
QString NormaliseLines(const QString& text) {
    QString out;
    // Each input character gives at most one output character, so this capacity is enough for the
    // whole result.
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            // Skips the LF of a CR LF pair, so that the pair gives one line break: "a", CR, LF,
            // CR, "b" becomes "a", an empty line and "b".
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
            out += QLatin1Char('\n');
        } else if (c == QChar(0)) {
            out += QLatin1Char('\n');
        } else {
            out += c;
        }
    }
    return out;
}
}  // namespace

void clsCommon::ShowText(const QString& text, int, const QString& caption, int, bool logView) {
    QDialog dlg;
    dlg.setObjectName(QStringLiteral("frmShowText"));
    dlg.setWindowTitle(caption.isEmpty() ? Env().AppTitle() : caption);
    auto* layout = new QVBoxLayout(&dlg);
    auto* edit = new QPlainTextEdit(&dlg);
    edit->setObjectName(QStringLiteral("txtText"));
    edit->setReadOnly(true);
    edit->setPlainText(NormaliseLines(text));
    if (logView) {
        edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        // The scroll range follows from the text and its wrapping, so the jump to the end of a log
        // comes after both are set.
        edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
    }
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dlg);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    layout->addWidget(buttons);
    dlg.resize(640, 480);
    // dlg lives in this call's frame and owns the layout, the edit and the buttons, so the driver
    // must be done with the window when ExecModal returns.
    Dialogs().ExecModal(dlg, QStringLiteral("ShowText"));
}
