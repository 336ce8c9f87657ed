#include "platform/widgets/frmChooseRecord.h"

#include "platform/base/QtEdge.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/Feldform.h"
#include "platform/storage/GermanCollation.h"
#include "platform/storage/IndexKey.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/AenderungsWache.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/base/ScopeGuard.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

frmChooseRecord::frmChooseRecord(clsTLDBPtr db, const QString& caption, const QString& suchText,
                                 const QString& filter, long index, QWidget* parent)
    : QDialog(parent), m_db(std::move(db)), m_filter(filter) {
    m_index = index >= 0 && index <= m_db->Maske()->IndexAnzahl() ? index : m_db->Index();
    setObjectName(QStringLiteral("frmChooseRecord"));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Datensatz auswählen") : caption);
    auto* lay = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("&Suchen:"), this);
    lay->addWidget(label);
    m_suchen = new QLineEdit(this);
    m_suchen->setObjectName(QStringLiteral("txtSuchen"));
    label->setBuddy(m_suchen);  // Alt+S; the label shows the access key underlined
    m_suchen->setText(suchText);
    // Selected: the first key typed replaces the name the chooser opened with.
    m_suchen->selectAll();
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
    connect(m_suchen, &QLineEdit::textChanged, this, QtEdge::Slot("frmChooseRecord", "Fuellen", [this] { Fuellen(false); }));
    // Another row chosen: a record found gone before is no longer the choice.
    connect(m_liste, &QTableWidget::currentCellChanged, this, QtEdge::Slot("frmChooseRecord", "currentCellChanged", [this](int row) {
        if (!m_fuellt && row >= 0) m_weg.clear();
    }));
    // Saves, new records and purges of this program, other programs and other workstations.
    connect(new AenderungsWache(m_db, this), &AenderungsWache::Geaendert, this,
            QtEdge::Slot("frmChooseRecord", "Geaendert", [this] { Fuellen(true); }));

    // Columns: the fields shown on the mask, without memo, chain and reserve fields.
    const clsControlPtr m = m_db->Maske();
    QStringList titles;
    for (long i = 1; i <= m->Count() && m_spalten.size() < 6; ++i) {
        const TLIOPtr io = m->Item(i);
        if (io->Typ == 254 || io->Typ == 255 || io->IstMemo() || io->IstKette() || io->Laenge <= 0) continue;
        m_spalten << i;
        titles << Common().StripAccel(io->Caption).trimmed();
    }
    m_liste->setColumnCount(static_cast<int>(m_spalten.size()));
    m_liste->setHorizontalHeaderLabels(titles);
    resize(640, 420);
    Fuellen(false);
    // Each column as wide as its header and the texts of the first page, never cut.
    m_liste->resizeColumnsToContents();
}

namespace {

QString WegMeldung(const QString& name) {
    const QString genannt = name.trimmed().isEmpty() ? QString() : QStringLiteral(" („%1“)").arg(name.trimmed());
    return QStringLiteral("Der gewählte Datensatz%1 ist inzwischen in einem anderen Fenster, einem anderen Programm oder an "
                          "einem anderen Arbeitsplatz entfernt worden und kann nicht mehr gewählt werden.")
        .arg(genannt);
}

}  // namespace

long frmChooseRecord::NrIn(int r) const {
    const QTableWidgetItem* item = m_liste->item(r, 0);
    return item ? static_cast<long>(item->data(Qt::UserRole).toLongLong()) : 0;
}

long long frmChooseRecord::VersionIn(int r) const {
    const QTableWidgetItem* item = m_liste->item(r, 0);
    return item ? item->data(Qt::UserRole + 1).toLongLong() : -1;
}

int frmChooseRecord::ZeileVon(long nr, long long version, bool umnummeriert) const {
    for (int r = 0; r < m_liste->rowCount(); ++r)
        if (umnummeriert ? VersionIn(r) == version : NrIn(r) == nr) return r;
    return -1;
}

void frmChooseRecord::Fuellen(bool behalten) {
    // What a refresh keeps: the chosen record and the record at the top of the screen.
    long altNr = 0, obenNr = 0;
    long long altVersion = -1, obenVersion = -1;
    QString altName;
    const int altScroll = m_liste->verticalScrollBar()->value();
    if (behalten) {
        if (const int r = m_liste->currentRow(); r >= 0 && m_liste->item(r, 0)) {
            altNr = NrIn(r);
            altVersion = VersionIn(r);
            altName = m_liste->item(r, 0)->text();
        }
        if (const int r = m_liste->rowAt(0); r >= 0) {
            obenNr = NrIn(r);
            obenVersion = VersionIn(r);
        }
    }

    DbStorage& s = m_db->Storage();
    const int ix = static_cast<int>(m_index);
    const QString text = m_suchen->text();
    std::vector<long> nrs;
    if (text.startsWith(u'#')) nrs = s.Seite(0, text.mid(1), Seitengroesse);
    else nrs = s.Seite(ix, ix == 0 ? QString::number(text.trimmed().toLong()) : text, Seitengroesse);
    // The page's records in one read.
    std::vector<DbRow> rows;
    if (!nrs.empty()) s.MehrereLaden(nrs.data(), nrs.size(), rows);
    // Read after the page: a session taken anew while reading has read it again.
    const long long generation = s.Generation();
    const bool umnummeriert = m_generation >= 0 && generation != m_generation;
    m_generation = generation;

    m_fuellt = true;
    const ScopeGuard ende([this] { m_fuellt = false; });
    m_liste->setUpdatesEnabled(false);
    m_liste->setRowCount(0);
    for (const DbRow& row : rows) {
        // Removed between the page and its read.
        if (row.Nr == 0) continue;
        if (!m_filter.isEmpty() && ix > 0) {
            QStringList parts;
            std::vector<long> typs;
            for (long p = 1; p <= 3; ++p)
                if (long f = m_db->Maske()->IndexDef(ix, p)) {
                    parts << row.Feld(static_cast<int>(f));
                    typs.push_back(IndexKey::Art(m_db->Maske()->Item(f)->Typ, m_db->Maske()->Item(f)->Flags));
                }
            const QString key = IndexKey::Build(parts, typs);
            const QString flt = IndexKey::Search(m_filter, typs);
            if (GermanCollation::Compare(key.left(flt.size()), flt) != 0) continue;
        }
        const int r = m_liste->rowCount();
        m_liste->insertRow(r);
        for (int c = 0; c < m_spalten.size(); ++c) {
            // In the field's display form, as the mask shows it.
            const TLIOPtr io = m_db->Maske()->Item(m_spalten[c]);
            const QString wert = row.Feld(static_cast<int>(m_spalten[c]));
            m_liste->setItem(r, c, new QTableWidgetItem(io ? Feldform::VonFeld(*io).Anzeige(wert) : wert));
        }
        if (m_spalten.isEmpty()) {
            m_liste->setColumnCount(1);
            m_liste->setItem(r, 0, new QTableWidgetItem(QString::number(row.Nr)));
        }
        m_liste->item(r, 0)->setData(Qt::UserRole, qlonglong(row.Nr));
        m_liste->item(r, 0)->setData(Qt::UserRole + 1, row.Version);
    }
    m_liste->setUpdatesEnabled(true);

    if (!behalten) {
        m_weg.clear();
        if (m_liste->rowCount() > 0) m_liste->selectRow(0);
        return;
    }
    if (altNr > 0) {
        if (const int r = ZeileVon(altNr, altVersion, umnummeriert); r >= 0) {
            m_liste->selectRow(r);
            m_weg.clear();
        } else {
            m_liste->setCurrentItem(nullptr);
            m_liste->clearSelection();
            // Gone, unless it only left the page (its key changed) while the numbers stayed.
            DbRow noch;
            m_weg = !umnummeriert && s.Laden(altNr, noch) ? QString() : altName;
        }
    }
    // Laid out now, so that the scroll bar spans the new rows before it is put back.
    m_liste->doItemsLayout();
    const int oben = obenNr > 0 ? ZeileVon(obenNr, obenVersion, umnummeriert) : -1;
    m_liste->verticalScrollBar()->setValue(oben >= 0 ? oben : altScroll);
}

void frmChooseRecord::done(int r) {
    QtEdge::Call("frmChooseRecord", "done", [this, r] {
        if (r == QDialog::Accepted) Waehlen();
        else QDialog::done(r);
    });
}

void frmChooseRecord::Waehlen() {
    const int row = m_liste->currentRow();
    if (row < 0 || !m_liste->item(row, 0)) {
        if (!m_weg.isEmpty()) {
            Common().MsgBox(WegMeldung(m_weg), MB::Exclamation, windowTitle());
            return;
        }
        m_auswahl = nullptr;
        QDialog::done(QDialog::Accepted);
        return;
    }
    const long nr = NrIn(row);
    const QString name = m_liste->item(row, 0)->text();
    DbStorage& s = m_db->Storage();
    DbRow gespeichert;
    const bool da = s.Laden(nr, gespeichert);
    if (s.Generation() != m_generation) {
        // A purge or reorganisation elsewhere has moved the numbers since the list was read:
        // the number may name another record now. The list is read anew, the record found by
        // its version, and the user confirms again.
        Fuellen(true);
        if (m_liste->currentRow() >= 0)
            Common().MsgBox(QStringLiteral("Die Datensätze sind inzwischen in einem anderen Fenster, einem anderen Programm oder "
                                           "an einem anderen Arbeitsplatz neu nummeriert worden (gelöschte Datensätze wurden "
                                           "entfernt oder die Datenbank reorganisiert). Die Liste zeigt jetzt, was gespeichert "
                                           "ist; bitte bestätigen Sie Ihre Wahl noch einmal."),
                            MB::Exclamation, windowTitle());
        else
            Common().MsgBox(WegMeldung(name), MB::Exclamation, windowTitle());
        return;
    }
    if (!da) {
        Fuellen(true);
        Common().MsgBox(WegMeldung(name), MB::Exclamation, windowTitle());
        return;
    }
    // The record as it is stored now (a save elsewhere leaves it the same record).
    m_auswahl = std::make_shared<clsTLRecord>(m_db, std::move(gespeichert));
    QDialog::done(QDialog::Accepted);
}
