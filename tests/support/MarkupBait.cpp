/*
 * Plants two files and detects whether something reads them or follows a link to them. Accesses
 * queue up as inotify events until Touched drains them, while followed file links reach Opened
 * through a handler that holds for the whole process from constructor to destructor.
 */
#include "MarkupBait.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>

#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace TestMarkup {

MarkupBait::MarkupBait(const QString& folder) {
    QDir().mkpath(folder);
    m_picture = folder + QStringLiteral("/bild.png");
    m_linked = folder + QStringLiteral("/geheim.txt");
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_TRUE(image.save(m_picture));
    QFile f(m_linked);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("geheim");
    f.close();
    // Set up after both files are written, so that planting them raises no event. IN_NONBLOCK lets
    // the read in Touched fail on an empty queue instead of waiting.
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(m_fd, 0);
    for (const QString& path : {m_picture, m_linked})
        EXPECT_GE(inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS), 0);
    // The slot is found by its name at run time, so renaming Opened must change this string too.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Opened");
}

MarkupBait::~MarkupBait() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    if (m_fd >= 0) ::close(m_fd);
}

QString MarkupBait::Image() const { return QStringLiteral("<img src=\"%1\">").arg(m_picture); }

QString MarkupBait::Link() const {
    return QStringLiteral("<a href=\"%1\">Anklicken</a>").arg(QUrl::fromLocalFile(m_linked).toString());
}

QString MarkupBait::Text() const { return Image() + QStringLiteral("Name\r") + Link(); }

bool MarkupBait::Touched() {
    bool touched = false;
    alignas(inotify_event) char buffer[4096];
    while (::read(m_fd, buffer, sizeof buffer) > 0) touched = true;
    return touched;
}

void MarkupBait::Opened(const QUrl& url) { m_opened << url.toString(); }

}  // namespace TestMarkup
