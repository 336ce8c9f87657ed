/*
 * Puts a block of print questions into consecutive elements of one wizard page and copies the
 * answers back into the public members. Init sets the position and connects the four wizard
 * events. Assi_AssInitialize gives each question that is asked an offset, Assi_LoadPage describes
 * the elements at these offsets, and Assi_SaveResults reads the results from the same places. The
 * Ask settings must therefore not change between these events, or the handlers would address the
 * wrong elements.
 */
#include "letter/clsPrinterHelper.h"

#include "platform/widgets/clsCommon.h"
#include "wizard/frmTLAssistent.h"

#include <cmath>

frmTLAssistent* clsPrinterHelper::Assi() const { return m_assi.data(); }

void clsPrinterHelper::SetAssi(frmTLAssistent* assi) {
    // Setting the same wizard again changes nothing, so no event gets connected twice. Null
    // detaches the part from its wizard.
    if (assi == m_assi) return;
    for (const QMetaObject::Connection& c : m_connections) disconnect(c);
    m_connections.clear();
    m_assi = assi;
    if (!assi) return;
    // The handlers answer through reference parameters such as Titel and Cancel, so they have to
    // run before the signal returns to the wizard.
    m_connections << connect(assi, &frmTLAssistent::AssInitialize, this, &clsPrinterHelper::Assi_AssInitialize,
                             Qt::DirectConnection)
                  << connect(assi, &frmTLAssistent::LoadPage, this, &clsPrinterHelper::Assi_LoadPage,
                             Qt::DirectConnection)
                  << connect(assi, &frmTLAssistent::AssValidate, this, &clsPrinterHelper::Assi_AssValidate,
                             Qt::DirectConnection)
                  << connect(assi, &frmTLAssistent::SaveResults, this, &clsPrinterHelper::Assi_SaveResults,
                             Qt::DirectConnection);
}

void clsPrinterHelper::Init(frmTLAssistent* ThisAssi, long Page, long Element, bool DoUseColor, bool DoAskDuplex) {
    SetAssi(ThisAssi);
    // Zero or a negative number keeps the page or element set before.
    if (Page > 0) UsePage = Page;
    if (Element > 0) UseElement = Element;
    UseColor = DoUseColor;
    AskDuplex = DoAskDuplex;
}

void clsPrinterHelper::Assi_AssInitialize() {
    m_elemente = 0;
    if (AskPreview) {
        m_posVorschau = 0;
        m_elemente = 1;
    }
    // The printer is always asked, so it has no condition. With preview, copies and duplex the
    // offsets are 0, 1, 2 and 3 and m_elemente ends at 4; without preview the printer moves to 0.
    m_posDrucker = m_elemente++;
    if (AskAnzahl) m_posAnzahl = m_elemente++;
    if (AskDuplex) m_posDuplex = m_elemente++;
}

void clsPrinterHelper::Assi_LoadPage(long Page, QString& Titel, QString& Hilfe) {
    if (Page != UsePage || !m_assi) return;
    frmTLAssistent& a = *m_assi;
    // Elements count from UseElement: four of them from element 3 on end at 3 + 4 - 1 = 6. The
    // count is only raised, so that further elements of the owner remain.
    if (a.Elemente() < m_elemente + UseElement - 1) a.SetElemente(m_elemente + UseElement - 1);
    if (Titel.isEmpty()) Titel = QStringLiteral("Druckangaben");
    if (Hilfe.isEmpty()) Hilfe = QStringLiteral("Machen Sie hier die notwendigen Angaben zum Drucken");

    if (AskPreview) {
        clsAssiElement* e = a.Data(UseElement + m_posVorschau);
        e->Typ = atOptionGroup;
        e->Caption = QStringLiteral(
            "&Sofort auf den Drucker@Es wird sofort auf dem Drucker gedruckt|&Druckvorschau mit Druckerausgabe@Das "
            "Ergebnis wird am Bildschirm angezeigt und kann von dort gedruckt werden");
        if (UseColor) e->Extras = QStringLiteral("@8/Backcolor:") + QString::number(65535) + QStringLiteral(" /Fontsize:+20%");
        e->Result = Vorschau ? QStringLiteral("2") : QStringLiteral("1");
    }
    {
        clsAssiElement* e = a.Data(UseElement + m_posDrucker);
        e->Typ = atPrinter;
        e->Hilfe = QStringLiteral("Wählen Sie den Drucker und den Papiereinzug aus");
        e->Height = 1500;
    }
    if (AskAnzahl) {
        clsAssiElement* e = a.Data(UseElement + m_posAnzahl);
        e->Typ = atEdit;
        e->Caption = QStringLiteral("&Anzahl der Ausdrucke");
        e->Hilfe = QStringLiteral("\rBitte wählen Sie, wie oft gedruckt werden soll.");
        e->EditTyp = 4;
        e->Min = 1;
        // The field takes as many digits as the maximum has: 9 allows one, 12 allows two. With
        // MaxAnzahl 0 neither limit is set.
        if (MaxAnzahl > 0) {
            e->Max = MaxAnzahl;
            e->MaxLength = QString::number(MaxAnzahl).size();
        }
        // AnzahlDrucke starts at 0, so the first run proposes one copy.
        if (AnzahlDrucke < e->Min) AnzahlDrucke = e->Min;
        e->Result = QString::number(AnzahlDrucke);
    }
    if (AskDuplex) {
        clsAssiElement* e = a.Data(UseElement + m_posDuplex);
        e->Typ = atCheckBox;
        e->Caption = QStringLiteral("&Duplexdruck");
        e->Result = Duplex ? QStringLiteral("-1") : QStringLiteral("0");
    }
}

void clsPrinterHelper::Assi_AssValidate(long, bool& Cancel, QString&, long& ErrObjNr) {
    // Only ever sets Cancel: a refusal of the owner stands whichever answer runs last.
    if (ErrObjNr > 0) Cancel = true;
}

void clsPrinterHelper::Assi_SaveResults(long Page) {
    if (Page != UsePage || !m_assi) return;
    frmTLAssistent& a = *m_assi;
    if (AskPreview) {
        const long n = std::lround(Common().TextToDouble(a.Data(UseElement + m_posVorschau)->Result));
        // As options, 2 is the preview and 1 prints at once. With PreviewAsOptions off, every
        // non-zero result means preview.
        Vorschau = PreviewAsOptions ? n == 2 : n != 0;
    }
    if (AskAnzahl) AnzahlDrucke = static_cast<long>(Common().TextToDouble(a.Data(UseElement + m_posAnzahl)->Result));
    clsAssiElement* p = a.Data(UseElement + m_posDrucker);
    DeviceName = p->Result;
    PapierEinzug = static_cast<long>(Common().TextToDouble(p->Result2));
    if (AskDuplex) {
        const long n = std::lround(Common().TextToDouble(a.Data(UseElement + m_posDuplex)->Result));
        Duplex = DuplexAsOptions ? n == 2 : n != 0;
    }
}
