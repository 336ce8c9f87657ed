#pragma once
// The developer check (program ID 99990): a free-navigation wizard of three steps whose page 1
// holds a rich-text field with its tools 1 to 3 and an added tool button that opens the large
// text editor on the field's text; and a writer of memo blocks of 128 bytes into the test file
// MemoTest.tld in the runtime's data folder, which no command reaches.
//
// Each command makes a new instance that lives as long as its wizard (Open); the instance is
// the wizard's owner and the added button's add-in.
#include "platform/base/ArgDict.h"
#include "platform/widgets/controls/tlRTF.h"
#include "platform/widgets/iEditAddIn.h"
#include "wizard/IAssistentOwner.h"
#include "wizard/frmTLAssistent.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class clsTest : public QObject, public IAssistentOwner, public iEditAddIn {
    Q_OBJECT
public:
    explicit clsTest(QObject* parent = nullptr);
    ~clsTest() override;

    // The command: a new instance that deletes itself when its wizard ends; returns Go's result.
    static long Open(long progID, ArgDictPtr& args);
    // Shows the wizard (created on the first call), not modal; always 0.
    long Go(long progID, const ArgDictPtr& args);
    frmTLAssistent* Assi() const { return m_assi; }
    tlRTF* TestRTF() const { return m_testRTF; }

    // Appends text to the memo test file as a new memo (memoNr is not used).
    void SetMemo(long memoNr, const QString& text);
    // Appends one memo: head (0x1A, three zero bytes, the text's length as 32-bit little-endian
    // number), the text in CP1252 and blanks up to the next 128-byte boundary. The memo begins at
    // the first block boundary at or after the file's end; an exclusive lock keeps two writers
    // apart. Returns the number of its first block (from 1), 0 when the file cannot be opened.
    static long PutMemo(const QString& text);
    static QString MemoPath();

    // iEditAddIn: every text box is accepted; the button opens the large text editor.
    bool Init(long addInId, RichTextBox* textBox, bool isRtf) override;
    bool Start(long addInId, RichTextBox* textBox, bool isRtf) override;
    void Dispose(long addInId) override;

    // The file layer: a handle from OpenAPI (0 = not opened, no error); positions are byte
    // offsets from the file's start. Failures raise TLError 5 with "clsTest" as source and the
    // routine's name, ": " and the system's message as description.
    static int OpenAPI(const QString& path, bool readOnly, bool shared);
    static void CloseAPI(int handle);
    static qint64 LofAPI(int handle);
    static void SeekAPI(int handle, qint64 position);
    // Reads as many bytes as buffer has characters (CP1252); nothing for an empty buffer.
    static void GetAPI(int handle, qint64 position, QString& buffer);
    // Writes the first count bytes of bytes (all of them when it is shorter); nothing for count 0.
    static void PutBytesAPI(int handle, qint64 position, const QByteArray& bytes, qint64 count);
    // Writes text in CP1252, one byte per character; nothing for an empty text.
    static void PutAPI(int handle, qint64 position, const QString& text);

private:
    void Assi_AssInitialize();
    void Assi_LoadPage(long page, QString& titel, QString& hilfe);
    void Assi_BeforeEdit(long page);
    void Assi_AssTerminate();

    QPointer<frmTLAssistent> m_assi;
    QPointer<tlRTF> m_testRTF;
    bool m_selfOwned = false;
};
