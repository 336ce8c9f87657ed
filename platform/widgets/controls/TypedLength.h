#pragma once
// The length limit of an entry line, applied to what the user types or pastes only: text the
// program puts in stays whole however long it is (QLineEdit's own maximum would cut it). A
// typed character that makes the text longer than the limit, and longer than it was, is held
// back; a paste or drop beyond the limit is kept whole, for the field's own check to refuse.
#include <QObject>
#include <QString>

class QLineEdit;

class TypedLength : public QObject {
public:
    // Watches edit (and is owned by it); max 0 or less means no limit.
    TypedLength(QLineEdit* edit, int max);
    void SetMax(int max) { m_max = max; }
    int Max() const { return m_max; }

    // The text after an edit of before gave edited with the caret at cursor: edited itself
    // when it keeps the limit or inserted more than one character, else without the typed
    // character; cursor moves along.
    static QString Limit(const QString& before, const QString& edited, int max, int& cursor);

private:
    void OnChanged(const QString& text);
    void OnEdited(const QString& text);

    QLineEdit* m_edit;
    int m_max;
    QString m_before;
    QString m_current;
};
