#pragma once
// The rich-text object of the program: what Druck.LoadRTF makes and what the body editor hands
// out as its text box. It works on a QTextDocument, its own or the editor's, and offers the
// members the letter relies on: Text, TextRTF and the selection (SelStart, SelLength, SelText).
#include <QPointer>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

class RichTextBox {
public:
    // With a document of its own.
    RichTextBox();
    // On a document owned elsewhere (the editor's); it must outlive this object or be deleted,
    // after which the box is empty.
    explicit RichTextBox(QTextDocument* document);
    ~RichTextBox();
    RichTextBox(const RichTextBox&) = delete;
    RichTextBox& operator=(const RichTextBox&) = delete;

    QTextDocument* Document() const;

    // Plain text; paragraphs separated by CR LF.
    QString Text() const;
    void SetText(const QString& text);
    // The content as an RTF document.
    QString TextRTF() const;
    // Replaces the content by an RTF document (a text that is no RTF becomes plain text).
    void SetTextRTF(const QString& rtf);
    // Text and TextRTF give back exactly what SetText or SetTextRTF put in while the content has
    // not changed since. Unveraendert: true, with that text, while it has not.
    bool Unveraendert(QString& text) const;

    int SelStart() const;
    void SetSelStart(int pos);
    int SelLength() const;
    void SetSelLength(int length);
    QString SelText() const;
    // Replaces the selection (or inserts at the cursor) with text; a text that is RTF is inserted
    // with its formats.
    void SetSelText(const QString& text);
    // The cursor the selection members work on; an editor shares its own.
    QTextCursor& Cursor();

private:
    std::unique_ptr<QTextDocument> m_own;
    QPointer<QTextDocument> m_doc;
    QTextCursor m_cursor;
};
