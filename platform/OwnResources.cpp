#include "platform/OwnResources.h"

#include <QImage>
#include <QTextDocument>
#include <QUrl>
#include <QVariant>

namespace OwnResources {

namespace {
// The program's own resources ("qrc:" and ":/" names) are loaded by the document as usual.
bool Own(const QUrl& url) {
    return url.scheme() == QLatin1String("qrc") || (url.scheme().isEmpty() && url.path().startsWith(QLatin1String(":/")));
}
}  // namespace

void Install() {
    QTextDocument::setDefaultResourceProvider([](const QUrl& url) -> QVariant {
        if (Own(url)) return QVariant();
        // A valid, non-empty answer: the document neither loads the name itself nor tries the
        // name as a file of its own when the answer is no picture.
        QImage empty(1, 1, QImage::Format_ARGB32);
        empty.fill(Qt::transparent);
        return empty;
    });
}

}  // namespace OwnResources
