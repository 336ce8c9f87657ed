#pragma once
// The runtime's picture object: a framed picture with a caption line under it, created on a
// container at a place in twips. FileName loads a picture file; Picture shows a picture given
// directly. Click reports a click on the picture, Change a new picture, each with the number
// given at creation (BildIndex).
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

class QLabel;
class QWidget;

class clsBild : public QObject {
    Q_OBJECT
public:
    explicit clsBild(QObject* parent = nullptr);
    ~clsBild() override;

    // Creates the picture control on container between (left, top) and (right, bottom), twips.
    // folder: where relative file names are looked up (may be empty).
    void BildCreate(const QString& folder, QWidget* window, QWidget* container, long left, long top, long right,
                    long bottom, long index);
    QString BildCaption() const;
    void SetBildCaption(const QString& caption);
    // The control that shows the picture (null before BildCreate).
    QWidget* BildControl() const;

    QString FileName() const { return m_fileName; }
    // Loads and shows the file; an unreadable file shows nothing.
    void SetFileName(const QString& fileName);
    QPixmap Picture() const { return m_picture; }
    void SetPicture(const QPixmap& picture);

    // Pictures kept per record key in the folder given at creation (clsBildDateien.cpp). The
    // file's name is the key named one to one (KeySegment), so any key stays inside that folder
    // and two keys never share a picture.
    // Shows the picture stored for key (an empty key or no stored picture shows none), with
    // refText as caption line; true when a picture is shown.
    bool BildLoad(const QString& key, const QString& refText);
    // Lets the user choose a picture file and stores a copy for key. When one is stored
    // already, frage is asked first (Yes/No). False when the key is empty, the user cancels or
    // declines, or the file is no readable picture (a message says so).
    bool BildAssign(const QString& key, const QString& frage);
    // Removes the picture stored for key; true when none is left.
    bool BildLoeschen(const QString& key);
    // A picture is shown.
    bool HasBild() const { return !m_picture.isNull(); }
    // The stored picture file of key, empty when there is none.
    QString BildDatei(const QString& key) const;

    bool Enabled() const;
    void SetEnabled(bool on);
    long Index() const { return m_index; }
    long BildIndex() const { return m_index; }
    void SetBildIndex(long index) { m_index = index; }

    // Geometry in twips.
    long Left() const;
    long Top() const;
    long Width() const;
    long Height() const;
    void SetLeft(long twips);
    void SetTop(long twips);
    void SetWidth(long twips);
    void SetHeight(long twips);

Q_SIGNALS:
    void Click(long index);
    void Change(long index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show();
    QPointer<QWidget> m_frame;
    QLabel* m_image = nullptr;
    QLabel* m_caption = nullptr;
    QString m_folder;
    QString m_fileName;
    QPixmap m_picture;
    long m_index = 0;
};
