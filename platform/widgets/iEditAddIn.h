#pragma once
// Add-ins of the runtime's text editors: an extra tool button whose work an owner's object does.
// iEditAddIn serves one button: Init tells whether it can be used with this text box, Start runs
// it when the button is pressed (the text box's selection members insert at the caret), Dispose
// ends it. iBigeditAddin is an owner that supplies buttons to the large text editor: Count
// buttons, AddIn(i) describes button i (1-based), AddInID keeps the ID the editor gave it.
#include <QIcon>
#include <QString>

class RichTextBox;

class iEditAddIn {
public:
    virtual ~iEditAddIn() = default;
    virtual bool Init(long addInId, RichTextBox* textBox, bool isRtf) = 0;
    virtual bool Start(long addInId, RichTextBox* textBox, bool isRtf) = 0;
    virtual void Dispose(long addInId) = 0;
};

class iBigeditAddin {
public:
    virtual ~iBigeditAddin() = default;
    virtual long Count() = 0;
    // style: 0 an ordinary button; position and icon come in with the editor's defaults.
    virtual bool AddIn(long index, QString& toolTipText, int& style, long& position, QIcon& icon,
                       iEditAddIn*& thisAddIn) = 0;
    virtual long AddInID(long index) const = 0;
    virtual void SetAddInID(long index, long id) = 0;
};
