// The extra-field table: a record's extra fields (free pairs of name and text) edited in the
// chain table window with the columns name and content. Names are checked while a row is
// edited; a save replaces the record's extra fields by the table's rows, in the record object
// only (the mask's save stores the record).
#include "masks/IOM.h"

#include "lists/frmKettenTab.h"
#include "masks/frmIOM.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/tlTabelle.h"
#include "platform/base/ScopeGuard.h"

namespace {

constexpr long kMaxNames = 50;

TLIOPtr Column(const QString& caption, long laenge, long breite) {
    auto io = std::make_shared<TLIO>();
    io->Caption = caption;
    io->Typ = 0;
    io->Flags = 0;
    io->Laenge = laenge;
    io->Breite = breite;
    return io;
}

// Characters that serve internal purposes in names (separators of variables, lists, paths and
// formulas).
bool HasReservedCharacter(const QString& name) {
    static const QString reserved = QStringLiteral(" =.,:@|+-*/\\?!\"%&#~()<>[]{}");
    for (const QChar c : name)
        if (reserved.contains(c)) return true;
    return false;
}

QString FieldCaption(const TLIOPtr& io) { return Common().StripAccel(io->Caption.trimmed()).trimmed(); }

}  // namespace

QString IOM::PropertiesLayoutKey() const {
    const frmIOM* w = m_window;
    return QStringLiteral("DEDovuz\\Forms\\") + (w ? w->RegistryName() : QString());
}

void IOM::OpenProperties(long feldNummer, const TLIOPtr& io) {
    if (m_frmProperties) {
        Common().SafeSetFocus(m_frmProperties);
        return;
    }
    frmIOM* w = m_window;
    if (!w || !m_record) return;
    m_propsRecord = m_record;
    const QList<TLIOPtr> cols{Column(QStringLiteral("Name"), 32, 15), Column(QStringLiteral("Inhalt"), 250, 30)};
    TextTable rows{QStringList(), QStringList()};
    for (const auto& [name, wert] : m_record->Zusatzfelder()) {
        if (wert.trimmed().isEmpty()) continue;
        rows[0] << name;
        rows[1] << wert;
    }
    if (rows[0].isEmpty()) rows.clear();
    const QString title = io->Param(3).isEmpty() ? FieldCaption(io) : io->Param(3);
    m_propsIndex = feldNummer;
    m_propsEditRow = m_propsRefusedRow = 0;
    auto* k = new frmKettenTab;
    m_frmProperties = k;
    k->Load();
    k->SetHelpContextID(w->HelpContextID());
    k->SetUeberschrift(w->Caption() + QStringLiteral(": ") + title);
    k->MyClass = this;
    k->SetReadOnly(m_record->ReadOnly());
    // The names the database knows are offered in the name column; other names may be typed.
    QString names;
    const clsTLDBPtr db = m_db ? m_db : m_record->DatenBank();
    if (const auto list = db ? db->ZusatzfeldListe() : nullptr) {
        const long n = std::min(kMaxNames, list->Anzahl());
        for (long i = 1; i <= n; ++i) {
            const QString name = list->Eintrag(i, 1);
            if (name == QLatin1String("0")) continue;
            names += name + Env().ListSep();
        }
    }
    tlTabelle* tab = k->Tabelle();
    tab->AuswahlListen({256}, {names});
    if (tab->FelderSetzen(cols)) {
        tab->LayoutLaden(PropertiesLayoutKey());
        tab->DatenSetzen(rows);
        tab->SetTastenhinweis(KettenLegende());
    }
    connect(k, &frmKettenTab::Bearbeiten, this, &IOM::frmProperties_Bearbeiten, Qt::DirectConnection);
    connect(k, &frmKettenTab::EditON, this, [this](long pointer) { m_propsEditRow = pointer; });
    connect(k, &frmKettenTab::EditOFF, this, [this](long, bool) { m_propsEditRow = 0; });
    connect(k, &frmKettenTab::Pruefen, this, [this](long, long& fehlerZahl, QString&) { frmProperties_Pruefen(fehlerZahl); },
            Qt::DirectConnection);
    connect(k, &frmKettenTab::ButtonClick, this, [this](long index, bool) { frmProperties_ButtonClick(index); });
    w->setEnabled(false);
    k->Show();
}

QString IOM::PropertiesNameError(long pointer) const {
    frmKettenTab* k = m_frmProperties;
    if (!k) return QString();
    tlTabelle* tab = k->Tabelle();
    const QString name = tab->TextMatrix(pointer, 0).toUpper();
    QString headline, explanation;
    if (HasReservedCharacter(name)) {
        headline = QStringLiteral("Ein Feld-Name darf keine Leerzeichen, kein At-Zeichen (wie bei E-Mail-Konten) und keines der "
                                  "Zeichen = . , : | + - * / \\ ? ! \" % & # ~ ( ) < > [ ] { } enthalten.");
        explanation = QStringLiteral("Diese Zeichen dienen internen Zwecken. Sie können den Unterstrich _ zur Gliederung nutzen.");
    } else if (name.isEmpty() || name[0].isDigit()) {
        // An empty name has no letter to begin with either.
        headline = QStringLiteral("Ein Feld-Name muss mit einem Buchstaben beginnen.");
    } else {
        for (long z = 1; z <= tab->Zeilen() && headline.isEmpty(); ++z)
            if (z != pointer && tab->TextMatrix(z, 0).toUpper() == name) {
                headline = QStringLiteral("Das Zusatzfeld mit diesem Namen existiert bereits.");
                explanation = QStringLiteral("Jedes Feld kann in einem Datensatz nur einmal vorkommen. Namen, die sich nur in der "
                                             "Groß-/Kleinschreibung unterscheiden, sind gleich.");
            }
        const clsControlPtr mask = m_propsRecord ? m_propsRecord->Maske() : nullptr;
        for (long i = 1; mask && headline.isEmpty() && i <= mask->Count(); ++i) {
            const TLIOPtr io = mask->Item(i);
            if (!io || io->Name().toUpper() != name) continue;
            headline = QStringLiteral("Das Feld mit diesem Namen ist Bestandteil des Datensatzes.");
            explanation = QStringLiteral("Zusatzfelder können nicht den gleichen Namen wie ein Feld des Datensatzes haben. Das Feld \"") +
                          FieldCaption(io) + QStringLiteral("\" benutzt bereits diesen Namen.");
        }
    }
    if (headline.isEmpty()) return QString();
    return explanation.isEmpty() ? headline : headline + Env().HelpSep() + explanation;
}

// The name is checked when the edit of a row goes on beyond the name column (and when the row
// is saved); editing the name column itself is always allowed, so that a new row can get its
// name and a refused one can be corrected. A refused name keeps the user in the name column.
void IOM::frmProperties_Bearbeiten(long pointer, bool& okay, long& spalte) {
    if (!m_frmProperties) return;
    if (m_propsRefusedRow == pointer) {
        // Just refused by the row check: back to the name without a second message.
        m_propsRefusedRow = 0;
        spalte = 0;
        return;
    }
    if (spalte == 0) return;
    const QString message = PropertiesNameError(pointer);
    if (message.isEmpty()) return;
    Common().MsgBox(message, MB::Exclamation | MB::OK, QStringLiteral("Zusatzfelder"));
    spalte = 0;
}

void IOM::frmProperties_Pruefen(long& fehlerZahl) {
    if (!m_frmProperties || m_propsEditRow < 1) return;
    const QString message = PropertiesNameError(m_propsEditRow);
    if (message.isEmpty()) return;
    Common().MsgBox(message, MB::Exclamation | MB::OK, QStringLiteral("Zusatzfelder"));
    m_propsRefusedRow = m_propsEditRow;
    fehlerZahl = 1;
}

void IOM::frmProperties_ButtonClick(long index) {
    if (m_propsClosing) return;
    const clsTLRecordPtr rec = m_propsRecord;
    if (!rec || (index != 0 && index != 1)) return;
    frmKettenTab* k = m_frmProperties;
    if (!k) return;
    m_propsClosing = true;
    const ScopeGuard clear([this] { m_propsClosing = false; });
    tlTabelle* tab = k->Tabelle();
    if (k->Changed && k->OK) {
        const TextTable rows = tab->Daten();
        rec->ZusatzfeldSetzen(QStringLiteral("X"), QStringLiteral("~"));
        rec->Zusatzfelder().clear();
        if (!rows.isEmpty()) {
            const qsizetype n = rows.value(0).size();
            for (qsizetype z = 0; z < n; ++z) rec->ZusatzfeldSetzen(rows.value(0).value(z), rows.value(1).value(z));
        }
        if (rec == m_record) {
            Q_EMIT Change(m_propsIndex);
            // The marker of an extra-field field ("PROPS"/"props"), as the mask shows it on loading.
            EintragVorhanden(m_record, m_propsIndex, 2);
        }
    }
    tab->LayoutSpeichern(PropertiesLayoutKey());
    if (frmIOM* w = m_window) w->setEnabled(true);
    m_frmProperties = nullptr;
    m_propsRecord.reset();
    k->disconnect(this);
    k->Unload();
    k->deleteLater();
    m_propsIndex = 0;
    SetFocus();
}
