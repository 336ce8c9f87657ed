#pragma once
// Text from outside that would turn into markup if a control guessed rich text: an image and a
// link that name files of the test, with a watch (inotify) that tells whether anything opened
// those files, and an "open URL" handler that tells whether a link was followed.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace TestMarkup {

class MarkupBait : public QObject {
    Q_OBJECT
public:
    // Plants a 300 x 300 picture and a text file in folder; links of the scheme "file" are caught.
    explicit MarkupBait(const QString& folder);
    ~MarkupBait() override;

    // An image of the planted picture, and a file: link to the planted text.
    QString Image() const;
    QString Link() const;
    // Both, each on a line of its own after a first line that is plain text.
    QString Text() const;

    // True when one of the planted files was opened or read since the last call.
    bool Touched();
    QStringList OpenedUrls() const { return m_opened; }

public Q_SLOTS:
    void Opened(const QUrl& url);

private:
    QString m_picture;
    QString m_linked;
    int m_fd = -1;
    QStringList m_opened;
};

}  // namespace TestMarkup
