#pragma once
// The suite's entry field EditField.TLText: a caption part left of an entry part. The kind
// (Typ) decides which keys the entry part takes and how the text is tidied when the field is
// left: 0-2 text, 3 phone-like text, 4 whole number, 5 decimal number (Decimals places),
// 6 special (always shown locked), 7 date (SubType 1: time). Lengths are twips.
#include <QDate>
#include <QWidget>

class QLabel;
class QLineEdit;
class QMimeData;
class TypedLength;
struct Feldform;

class TLText : public QWidget {
    Q_OBJECT
public:
    enum Kinds { Text0 = 0, TextKind = 1, Phone = 3, Whole = 4, Decimal = 5, Special = 6, Date = 7 };

    explicit TLText(QWidget* parent = nullptr);

    // The text the entry part shows.
    QString Text() const;
    // Puts a value into the field (the program's, not the user's): it is shown as it is (a
    // decimal field shows its "." as the decimal comma) and never cut or reformatted, and
    // Value gives it back exactly until the user edits the field.
    void SetText(const QString& text);
    // The value (default member): what the program put in while the user has not edited the
    // field; after an edit the typed text in its stored form (dates ddmmyyyy, numbers with "."
    // as decimal point, see Feldform), or the text as typed when it cannot be read.
    QString Value() const;
    void SetValue(const QString& text) { SetText(text); }
    // Text the user chose through a helper of the field (calendar, pick list): counts as typed.
    void SetInput(const QString& text);
    // True once the user has changed the text since the program last put a value in.
    bool Edited() const { return m_edited; }
    // False, with the German message, while the typed text cannot be read for the field's kind
    // (a date that is none, a number that could be misread): such a text is never stored.
    bool Lesbar(QString& message) const;
    // True while the field has refused to be left (with its message, or its owner's refusal)
    // and its text has not changed since: a save asked for now would only refuse it again.
    bool LeaveRefused() const { return m_leaveRefused; }
    // Runs the checks of leaving the field (its own, with the message, then its owner's
    // Validate) as when the focus leaves it; false when it refuses. For a container that is
    // about to hide the field with the focus in it (a page turned away): a field out of sight
    // is not checked when its focus goes.
    bool LeaveCheck();
    // The entry field inside container that refuses to be left, or none: one that has refused
    // since its text last changed, else the one whose entry part is focus (the widget that held
    // the focus when a button was clicked), checked now as leaving it would. A button clicked by
    // its access key or called by a key leaves the focus where it is, so the field was never
    // left. A button that acts on what the fields hold does nothing while one refuses.
    static TLText* RefusedIn(const QWidget* container, const QWidget* focus);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);

    int Typ() const { return m_typ; }
    void SetTyp(int typ);
    int SubType() const { return m_subType; }
    void SetSubType(int subType);
    int Decimals() const { return m_decimals; }
    void SetDecimals(int decimals) { m_decimals = decimals < 0 ? 0 : decimals; }
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int length);
    // Value range of number fields; checked when the field is left, only when Max >= Min and
    // the two are not both 0.
    long Min() const { return m_min; }
    void SetMin(long v) { m_min = v; }
    long Max() const { return m_max; }
    void SetMax(long v) { m_max = v; }

    bool Locked() const { return m_locked; }
    void SetLocked(bool locked);
    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool on) { m_autoSelect = on; }
    QString CueText() const;
    void SetCueText(const QString& text);
    QString HelpText() const { return m_helpText; }
    void SetHelpText(const QString& text) { m_helpText = text; }
    QString ToolTipText() const { return m_toolTip; }
    void SetToolTipText(const QString& text);
    // Non-empty: the entry part shows its text masked ("*" for starred fields).
    QString DisplayChar() const { return m_displayChar; }
    void SetDisplayChar(const QString& c);
    // Text kinds: what is typed is turned into capitals, letter by letter ("ß" stays "ß").
    bool TextSwitch() const { return m_textSwitch; }
    void SetTextSwitch(bool on) { m_textSwitch = on; }
    // The field sizes its entry part to MaxLength characters.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);

    int SelStart() const;
    void SetSelStart(int pos);
    int SelLength() const;
    void SetSelLength(int length);
    QString SelText() const;
    void SetSelText(const QString& text);

    // Geometry, twips, in the container's coordinates.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int twips);
    void SetTop(int twips);
    void SetWidth(int twips);
    void SetHeight(int twips);
    void Move(int left, int top, int width = -1, int height = -1);
    int TitleWidth() const { return m_titleWidth; }
    void SetTitleWidth(int twips);
    // Width of the entry part; setting it with AutoSize off widens or narrows the field.
    int InhaltWidth() const;
    void SetInhaltWidth(int twips);
    // Where the entry part ends (read only); a button right of the field begins there too.
    int RightEdge() const;
    int ButtonLeft() const { return RightEdge(); }
    // The vertical anchor for a pop-up opened for the field: just below it.
    int PopupTop() const;

    void SetFocus();
    // The inner entry part, for focus checks and tests.
    QLineEdit* Entry() const { return m_edit; }

Q_SIGNALS:
    void Change();
    // The handler may consume the key by setting keyCode to 0.
    void KeyDown(int& keyCode, int& shift);
    void KeyPress(int& keyAscii);
    void FKey(int fKeyNumber);
    void GotFocus();
    void LostFocus();
    // Raised when the focus leaves the field; cancel = true keeps the focus in the field.
    void Validate(bool& cancel);
    // Effect: 0 none, 1 copy, 2 move; State: 0 enter, 1 leave, 2 over; X, Y in twips.
    void OLEDragOver(const QMimeData* data, int& effect, int& button, int& shift, float& x, float& y, int& state);
    void OLEDragDrop(const QMimeData* data, int& effect, int& button, int& shift, float& x, float& y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool HandleKey(QKeyEvent& e);
    // The selection of the whole text on focus (AutoSelect), once per focus.
    void SelectOnFocus();
    bool AcceptsChar(QChar c) const;
    // Own checks and tidying when the field is left; false keeps the focus.
    bool CheckOnLeave();
    // The field's forms of a value, from its kind, decimals, length and case rule.
    Feldform Form() const;
    // How many characters the user may type.
    int TypingLimit() const;
    // The text shown for a value the program puts in.
    QString DisplayText(const QString& value) const;
    bool HandleDrag(QEvent* event);
    // True when the entry part is out of sight because its window is hidden or closed, not
    // only a page of it.
    bool WindowGoing() const;
    void Relayout();
    int PreferredEntryPixels() const;

    QLabel* m_label;
    QString m_toolTip;  // as given, before it was made plain
    QLineEdit* m_edit;
    TypedLength* m_limit;
    // The value the program put in, and whether the user has edited the text since.
    QString m_value;
    bool m_edited = false;
    QString m_caption;
    QString m_helpText;
    QString m_displayChar;
    int m_typ = 1;
    int m_subType = 0;
    int m_decimals = 0;
    int m_maxLength = 0;
    long m_min = 0;
    long m_max = 0;
    bool m_locked = false;
    bool m_autoSelect = false;
    bool m_selectPending = false;  // the selection on focus has yet to run
    bool m_textSwitch = false;
    bool m_autoSize = false;
    int m_titleWidth = 0;
    bool m_validating = false;
    bool m_leaveRefused = false;
    // The leave checks passed while the focus stayed in the field, text unchanged since.
    bool m_leaveChecked = false;
    // Left without the checks, to a control that throws away what the fields hold.
    bool m_leftUnchecked = false;
};
