/*
 * Fills a table with up to Seitengroesse records beginning at a search position and hands back the
 * one the user picks. The constructor builds the widgets, works out once which mask fields become
 * columns and then fills the list; after that each change of the search text fills it again.
 * Column 0 of each row carries the record number as item data, and Auswahl turns that number back
 * into a record.
 */
#include "platform/tlrtm/db/frmChooseRecord.h"

#include "platform/QtEdge.h"
#include "platform/tlrtm/Feldform.h"
#include "platform/tlrtm/clsCommon.h"
#include "platform/tlrtm/db/GermanCollation.h"
#include "platform/tlrtm/db/IndexKey.h"
#include "platform/tlrtm/db/clsTLDB.h"
#include "platform/tlrtm/db/clsTLRecord.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

frmChooseRecord::frmChooseRecord(clsTLDBPtr db, const QString& caption, const QString& suchText,
                                 const QString& filter, QWidget* parent)
    : QDialog(parent), m_db(std::move(db)), m_filter(filter) {
    setObjectName(QStringLiteral("frmChooseRecord"));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Datensatz auswählen") : caption);
    auto* lay = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("&Suchen:"), this);
    lay->addWidget(label);
    m_suchen = new QLineEdit(this);
    m_suchen->setObjectName(QStringLiteral("txtSuchen"));
    label->setBuddy(m_suchen);  // Alt+S; the label shows the access key underlined
    m_suchen->setText(suchText);
    lay->addWidget(m_suchen);
    m_liste = new QTableWidget(this);
    m_liste->setObjectName(QStringLiteral("lstRecords"));
    m_liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_liste->setSelectionMode(QAbstractItemView::SingleSelection);
    m_liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_liste->verticalHeader()->hide();
    lay->addWidget(m_liste);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(Common().RtmText(0));
    buttons->button(QDialogButtonBox::Cancel)->setText(Common().RtmText(1));
    lay->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_liste, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    // Connected only after setText above, so the initial search text does not start Fuellen before
    // m_spalten and the columns exist; the constructor calls it once itself at the end.
    connect(m_suchen, &QLineEdit::textChanged, this, QtEdge::Slot("frmChooseRecord", "Fuellen", [this] { Fuellen(); }));

    // Columns: the fields shown on the mask, without memo, chain and reserve fields.
    const clsControlPtr m = m_db->Maske();
    QStringList titles;
    // Fields count from 1, and at most six become columns. m_spalten keeps the field number for
    // each column: if field 2 is skipped, columns 0 and 1 stand for fields 1 and 3.
    for (long i = 1; i <= m->Count() && m_spalten.size() < 6; ++i) {
        const TLIOPtr io = m->Item(i);
        if (io->Typ == 254 || io->Typ == 255 || io->IstMemo() || io->IstKette() || io->Laenge <= 0) continue;
        m_spalten << i;
        titles << Common().StripAccel(io->Caption).trimmed();
    }
    // The column count comes first, because header labels are only applied to columns that exist.
    m_liste->setColumnCount(static_cast<int>(m_spalten.size()));
    m_liste->setHorizontalHeaderLabels(titles);
    resize(640, 420);
    Fuellen();
}

void frmChooseRecord::Fuellen() {
    DbStorage& s = m_db->Storage();
    const int ix = static_cast<int>(m_db->Index());
    const QString text = m_suchen->text();
    std::vector<long> nrs;
    // A leading # searches index 0 whatever the current index is: "#17" looks up "17" there.
    if (text.startsWith(u'#')) nrs = s.Page(0, text.mid(1), Seitengroesse);
    else nrs = s.Page(ix, ix == 0 ? QString::number(text.trimmed().toLong()) : text, Seitengroesse);
    m_liste->setRowCount(0);
    for (long nr : nrs) {
        clsTLRecordPtr r = m_db->Record(nr);
        if (!r) continue;
        // The record's key is rebuilt from up to three index parts, with parts and typs kept in
        // step. Only as many leading characters as the filter key has are compared, so a
        // three-character filter key tests the first three.
        if (!m_filter.isEmpty() && ix > 0) {
            QStringList parts;
            std::vector<long> typs;
            for (long p = 1; p <= 3; ++p)
                if (long f = m_db->Maske()->IndexDef(ix, p)) {
                    parts << r->Feld(f);
                    typs.push_back(IndexKey::Art(m_db->Maske()->Item(f)->Typ, m_db->Maske()->Item(f)->Flags));
                }
            const QString key = IndexKey::Build(parts, typs);
            const QString flt = IndexKey::Search(m_filter, typs);
            if (GermanCollation::Compare(key.left(flt.size()), flt) != 0) continue;
        }
        const int row = m_liste->rowCount();
        m_liste->insertRow(row);
        for (int c = 0; c < m_spalten.size(); ++c) {
            // In the field's display form, as the mask shows it.
            const TLIOPtr io = m_db->Maske()->Item(m_spalten[c]);
            const QString wert = r->Feld(m_spalten[c]);
            auto* item = new QTableWidgetItem(io ? Feldform::VonFeld(*io).Anzeige(wert) : wert);
            if (c == 0) item->setData(Qt::UserRole, qlonglong(nr));
            m_liste->setItem(row, c, item);
        }
        // Without any usable field the record number itself is shown, so that the row still has an
        // item in column 0 for Auswahl to read.
        if (m_spalten.isEmpty()) {
            m_liste->setColumnCount(1);
            auto* item = new QTableWidgetItem(QString::number(nr));
            item->setData(Qt::UserRole, qlonglong(nr));
            m_liste->setItem(row, 0, item);
        }
    }
    // Makes the first row current, so OK answers the nearest match without a click.
    if (m_liste->rowCount() > 0) m_liste->selectRow(0);
}

// Goes by the current row and not by the dialog's result: after Cancel it still answers a record,
// so the caller has to check how the dialog ended.
clsTLRecordPtr frmChooseRecord::Auswahl() const {
    const int row = m_liste->currentRow();
    if (row < 0) return nullptr;
    const QTableWidgetItem* item = m_liste->item(row, 0);
    if (!item) return nullptr;
    return m_db->Record(static_cast<long>(item->data(Qt::UserRole).toLongLong()));
}
