// The document control's exchange with other programs: dragging files out of the list, files
// dropped on it, the clipboard's file lists, and printing a file on a CUPS queue.
#include "platform/widgets/controls/tlDoku.h"

#include "platform/base/QtEdge.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/DropArgs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QUrl>

#include <cups/cups.h>

namespace {
// Both marks are written by FileMimeData and read back by OfferedEffect, so a file cut here and
// pasted here is recognised as a move only while the two sides use the same strings.
const QString GnomeCopied = QStringLiteral("x-special/gnome-copied-files");
const QString KdeCut = QStringLiteral("application/x-kde-cutselection");
}  // namespace

ArgDictPtr tlDoku::MakeDropArgs(const QString& targetDir, const QStringList& files, int dropEffect, bool silent) {
    auto args = std::make_shared<ArgDict>();
    args->Set(QStringLiteral("TargetDir"), targetDir);
    args->Set(QStringLiteral("Files"), files);
    args->Set(QStringLiteral("DropEffect"), dropEffect);
    if (silent) args->Set(QStringLiteral("Silent"), QStringLiteral("-1"));
    return args;
}

ArgDictPtr tlDoku::MakePasteArgs(const QString& targetDir, const QStringList& files, int effect) {
    ArgDictPtr args = MakeDropArgs(targetDir, files, effect, false);
    args->Set(QStringLiteral("Kopieren"), effect != 2);
    return args;
}

int tlDoku::DoneEffect(const ArgDictPtr& args) {
    // A missing dictionary or key counts as a copy. A value that is present but no number turns
    // into 0, which the drag source is then told as nothing done.
    if (!args || !args->Exists(QStringLiteral("DoneEffect"))) return 1;
    return args->Item(QStringLiteral("DoneEffect")).toInt();
}

QStringList tlDoku::LocalFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    // Web addresses, folders and files that no longer exist are dropped, so a mixed selection
    // yields just its real files and a folder alone yields an empty list, which Paste and
    // HandleDrag refuse.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()) files << url.toLocalFile();
    return files;
}

int tlDoku::OfferedEffect(const QMimeData* data) {
    if (!data) return 1;
    if (data->hasFormat(GnomeCopied) && data->data(GnomeCopied).startsWith("cut")) return 2;
    if (data->hasFormat(KdeCut) && data->data(KdeCut).startsWith('1')) return 2;
    return 1;
}

QMimeData* tlDoku::FileMimeData(const QStringList& files, bool cut) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    QByteArray gnome = cut ? QByteArray("cut") : QByteArray("copy");
    for (const QString& f : files) {
        const QUrl url = QUrl::fromLocalFile(f);
        urls << url;
        gnome += '\n' + url.toEncoded();
    }
    data->setUrls(urls);
    data->setData(GnomeCopied, gnome);
    if (cut) data->setData(KdeCut, QByteArray("1"));
    return data;
}

bool tlDoku::CopyToClipboard(bool cut) {
    const QString file = SelectedFile();
    if (file.isEmpty()) return false;
    // A cut only marks the clipboard data. The file stays in its folder until whoever pastes it
    // moves it.
    QApplication::clipboard()->setMimeData(FileMimeData({file}, cut));
    return true;
}

// True means that the request was raised, not that files arrived: what the receiver leaves in the
// dictionary is not read here. Without usable files or a folder nothing is raised.
bool tlDoku::Paste() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    const QStringList files = LocalFiles(data);
    if (files.isEmpty() || m_path.isEmpty()) return false;
    ArgDictPtr args = MakePasteArgs(m_path, files, OfferedEffect(data));
    Q_EMIT AddRequest(args);
    return true;
}

// ---- drag and drop on the list

bool tlDoku::eventFilter(QObject* watched, QEvent* e) {
    return QtEdge::Call("tlDoku", "eventFilter", false, [&]() -> bool {
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(e);
            // A press only remembers its place and still goes on to the view. A press with another
            // button clears the mark, so only the left button can begin a drag.
            m_pressed = m->button() == Qt::LeftButton;
            m_pressPos = m->position().toPoint();
            break;
        }
        case QEvent::MouseButtonRelease: m_pressed = false; break;
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m_pressed && (m->buttons() & Qt::LeftButton) &&
                (m->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
                // Cleared before the drag starts, because StartDrag blocks until the drop and the
                // release may never come through this filter; a leftover mark would start a second
                // drag on the next move.
                m_pressed = false;
                StartDrag();
                // The view does not get this move, so it cannot begin a selection or drag of its
                // own from it.
                return true;
            }
            break;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::DragLeave: return HandleDrag(e);
        default: break;
        }
        return QWidget::eventFilter(watched, e);
    });
}

void tlDoku::StartDrag() {
    const QString file = SelectedFile();
    if (file.isEmpty()) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(FileMimeData({file}, false));
    // exec runs its own event loop and returns when the drag is over. Drag events that reach this
    // list meanwhile find the flag set, and HandleDrag refuses them.
    m_dragging = true;
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    m_dragging = false;
}

bool tlDoku::HandleDrag(QEvent* e) {
    // This test has to come first: a leave event is no QDropEvent, while enter, move and drop
    // events all are, so the cast below holds only for those.
    if (e->type() == QEvent::DragLeave) return true;
    auto* d = static_cast<QDropEvent*>(e);
    // Files dragged out of this list are already in its folder.
    if (m_dragging || m_path.isEmpty() || LocalFiles(d->mimeData()).isEmpty()) {
        DropArgs::Answer(*d, 0);
        // The list keeps the drag (its window's surface does not take it over); it just refuses it.
        if (e->type() == QEvent::DragEnter) d->accept();
        return true;
    }
    if (e->type() != QEvent::Drop) {
        // While the files hover, the source's proposed action is confirmed. If it maps to 0, a
        // copy is answered instead, since 0 would refuse the drag.
        DropArgs::Answer(*d, DropArgs::Effect(d->proposedAction()) ? DropArgs::Effect(d->proposedAction()) : 1);
        return true;
    }
    // A drop with the right button asks first; any other button adds at once.
    const bool right = d->buttons() & Qt::RightButton;
    const QStringList files = LocalFiles(d->mimeData());
    ArgDictPtr args = MakeDropArgs(m_path, files, 2, !right);
    // The answer below reads the dictionary as soon as the signal returns, so a receiver must be
    // connected directly and set "DoneEffect" before it returns. A queued one would come too late,
    // and the drop would count as a copy.
    Q_EMIT AddRequest(args);
    // The source is told what was done: a move lets it drop its files, a copy keeps them.
    DropArgs::Answer(*d, DoneEffect(args));
    return true;
}

// ---- printing

namespace {
// The document formats the CUPS queue takes; empty when the queue is unknown.
QStringList QueueFormats(const QString& printer) {
    QStringList formats;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(), nullptr);
    if (!dest) return formats;
    if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        // The attribute belongs to info, so its strings are copied into the list before info is
        // freed.
        if (ipp_attribute_t* attr = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "document-format")) {
            for (int i = 0; i < ippGetCount(attr); ++i) formats << QString::fromUtf8(ippGetString(attr, i, nullptr));
        }
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(1, dest);
    return formats;
}
}  // namespace

// The result tells whether there was a file to print, not whether it was printed: cancelling the
// choice, an unsuitable type and a failed job all return true, the last two after a message.
bool tlDoku::PrintSelected() {
    const QString file = SelectedFile();
    if (file.isEmpty()) return false;
    const QString name = QFileInfo(file).fileName();
    const QString title = QStringLiteral("Drucken");
    // A null name asks CUPS for the default queue. Its name is copied before the destination is
    // freed, and without a default the dialog gets an empty preselection.
    cups_dest_t* def = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    const QString current = def ? QString::fromUtf8(def->name) : QString();
    if (def) cupsFreeDests(1, def);
    const QString printer = Dialogs().ChoosePrinter(title, current);
    if (printer.isEmpty()) return true;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    const QStringList formats = QueueFormats(printer);
    bool takes = false;
    // Every type inherits application/octet-stream, so counting that entry would let any file
    // through. Otherwise parent types count too: a C source file passes on a queue that lists
    // text/plain. An unknown queue has no formats and ends in the message below.
    for (const QString& f : formats)
        if (f != QLatin1String("application/octet-stream") && type.inherits(f)) takes = true;
    if (!takes) {
        Common().MsgBox(QStringLiteral("Der Drucker \"%1\" kann Dateien vom Typ \"%2\" nicht drucken.").arg(printer, type.comment()),
                        MB::Information, title);
        return true;
    }
    // CUPS returns the job number, or 0 on failure. The file name is passed in the file system's
    // encoding, the job title in UTF-8.
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(), QFile::encodeName(file).constData(),
                                   name.toUtf8().constData(), 0, nullptr);
    if (job <= 0)
        Common().MsgBox(QStringLiteral("Die Datei \"%1\" konnte nicht gedruckt werden: %2").arg(name, QString::fromUtf8(cupsLastErrorString())),
                        MB::Information, title);
    return true;
}
