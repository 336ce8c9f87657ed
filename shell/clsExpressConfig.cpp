/*
 * Runs a two-page wizard that settles what a button does and how it is labelled. Go stores the
 * starting values, connects the wizard's signals and shows it; after that the wizard drives the
 * code through the Assi_ handlers. They share the member fields: loading page 1 fills m_listIDs,
 * saving page 1 turns the chosen row into m_progID and m_chosen, and page 2 takes its proposals
 * from them. Assi_Ready hands the collected values to the owner and Assi_AssTerminate reports the
 * end of the run.
 */
#include "shell/clsExpressConfig.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "platform/base/ArgDict.h"
#include "platform/base/NumberText.h"
#include "platform/base/ProgItem.h"
#include "platform/base/clsEnvironment.h"
#include "shell/clsMainCode.h"
#include "shell/frmMain.h"
#include "wizard/frmTLAssistent.h"

#include <algorithm>

namespace {
const QString kModule = QStringLiteral("clsExpressConfig");
}  // namespace

clsExpressConfig::clsExpressConfig(QObject* parent) : QObject(parent) {}

clsExpressConfig::~clsExpressConfig() {
    if (m_assi) {
        // The owner goes: the window closes without reporting to anyone.
        disconnect(m_assi, nullptr, this, nullptr);
        if (m_assi->IsLoaded()) {
            bool cancel = false;
            m_assi->Form_QueryUnload(cancel, frmTLAssistent::UnloadMainForm);
        }
        m_assi->deleteLater();
    }
}

void clsExpressConfig::SetTooltipLength(long n) {
    if (n > 0) m_tooltipLength = n;
}

// The typ argument becomes m_progID, so a run that does not save another choice on page 1 reports
// the same function back.
void clsExpressConfig::Go(const QString& dialogCaption, const QString& caption, const QString& tooltip, long height,
                          long typ, const ArgDictPtr&, bool showAll, QObject* owner) {
    m_dialogCaption = dialogCaption;
    m_caption = caption;
    m_tooltip = tooltip;
    m_height = height;
    m_progID = typ;
    m_showAll = showAll;
    m_owner = owner;
    // The wizard gets no parent here, so this object's destructor has to release it. m_assi is a
    // QPointer and turns null if the window is destroyed earlier.
    auto* w = new frmTLAssistent;
    w->setObjectName(QStringLiteral("frmTLAssistent"));
    m_assi = w;
    // The signals are connected before Show, so one raised while the window opens still finds its
    // handler.
    connect(w, &frmTLAssistent::AssInitialize, this, &clsExpressConfig::Assi_AssInitialize);
    connect(w, &frmTLAssistent::LoadPage, this, &clsExpressConfig::Assi_LoadPage);
    connect(w, &frmTLAssistent::AssValidate, this, &clsExpressConfig::Assi_AssValidate);
    connect(w, &frmTLAssistent::SaveResults, this, &clsExpressConfig::Assi_SaveResults);
    connect(w, &frmTLAssistent::Ready, this, &clsExpressConfig::Assi_Ready);
    connect(w, &frmTLAssistent::AssTerminate, this, &clsExpressConfig::Assi_AssTerminate);
    w->Show();
}

// Unlike in the destructor the connections stay, so the wizard's terminate signal still reaches
// the owner.
void clsExpressConfig::Close() {
    if (m_assi && m_assi->IsLoaded()) {
        bool cancel = false;
        m_assi->Form_QueryUnload(cancel, frmTLAssistent::UnloadMainForm);
    }
}

// Null when there is no shell host or its main window is not a frmMain. Callers have to test for
// it; page 1 then simply shows an empty list.
std::map<long, ProgItemPtr>* clsExpressConfig::ProgItems() const {
    IShellHost* host = TLStart::ShellHost();
    auto* main = host ? qobject_cast<frmMain*>(host->MainWindow()) : nullptr;
    return main ? main->Code().ProgItems() : nullptr;
}

// Builds the text of each row from caption and tooltip. With "&" as the accelerator character,
// caption "&Neu" and tooltip "Auftrag" give "Neu (Auftrag)"; an item without a caption and with ID
// 17 gives "Funktion 17". Items with equal texts keep the map's key order, because the sort is
// stable.
std::vector<clsExpressConfig::Entry> clsExpressConfig::ListEntries(const std::map<long, ProgItemPtr>& items,
                                                                   bool showAll) {
    std::vector<Entry> out;
    out.reserve(items.size());
    for (const auto& [id, item] : items) {
        if (!item || !(item->ConfigType == 2 || showAll)) continue;
        QString text = item->ProgCaption;
        // Only the first accelerator character is taken out; a further one stays in the text.
        const qsizetype amp = text.indexOf(Env().AccelChar());
        if (amp >= 0) text.remove(amp, 1);
        if (item->ProgCaption.isEmpty()) text = QStringLiteral("Funktion ") + QString::number(item->ProgID);
        if (!item->ProgTooltip.isEmpty()) text += QStringLiteral(" (") + item->ProgTooltip + QLatin1Char(')');
        out.push_back({text, item->ProgID});
    }
    // QString's ordering compares UTF-16 code units: "Z" before "a", "z" before "Ä".
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.text < b.text; });
    return out;
}

void clsExpressConfig::Assi_AssInitialize() {
    if (!m_assi) return;
    m_assi->SetOwner(this);
    // Assi_LoadPage compares its page with this count to recognise the description page, so the
    // count and the step titles have to agree.
    m_assi->SetAnzahlSchritte(2);
    m_assi->SetFormCaption(m_dialogCaption);
    m_assi->SetFormHelpContextID(91111);
    m_assi->SetSchritt(1, QStringLiteral("Aktion wählen"));
    m_assi->SetSchritt(2, QStringLiteral("Beschreibung"));
}

// Fills the page about to be shown. Each step tests the page itself, and its return leaves only
// that step, so the next one still runs.
void clsExpressConfig::Assi_LoadPage(long page, QString& titel, QString& hilfe) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[clsExpressConfig] Private Sub Assi_LoadPage(ByVal Page As Long, Titel As String, Hilfe As String)"),
        {{QStringLiteral("Page"), page}, {QStringLiteral("Titel"), titel}, {QStringLiteral("Hilfe"), hilfe}});
    frmTLAssistent* w = m_assi;
    if (!w) return;
    QStringList texts;
    Procedure(kModule, QStringLiteral("Assi_LoadPage")).Run({
        {50000, [&] {
             if (page != 1) return;
             titel = QStringLiteral("Aktion auswählen");
             hilfe = QStringLiteral("Wählen Sie aus, welche Aktion der Expressbutton auslösen soll");
             // The page can be loaded more than once, so the IDs start afresh. Row n of the list
             // box belongs to m_listIDs[n - 1]; texts and IDs must be appended together.
             m_listIDs.clear();
             if (const auto* items = ProgItems())
                 for (const Entry& e : ListEntries(*items, m_showAll)) {
                     texts << e.text;
                     m_listIDs.push_back(e.progID);
                 }
             w->SetElemente(1);
             clsAssiElement* list = w->Data(1);
             list->Typ = atListBox;
             list->Hilfe = QStringLiteral("Was möchten Sie machen, wenn Sie auf diesen Expressbutton klicken?");
             list->Items = texts;
             // Preselects the current function by its row, counted from 1: with IDs 12, 40, 7 and
             // m_progID 40 the result is "2". An ID that is not listed leaves the element's result
             // alone.
             const auto at = std::find(m_listIDs.begin(), m_listIDs.end(), m_progID);
             if (at != m_listIDs.end()) list->Result = QString::number(at - m_listIDs.begin() + 1);
             list->Width = -1;
             list->Height = -1;
         }},
        {50010, [&] {
             if (page != w->AnzahlSchritte()) return;
             titel = QStringLiteral("Funktion beschreiben");
             hilfe = QStringLiteral("Geben Sie die Beschriftung und den Hilfetext für die Expressfunktion ein");
             // Without a tooltip the button takes the chosen function's texts as proposals.
             const bool own = !m_tooltip.isEmpty() || !m_chosen;
             // The size element exists only for m_height >= 0. Assi_SaveResults reads element 3
             // under the same condition, so both tests must change together.
             w->SetElemente(m_height >= 0 ? 3 : 2);
             clsAssiElement* caption = w->Data(1);
             caption->Typ = atEdit;
             caption->Hilfe = QStringLiteral("\rGeben Sie hier eine Bezeichnung für den Expressbutton an");
             caption->Caption = QStringLiteral("&Bezeichnung:");
             caption->MaxLength = m_tooltipLength;
             caption->AutoSelect = true;
             // When own is false m_chosen is set, so the second branch has an item to read.
             // Caption and tooltip switch together: an empty tooltip replaces even a caption the
             // button already has with the function's.
             caption->Result = own ? m_caption : m_chosen->ProgCaption;
             clsAssiElement* tooltip = w->Data(2);
             tooltip->Typ = atEdit;
             tooltip->Hilfe = QStringLiteral("\rGeben Sie hier weiterführende Informationen für die Aktion an");
             tooltip->Caption = QStringLiteral("&Hinweistext");
             tooltip->MaxLength = m_tooltipLength;
             tooltip->AutoSelect = true;
             tooltip->Result = own ? m_tooltip : m_chosen->ProgTooltip;
             if (m_height >= 0) {
                 clsAssiElement* size = w->Data(3);
                 size->Typ = atOptionGroup;
                 size->Caption = QStringLiteral("Wählen Sie die Größe des Buttons~&1-zeilig|&2-zeilig|&3-zeilig");
                 size->Spalten = 3;
                 // The height in lines serves directly as the option's number, and
                 // Assi_SaveResults reads it back the same way.
                 size->Result = QString::number(m_height);
             }
         }},
    });
}

// A refusal sets cancel, the message and the number of the element at fault; an accepted page
// leaves the three arguments as they came.
void clsExpressConfig::Assi_AssValidate(long page, bool& cancel, QString& msg, long& errObjNr) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[clsExpressConfig] Private Sub Assi_AssValidate(ByVal Page As Long, Cancel As Boolean, Msg As "
                       "String, ErrObjNr As Long)"),
        {{QStringLiteral("Page"), page}, {QStringLiteral("Cancel"), cancel}, {QStringLiteral("Msg"), msg},
         {QStringLiteral("ErrObjNr"), errObjNr}});
    frmTLAssistent* w = m_assi;
    if (!w) return;
    const auto refuse = [&](const QString& text, long element) {
        cancel = true;
        msg = text;
        errObjNr = element;
    };
    Procedure(kModule, QStringLiteral("Assi_AssValidate")).Run({
        {50000, [&] {
             // Rows count from 1, so 0 means that nothing is selected.
             if (page == 1 && NumberText::RoundedVal(w->Result(1)) == 0)
                 refuse(QStringLiteral("Sie müssen eine Programmfunktion auswählen."), 1);
         }},
        {50010, [&] {
             if (page != 2) return;
             const QString sep = Env().HelpSep();
             // The stored definition separates its fields with "@" and cannot hold one.
             const QString noSep = QStringLiteral("Das Zeichen \"%1\" ist in Beschriftung und Hinweistext nicht erlaubt.").arg(sep);
             if (w->Result(1).isEmpty()) refuse(QStringLiteral("Sie müssen eine Bezeichnung für den Button angeben."), 1);
             else if (w->Result(1).contains(sep)) refuse(noSep, 1);
             else if (w->Result(2).contains(sep)) refuse(noSep, 2);
         }},
    });
}

// Takes over the values of the page. Page 1 has to be saved before page 2 is loaded, because the
// proposals there depend on m_chosen.
void clsExpressConfig::Assi_SaveResults(long page) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[clsExpressConfig] Private Sub Assi_SaveResults(ByVal Page As Long)"),
                                  {{QStringLiteral("Page"), page}});
    frmTLAssistent* w = m_assi;
    if (!w) return;
    Procedure(kModule, QStringLiteral("Assi_SaveResults")).Run({
        {50000, [&] {
             if (page != 1) return;
             const long n = NumberText::RoundedVal(w->Result(1));
             // Keeps the index below within the list. It also covers a second save without a new
             // load: m_listIDs is empty by then, and the earlier choice stands.
             if (n < 1 || n > long(m_listIDs.size())) return;
             m_progID = m_listIDs[std::size_t(n - 1)];
             // Reset first, so that an ID without a program item leaves it null and page 2 shows
             // the button's own texts.
             m_chosen = nullptr;
             if (const auto* items = ProgItems()) {
                 const auto it = items->find(m_progID);
                 if (it != items->end()) m_chosen = it->second;
             }
             if (m_chosen && m_chosen->ConfigType == 0) {
                 w->SetAnzahlSchritte(2);
                 w->SetSchritt(2, QStringLiteral("Beschreibung"));
             }
             m_listIDs.clear();
         }},
        {50010, [&] {
             if (page != 2) return;
             m_caption = w->Result(1);
             m_tooltip = w->Result(2);
             // A button without a size choice keeps its negative height, which tells the receiver
             // that none was made.
             if (m_height >= 0) m_height = NumberText::RoundedVal(w->Result(3));
         }},
    });
}

// Reports an empty dictionary as the definition. The signal takes it by non-const reference, so it
// needs a named variable.
void clsExpressConfig::Assi_Ready() {
    ArgDictPtr definition = std::make_shared<ArgDict>();
    Q_EMIT AssiReady(m_caption, m_tooltip, m_height, m_progID, definition);
}

// The owner may release this object in answer to the signal, but only with deleteLater, since
// m_chosen is still touched afterwards.
void clsExpressConfig::Assi_AssTerminate() {
    Q_EMIT AssiTerminate();
    m_chosen = nullptr;
}
