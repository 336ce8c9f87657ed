// The letter window's core: the one window and its kept values, opening with the arguments,
// construction, loading with the settings, unloading, closing and the child protocol.
#include "letter/frmBrief.h"

#include "core/TLStart.h"
#include "letter/BriefRegistry.h"
#include "letter/ClassFactoryBrief.h"
#include "letter/clsKalenderHelper.h"
#include "letter/frmBriefVars.h"
#include "platform/base/ArgDict.h"
#include "platform/base/QtEdge.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/WorkGuard.h"
#include "platform/base/clsDates.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/MdiFrame.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/UnsavedWork.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/controls/tlAdresse.h"
#include "platform/widgets/controls/tlPrinter.h"
#include "platform/widgets/controls/tlRTF.h"
#include "platform/widgets/iEditAddIn.h"
#include "platform/widgets/print/Druck.h"
#include "platform/widgets/rtf/RichTextBox.h"
#include "platform/widgets/rtf/RtfReader.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>

namespace {

// The leading number of a text, as the runtime reads numbers from texts (0 when none).
double LeadingDecimal(const QString& text) {
    // Only the leading run of sign, digits and points counts: "12 cm" gives 12 and "3,5" gives 3.
    // A run that is no valid number, such as "1.2.3", gives 0 as a whole.
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) ++i;
    while (i < t.size() && (t[i].isDigit() || t[i] == QLatin1Char('.'))) ++i;
    bool ok = false;
    const double v = t.left(i).toDouble(&ok);
    return ok ? v : 0;
}

// Accepts the words true and false in any case, otherwise a number where everything but 0 is true:
// "-1" is true, while an empty text or another word is false.
bool ToBool(const QVariant& v) {
    const QString t = v.toString().trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    return LeadingDecimal(t) != 0;
}

// Copies the value only when it is stored as exactly the type T; there is no conversion. On false,
// out keeps what it had, which lets ReadArguments use one variable for several keys.
template <typename T>
bool Take(const ArgDict& a, const QString& key, T& out) {
    const QVariant v = a.Item(key);
    if (v.metaType() != QMetaType::fromType<T>()) return false;
    out = v.value<T>();
    return true;
}

// Which print job kinds and sizes come from the registry as numbers (any other text is 0).
long ValLong(const QString& text) { return static_cast<long>(LeadingDecimal(text)); }
}  // namespace

frmBrief::Werte& frmBrief::State() {
    static Werte werte;
    return werte;
}

// The QPointer turns null by itself when Qt destroys the window, so it never dangles.
QPointer<frmBrief>& frmBrief::Instance() {
    static QPointer<frmBrief> instance;
    return instance;
}

// A window that is already unloaded but still waits for its deletion does not count as the current
// one.
frmBrief* frmBrief::Current() {
    frmBrief* w = Instance();
    return w && !w->m_unloaded ? w : nullptr;
}

// Unload clears Instance() and leaves the deletion to the event loop, so the delete then gets null
// and does nothing. The values are replaced last because unloading still works on them.
void frmBrief::ResetForTests() {
    if (frmBrief* w = Current()) {
        w->Unload();
    }
    delete Instance().data();
    Instance() = nullptr;
    State() = Werte{};
}

// MitZusatz and Stil go back to their defaults at each opening, before the arguments may change
// them. Form_Load runs only for a new window; one that is already open keeps its controls as they
// are and is only brought to the front.
long frmBrief::Go(long HelpID, const ArgDictPtr& Args) {
    Werte& s = State();
    s.MitZusatz = true;
    s.HelpID = HelpID;
    s.Stil = 6;
    ReadArguments(Args);
    frmBrief* w = Current();
    if (!w) {
        w = new frmBrief;
        // Registered before loading, so that Current() already finds the window while Form_Load
        // runs.
        Instance() = w;
        w->Form_Load();
    }
    if (s.SofortDrucken) {
        // Printed without the window ever showing, then unloaded.
        w->DruckeBrief(TLStart::IsIDE());
        w->Unload();
    } else {
        w->ShowWindow();
    }
    return 0;
}

// An argument that is not given leaves the value of the previous opening in place, except MitFax
// and MitEMail, which then become true. Null Args skip straight to the databases.
void frmBrief::ReadArguments(const ArgDictPtr& Args) {
    Werte& s = State();
    if (Args) {
        const ArgDict& a = *Args;
        IBriefPluginPtr plugin;
        if (Take(a, QStringLiteral("Plugin"), plugin)) s.Plugin = plugin;
        clsTLDBPtr db;
        if (Take(a, QStringLiteral("DocDB"), db)) {
            s.DocDB = db;
            // The field number is only read together with a database, as it has a meaning only
            // there.
            if (a.Exists(QStringLiteral("DocFeld"))) s.DocFeld = ValLong(a.Text(QStringLiteral("DocFeld")));
        }
        if (a.Exists(QStringLiteral("DocPath"))) s.DocPath = a.Text(QStringLiteral("DocPath"));
        if (a.Exists(QStringLiteral("MitZusatz"))) s.MitZusatz = ToBool(a.Item(QStringLiteral("MitZusatz")));
        if (a.Exists(QStringLiteral("MitAZ"))) s.MitAZ = ToBool(a.Item(QStringLiteral("MitAZ")));
        if (a.Exists(QStringLiteral("Druckername"))) s.Drucker = a.Text(QStringLiteral("Druckername"));
        if (a.Exists(QStringLiteral("Schacht"))) s.Schacht = ValLong(a.Text(QStringLiteral("Schacht")));
        if (a.Exists(QStringLiteral("Duplex"))) s.Duplex = ToBool(a.Item(QStringLiteral("Duplex")));
        if (a.Exists(QStringLiteral("Text"))) s.Text = a.Text(QStringLiteral("Text"));
        if (a.Exists(QStringLiteral("SofortDrucken"))) s.SofortDrucken = ToBool(a.Item(QStringLiteral("SofortDrucken")));
        s.MitFax = a.Exists(QStringLiteral("MitFax")) ? ToBool(a.Item(QStringLiteral("MitFax"))) : true;
        s.MitEMail = a.Exists(QStringLiteral("MitEMail")) ? ToBool(a.Item(QStringLiteral("MitEMail"))) : true;
        if (a.Exists(QStringLiteral("Schriftgroesse"))) {
            const long n = ValLong(a.Text(QStringLiteral("Schriftgroesse")));
            // Translates the size argument into the letterhead style: 0 becomes 6, 1 becomes 7, 2
            // becomes 1, and a higher number such as 5 passes unchanged. A text without a number
            // reads as 0 and so gives 6.
            s.Stil = n == 0 ? 6 : n == 1 ? 7 : n == 2 ? 1 : n;
        }
        if (Take(a, QStringLiteral("Adressen"), db)) s.Adressen = db;
        if (Take(a, QStringLiteral("Briefe"), db)) s.Briefe = db;
        if (Take(a, QStringLiteral("Koepfe"), db)) s.Koepfe = db;
        if (Take(a, QStringLiteral("Texte"), db)) s.Texte = db;
        std::shared_ptr<::Adresse> adresse;
        if (Take(a, QStringLiteral("Adresse"), adresse)) s.Empfaenger = adresse;
        clsTLRecordPtr record;
        if (Take(a, QStringLiteral("Record"), record)) s.Record = record;
        const QVariant daten = a.Item(QStringLiteral("Daten"));
        if (BriefVars::IsObject(daten)) s.Daten = daten;
    }
    // The factory supplies only databases that neither an argument nor an earlier opening has set.
    if (!s.Adressen) s.Adressen = ClassFactoryBrief::Adressen();
    if (!s.Texte) s.Texte = ClassFactoryBrief::Texte();
    if (!s.Briefe) s.Briefe = ClassFactoryBrief::Briefe();
    if (!s.Koepfe) s.Koepfe = ClassFactoryBrief::Koepfe();
}

// Only builds, frames and connects the window; values and settings come in Form_Load, which Go
// calls afterwards. The controls have to exist before ConnectEvents can use them.
frmBrief::frmBrief() {
    setObjectName(QStringLiteral("frmBrief"));
    setWindowTitle(QStringLiteral("Brief"));
    BuildControls();
    auto* main = dynamic_cast<IMdiMainForm*>(SubClass::MDIMain());
    if (QMdiArea* area = main ? main->MdiArea() : nullptr) {
        m_sub = MdiFrame::Frame(this, area, true);
        // The layout fits into the room the area has: laid out again when the area changes.
        m_areaView = area->viewport();
        m_areaView->installEventFilter(this);
    } else {
        setAttribute(Qt::WA_DeleteOnClose);
    }
    ConnectEvents();
    // The program's end asks as the window's close does when the letter was neither printed nor
    // stored since its last change; "Nein" keeps the program running.
    UnsavedWork::Register(this, [this] {
        // True lets the program end. The question is skipped when the window is unloaded, when
        // body and first name line are both empty, when nothing is left unprinted, or when the
        // letter is stored.
        if (m_unloaded || (tlRTF->Text() + tlAdresse->Name1()).isEmpty() || !m_nichtGedruckt || m_gespeichert) return true;
        if (m_sub) Common().SafeSetFocus(this);
        return Common().MsgBox(QStringLiteral("Es wurde noch nicht gedruckt.\rMöchten Sie das Fenster wirklich schließen?"), 292,
                               QStringLiteral("Fenster schließen")) == MB::IdYes;
    });
}

frmBrief::~frmBrief() {
    // Covers a window destroyed without Unload, for example by its parent, so that the clean-up
    // still runs exactly once.
    if (!m_unloaded) Form_Unload();
    // After Unload a new window may have been registered before this one is deleted; the
    // comparison keeps that newer entry.
    if (Instance() == this) Instance() = nullptr;
}

// Fills a new window from State() and the registry. The order matters: printer and letterhead
// number are settled before the controls and ReadKopf use them, and the layout comes after the
// optional fields are shown or hidden. m_loaded stays false until everything is in place.
void frmBrief::Form_Load() {
    Werte& s = State();
    m_nichtGedruckt = false;
    m_loaded = false;
    m_dokuMoeglich = false;

    // Settings of the last letter; they replace printer arguments.
    s.Drucker = BriefRegistry::Read(BriefRegistry::kBrief, QStringLiteral("Drucker"));
    s.Schacht = ValLong(BriefRegistry::Read(BriefRegistry::kBrief, QStringLiteral("Schacht")));
    s.Duplex = LeadingDecimal(BriefRegistry::Read(BriefRegistry::kBrief, QStringLiteral("Duplex"))) != 0;
    s.Endlos = LeadingDecimal(BriefRegistry::Read(BriefRegistry::kBrief, QStringLiteral("Endlos"))) != 0;
    // Reading as a number and writing back normalises the text: "3 x" becomes "3" and an empty
    // entry "0", which is raised to "1" below.
    s.Kopf = QString::number(ValLong(BriefRegistry::Read(BriefRegistry::kBrief, QStringLiteral("LastHeader"))));
    s.DokuGewuenscht = LeadingDecimal(BriefRegistry::Read(BriefRegistry::kBrief, QStringLiteral("Dokumentation"))) != 0;

    tlDatum->SetText(Dates().ToDisplay(Env().DateText()));
    if (ValLong(s.Kopf) < 1) s.Kopf = QStringLiteral("1");

    tlAdresse->SetMitZusatz(s.MitZusatz);
    tlAdresse->SetMitAZ(s.MitAZ);

    // The smallest size first; the subclassing then restores the stored place and size.
    const int innerW = Units::TwipsToPixelsX(10500), innerH = Units::TwipsToPixelsY(7500);
    // 10500 by 7500 twips, about 7.3 by 5.2 inches at 1440 twips to the inch, is the inner size. A
    // sub-window has to be larger by its frame to leave the same room inside.
    if (m_sub)
        m_sub->resize(QSize(innerW, innerH) + MdiFrame::Allowance(this));
    else
        resize(innerW, innerH);
    SubClass::AttachForm(this, false, nullptr);

    // A given address wins over a record, and a record over the address database. The database is
    // active in the control only in the last case, and only when it is open.
    if (s.Empfaenger) {
        tlAdresse->SetAdresse(s.Empfaenger);
        tlAdresse->SetDatenbankAktiv(false);
    } else if (!s.Record) {
        tlAdresse->SetDatenBank(s.Adressen);
        tlAdresse->SetDatenbankAktiv(s.Adressen && s.Adressen->IsOpen());
    } else {
        tlAdresse->SetRecord(s.Record);
        tlAdresse->SetDatenbankAktiv(false);
    }

    // Has to come before the editor and the printer control receive the name and the bin.
    if (s.Drucker.isEmpty()) {
        s.Drucker = Druck::DefaultPrinter();
        s.Schacht = 0;  // the default printer's own bin
    }

    tlRTF->SetFeature(2, true);
    tlRTF->SetDrucker(s.Drucker);

    // Loading texts and inserting blocks need the open text database, and inserting variables
    // needs a data object as well. An add-in that is not added keeps the ID 0.
    if (s.Texte && s.Texte->IsOpen()) {
        const QStyle* st = style();
        m_addInIds[0] = tlRTF->AddAddIn(this, st->standardIcon(QStyle::SP_DialogOpenButton), 0,
                                        QStringLiteral("Nachrichtentext laden"));
        m_addInIds[1] = tlRTF->AddAddIn(this, st->standardIcon(QStyle::SP_FileDialogDetailedView), 0,
                                        QStringLiteral("Textbaustein einfügen"));
        if (BriefVars::IsObject(s.Daten))
            m_addInIds[2] = tlRTF->AddAddIn(this, st->standardIcon(QStyle::SP_FileDialogInfoView), 0,
                                            QStringLiteral("Variable einfügen"));
    }

    setProperty("HelpContextID", static_cast<qlonglong>(s.HelpID));

    tlPrinter->SetDrucker(s.Drucker);
    tlPrinter->SetDuplex(s.Duplex);
    tlPrinter->SetEndlos(s.Endlos);
    tlPrinter->SetPapierEinzug(static_cast<int>(s.Schacht));
    tlPrinter->SetLayout(28);

    Strip->setCurrentIndex(0);
    // Called directly because a tab bar sends no change signal when the index is already 0.
    Strip_Click();

    m_kalender = std::make_unique<clsKalenderHelper>();
    m_kalender->AddAll(this, nullptr);
    auto* validator = new clsValidator(this);
    validator->Hinzufuegen(this, txteMail, 10, 0, QString(), QString(), QString(), nullptr);

    ReadKopf();

    txtFax->setVisible(s.MitFax);
    txteMail->setVisible(s.MitEMail);

    // Documentation needs a target: a path, or a database with a field number of at least 1. A
    // database with DocFeld 0 and no path hides the box and leaves it unticked, while
    // DokuGewuenscht keeps the user's wish.
    m_dokuMoeglich = !s.DocPath.isEmpty() || (s.DocFeld >= 1 && s.DocDB);
    chkDokumentation->setVisible(m_dokuMoeglich);
    chkDokumentation->setChecked(m_dokuMoeglich && s.DokuGewuenscht);

    if (s.Plugin) {
        // Each statement on its own, errors ignored.
        std::optional<QString> name;
        // A plug-in that throws here must not stop the loading; name then stays empty and the
        // state is still asked for below.
        try {
            name = s.Plugin->Funktionsname();
        } catch (...) {
        }
        if (name) {
            // Splits at the first separator. With "@" as separator, "Karte@Druckt eine Karte" is
            // cut at position 5 into the caption "Karte" and the tooltip "Druckt eine Karte".
            const qsizetype at = name->indexOf(Env().HelpSep());
            if (at >= 0) {
                chkFunktion->setToolTip(name->mid(at + 1));
                chkFunktion->setText(name->left(at));
            }
        }
        chkFunktion->setVisible(!chkFunktion->text().isEmpty());
        try {
            // A plug-in that reports no state leaves the box unticked.
            chkFunktion->setChecked(s.Plugin->Funktionsstatus().value_or(false));
        } catch (...) {
        }
    }
    Form_Resize();
    m_loaded = true;
}

void frmBrief::ShowWindow() {
    if (m_sub) {
        m_sub->show();
        auto* sub = qobject_cast<QMdiSubWindow*>(m_sub.data());
        // A sub-window is activated through its area; raising and activating as a top-level window
        // is only for the case without a main window.
        if (QMdiArea* area = sub ? sub->mdiArea() : nullptr) area->setActiveSubWindow(sub);
    } else {
        show();
        raise();
        activateWindow();
    }
    Form_Resize();
}

// Releases what belongs to this one letter, namely addressee, record and plug-in, so that the next
// opening does not inherit it. The other values in State() stay. It uses the controls and the
// outer window, so it has to run while they still exist.
void frmBrief::Form_Unload() {
    Werte& s = State();
    m_kalender.reset();
    m_druck.reset();
    s.Empfaenger.reset();
    m_lastFocus = nullptr;
    s.Record.reset();
    s.Plugin.reset();
    tlRTF->ClearAddIns();
    (void)TLStart::SaveFormPlace(m_sub ? m_sub.data() : static_cast<QWidget*>(this));
}

// A second call does nothing. The window is hidden at once but deleted only by the event loop,
// since the caller may be one of its own handlers. With a sub-window the outer frame is deleted,
// and this widget goes with it as its child.
void frmBrief::Unload() {
    if (m_unloaded) return;
    Form_Unload();
    m_unloaded = true;
    m_unloading = true;
    if (Instance() == this) Instance() = nullptr;
    QWidget* outer = m_sub ? m_sub.data() : static_cast<QWidget*>(this);
    outer->hide();
    outer->deleteLater();
}

void frmBrief::closeEvent(QCloseEvent* e) {
    QtEdge::Call("frmBrief", "closeEvent", [&] {
        // Once unloading has begun the close is simply accepted, without asking again.
        if (m_unloading || m_unloaded) {
            e->accept();
            return;
        }
        // The close box acts as the close button, with its question, at the top level (never in a
        // loop of a handler still on the stack).
        e->ignore();
        // The request may run later, when the window has been unloaded by other means, so the
        // flags are tested again before button 0 is started.
        WorkGuard::CloseRequest(this, QtEdge::Slot("frmBrief", "cmdButtons_Click", [this] {
            if (!m_unloading && !m_unloaded) cmdButtons_Click(0);
        }));
    });
}

// The result is true even when CheckData refuses and nothing is printed, so it says nothing about
// the outcome.
bool frmBrief::Drucken(bool preview) {
    if (CheckData()) DruckeBrief(preview);
    return true;
}

std::optional<QString> frmBrief::Version() {
    const QString sep = Env().ListSep();
    return QStringLiteral("1.04") + sep + QStringLiteral("20.09.2006") + sep + QStringLiteral("Velinor");
}

// The type name is compared without regard to case; for every other name the answer is nullopt,
// which means not supported.
std::optional<QVariant> frmBrief::Object(const QString& objType) {
    if (objType.toUpper() == QLatin1String("ADRESSE")) return QVariant::fromValue(tlAdresse->Adresse());
    return std::nullopt;
}

// The inner width that Form_Load starts with plus the frame around it, in twips. Both places have
// to change together; the same holds for MinHeight.
long frmBrief::MinWidth() {
    const int frame = m_sub ? MdiFrame::Allowance(this).width() : frameGeometry().width() - width();
    return 10500 + Units::PixelsToTwipsX(frame);
}

long frmBrief::MinHeight() {
    const int frame = m_sub ? MdiFrame::Allowance(this).height() : frameGeometry().height() - height();
    return 7500 + Units::PixelsToTwipsY(frame);
}

// The add-in ID is ignored: all the window's add-ins depend on the same open text database that
// Form_Load tests before adding them.
bool frmBrief::Init(long, RichTextBox*, bool) {
    const Werte& s = State();
    return s.Texte && s.Texte->IsOpen();
}

// Nothing is held per add-in; Form_Unload removes them all from the editor together.
void frmBrief::Dispose(long) {}
