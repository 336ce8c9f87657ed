/*
 * Shows an address as a column of captioned entry fields and turns those fields back into an
 * address value. Addresses come in through SetAdresse, directly or from a database record by way
 * of SetRecord and Suchen. It keeps a copy of the address and a snapshot of the texts the lines
 * then show; Adresse compares the name lines with that snapshot to decide whether the copy's
 * further data still applies. Settings for visibility, locking, caption width and database are
 * stored first and carried to the child widgets by Relayout.
 */
#include "platform/widgets/controls/tlAdresse.h"

#include "platform/base/QtEdge.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsPLZ.h"
#include "platform/widgets/controls/TLText.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// One caption for each line, in the order of the line enum: the constructor picks them by line
// number, so a new line needs its caption at the same place.
constexpr const char* kCaptions[] = {"Name &1:", "Name &2:", "Z&usatz:", "&Straße:", "&PLZ/Ort:", "&AZ:"};
}  // namespace

tlAdresse::tlAdresse(QWidget* parent) : QWidget(parent), m_search(new QPushButton(QStringLiteral("…"), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (int i = 0; i < LineCount; ++i) {
        m_lines[i] = new TLText(this);
        m_lines[i]->SetCaption(QString::fromUtf8(kCaptions[i]));
        m_lines[i]->SetMaxLength(i == AZLine ? 30 : 60);
        if (i == Name1Line) {
            // The search button stands beside the first line, not over the end of its entry.
            auto* first = new QHBoxLayout;
            first->setContentsMargins(0, 0, 0, 0);
            first->setSpacing(0);
            first->addWidget(m_lines[i]);
            first->addWidget(m_search);
            layout->addLayout(first);
        } else {
            layout->addWidget(m_lines[i]);
        }
        // While SetAdresse fills the lines, m_filling holds back their single signals; it raises
        // Changed once itself when all lines are set.
        connect(m_lines[i], &TLText::Change, this, [this] {
            if (!m_filling) Q_EMIT Changed();
        });
    }
    m_search->setObjectName(QStringLiteral("cmdAdresseSuchen"));
    m_search->setToolTip(QStringLiteral("Adresse aus der Datenbank wählen (F3)"));
    // A click leaves the keyboard focus where it was, so the search button does not take it from
    // the line being typed in.
    m_search->setFocusPolicy(Qt::NoFocus);
    connect(m_search, &QPushButton::clicked, this, QtEdge::Slot("tlAdresse", "Suchen", [this] { Suchen(); }));
    connect(Line(Name1Line), &TLText::FKey, this, [this](int n) {
        if (n == 3 && DatenbankAktiv()) Suchen();
    });
    // The lookup gets the text before the first blank and the street: "12345 Ort" is looked up as
    // "12345". Without a hit the line stays as typed.
    connect(Line(OrtLine), &TLText::FKey, this, [this](int n) {
        if (n != 3) return;
        QString code, ort, extra;
        if (PLZ().FindPLZ(Line(OrtLine)->Text().section(QLatin1Char(' '), 0, 0), Line(StrasseLine)->Text(), code, ort, extra))
            Line(OrtLine)->SetText(code + QLatin1Char(' ') + ort);
    });
    setFocusProxy(Line(Name1Line));
    Relayout();
}

// Brings the child widgets in line with the stored settings. It can be run repeatedly, and every
// setter that changes one of these settings has to call it.
void tlAdresse::Relayout() {
    Line(ZusatzLine)->setVisible(m_mitZusatz);
    Line(AZLine)->setVisible(m_mitAZ);
    m_search->setVisible(DatenbankAktiv());
    for (TLText* t : m_lines) {
        t->SetTitleWidth(m_titleWidth);
        t->SetLocked(!m_eingabe);
    }
    // The button is made a square as high as the entry part wants to be.
    const int side = Line(Name1Line)->Entry()->sizeHint().height();
    m_search->setFixedSize(side, side);
}

QStringList tlAdresse::Texts() const {
    QStringList t;
    for (const TLText* l : m_lines) t << l->Text();
    return t;
}

std::shared_ptr<::Adresse> tlAdresse::Adresse() const {
    // Data the lines do not show belongs to the address handed in and goes with it once the
    // user typed another addressee into the name lines: a letter must not reach the previous
    // addressee's fax. A Zusatz, a street or a town corrected is the same addressee.
    const QStringList shown = Texts();
    // Without a handed address this is false, and the result starts from an empty one.
    const bool handed = m_source && shown.value(Name1Line) == m_shownAtSet.value(Name1Line) &&
                        shown.value(Name2Line) == m_shownAtSet.value(Name2Line);
    // The result is a new object in either case, so a caller may change it without touching
    // m_source.
    auto a = handed ? std::make_shared<::Adresse>(*m_source) : std::make_shared<::Adresse>();
    a->NAME1 = Name1();
    a->NAME2 = Name2();
    a->STRASSE = Strasse();
    a->PLZORT = PlzOrt();
    // A hidden line keeps the value it was handed: the user saw and typed none other.
    a->ZUSATZ = m_mitZusatz ? Line(ZusatzLine)->Text() : (m_source ? m_source->ZUSATZ : QString());
    a->AZ = m_mitAZ ? Line(AZLine)->Text() : (m_source ? m_source->AZ : QString());
    return a;
}

void tlAdresse::SetAdresse(const std::shared_ptr<::Adresse>& a) {
    m_filling = true;
    const ::Adresse empty;
    const ::Adresse& src = a ? *a : empty;
    // A copy again: later changes the caller makes to its own object do not reach the control.
    // Null leaves no source at all.
    m_source = a ? std::make_shared<::Adresse>(*a) : nullptr;
    Line(Name1Line)->SetText(src.NAME1);
    Line(Name2Line)->SetText(src.NAME2);
    Line(ZusatzLine)->SetText(src.ZUSATZ);
    Line(StrasseLine)->SetText(src.STRASSE);
    Line(OrtLine)->SetText(src.PLZORT);
    Line(AZLine)->SetText(src.AZ);
    // As the lines show it (a line may shorten a text to its length).
    m_shownAtSet = Texts();
    m_filling = false;
    // Raised only after the snapshot is taken and m_filling is cleared, so a handler that calls
    // Adresse gets the new address complete.
    Q_EMIT Changed();
}

// A null record shows an empty address, just as one without fields bound to ADRESSE would.
void tlAdresse::SetRecord(const clsTLRecordPtr& record) {
    auto a = std::make_shared<::Adresse>();
    if (record) record->ObjektFuellen(QStringLiteral("ADRESSE"), *a);
    SetAdresse(a);
}

void tlAdresse::SetDatenBank(const clsTLDBPtr& db) {
    m_db = db;
    Relayout();
}

void tlAdresse::SetDatenbankAktiv(bool on) {
    m_dbMode = on;
    Relayout();
}

bool tlAdresse::Suchen() {
    if (!DatenbankAktiv()) return false;
    clsTLRecordPtr rec = Common().ChooseRecord(m_db, QStringLiteral("Adresse wählen"), Name1(), QString(), NamenIndex());
    // No record chosen: the lines keep what they show.
    if (!rec) return false;
    SetRecord(rec);
    return true;
}

// Fields and indexes count from 1. A NAME1 field without an index of its own does not end the
// search; a later one may have it. 0 means that there is no mask or no index.
long tlAdresse::NamenIndex() const {
    // The index whose key is the field shown as the first name line; else the first index.
    const clsControlPtr m = m_db ? m_db->Maske() : nullptr;
    if (!m) return 0;
    for (long f = 1; f <= m->Count(); ++f) {
        const TLIOPtr io = m->Item(f);
        if (io->ObjektName().compare(QStringLiteral("ADRESSE"), Qt::CaseInsensitive) == 0 &&
            io->ObjektEigenschaft().compare(QStringLiteral("NAME1"), Qt::CaseInsensitive) == 0)
            if (const long ix = m->IndexVonFeld(f); ix > 0) return ix;
    }
    return m->IndexAnzahl() > 0 ? 1 : 0;
}

QString tlAdresse::Name1() const { return Line(Name1Line)->Text(); }
QString tlAdresse::Name2() const { return Line(Name2Line)->Text(); }
QString tlAdresse::Strasse() const { return Line(StrasseLine)->Text(); }
QString tlAdresse::PlzOrt() const { return Line(OrtLine)->Text(); }

void tlAdresse::SetMitAZ(bool on) {
    m_mitAZ = on;
    Relayout();
}

void tlAdresse::SetMitZusatz(bool on) {
    m_mitZusatz = on;
    Relayout();
}

void tlAdresse::SetAutoSelect(bool on) {
    m_autoSelect = on;
    for (TLText* t : m_lines) t->SetAutoSelect(on);
}

void tlAdresse::SetEingabe(bool on) {
    m_eingabe = on;
    Relayout();
}

void tlAdresse::Bereit(int mode) {
    if (mode != 0) return;
    // Null also drops the address handed in before, so its fax or e-mail cannot go along with the
    // next addressee.
    SetAdresse(nullptr);
    Line(Name1Line)->SetFocus();
}

void tlAdresse::resizeEvent(QResizeEvent* event) {
    QtEdge::Call("tlAdresse", "resizeEvent", [&] {
        QWidget::resizeEvent(event);
        Relayout();
    });
}

void tlAdresse::SetTitleWidth(int twips) {
    m_titleWidth = twips < 0 ? 0 : twips;
    Relayout();
}
