// The drag data of a memo, extra-field or chain field's function button: the stored content of
// the bound record as text (a rich-text memo also as RTF).
#include "masks/IOM.h"

#include "masks/frmIOM.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/rtf/RichTextBox.h"

#include <QMimeData>

// Index counts the mask's fields from 1. The content is looked up by field number in the record's
// own mask, because m_io may have been built from another one. Effects stays 0 on every early
// return and becomes 1 only once text has been set.
void IOM::FillDragData(long index, QMimeData& data, long& effects) {
    effects = 0;
    if (!m_record || index < 1 || index > long(m_io.size())) return;
    const long nr = m_io[index - 1]->FeldNr;
    if (nr < 1) return;
    const clsControlPtr mask = m_record->Maske();
    const TLIOPtr own = mask ? mask->Item(nr) : nullptr;
    if (!own) return;
    if (own->IstMemo()) {
        data.clear();
        const QString content = m_record->Feld(nr);
        if (content.isEmpty()) return;
        if (own->Flags & 0x20) {
            // The box only turns the RTF into plain text, so that a target without RTF support
            // still gets readable text.
            RichTextBox box;
            box.SetTextRTF(content);
            data.setData(QStringLiteral("text/rtf"), content.toUtf8());
            data.setText(box.Text());
        } else {
            data.setText(content);
        }
        effects = 1;
    } else if (own->IstKette()) {
        const clsRecordSetPtr rs = m_record->Kette(nr);
        // A chain without rows leaves data as it came, whereas the memo branch clears it before
        // looking at the content.
        if (!rs || rs->Count() <= 0) return;
        const TextTable table = rs->Lesen();
        const long columns = rs->Maske() ? rs->Maske()->Count() : long(table.size());
        QString text;
        for (long row = 0; row < rs->Count(); ++row) {
            QStringList cells;
            // The table is addressed by column first, then by row. A column the table lacks gives
            // an empty cell, so each line keeps its tabs: three columns make two tabs and a
            // closing CR LF.
            for (long col = 0; col < columns; ++col) cells << (col < table.size() ? table[col].value(row) : QString());
            text += cells.join(u'\t') + QStringLiteral("\r\n");
        }
        data.clear();
        data.setText(text);
        effects = 1;
    }
}
