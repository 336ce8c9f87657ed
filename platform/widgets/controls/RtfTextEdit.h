#pragma once
// A text box for rich text that takes pasted and dropped text only through the program's own
// roads: RTF through the RTF reader (its pictures and objects are skipped), anything else as
// plain text. Pasted HTML is never parsed, so no picture or file named in it is loaded.
#include <QTextEdit>

class RtfTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit RtfTextEdit(QWidget* parent = nullptr);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
