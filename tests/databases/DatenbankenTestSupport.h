#pragma once
// What the database window tests share: the tests' view of a controller's state, and real
// databases as fixtures.
#include "databases/TLDatenbanken.h"
#include "lists/GridTestSupport.h"
#include "lists/frmList.h"
#include "masks/IOM.h"
#include "platform/base/ArgDict.h"
#include "platform/base/Registry.h"
#include "platform/storage/ControlTld.h"
#include "platform/storage/DbLog.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/DatenGrid.h"
#include "platform/widgets/rtf/RtfWriter.h"
#include "shell/frmProgress.h"
#include "support/TestDb.h"
#include "support/TestFiles.h"
#include "wizard/frmTLAssistent.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPointer>
#include <QPushButton>

#include <ostream>

// Texts in readable form in the failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class TLDatenbankenPruefung {
public:
    explicit TLDatenbankenPruefung(TLDatenbanken& c) : c(c) {}
    TLDatenbanken& c;

    clsTLDBPtr Datenbank() const { return c.mDatenbank; }
    QString UebergabeTitel() const { return c.mUebergabe->UebergabeTitel(); }
    QString Caption() const { return c.mCaption; }
    QString DBName() const { return c.mDBName; }
    long HelpContextID() const { return c.mHelpContextID; }
    bool MitFaxButton() const { return c.mMitFaxButton; }
    bool MitEMailButton() const { return c.mMitEMailButton; }
    bool MitSpecialButton() const { return c.mMitSpecialButton; }
    QString SpecialButtons() const { return c.mSpecialButtons; }
    bool AutoSelect() const { return c.mAutoSelect; }
    bool AufkleberButton() const { return c.mAufkleberButton; }
    bool PortobuchVorhanden() const { return c.mPortobuchVorhanden; }
    bool NoList() const { return c.mNoList; }
    bool NoViw() const { return c.mNoViw; }
    QObject* Daten() const { return c.mDaten; }
    long NameFeld() const { return c.mNameFeld; }
    long OrtFeld() const { return c.mOrtFeld; }
    const std::vector<long>& DefFelder() const { return c.mUebergabe->DefFelder(); }
    const std::array<QString, 25>& MemoTitel() const { return c.MemoTitel; }
    const std::array<QString, 10>& Rechnungszusaetze() const { return c.Rechnungszusaetze; }
    std::shared_ptr<IOM> frmDaten() const { return c.frmDaten; }
    void SetfrmDaten(std::shared_ptr<IOM> m) { c.frmDaten = std::move(m); }
    frmProgress* Fortschritt() const { return c.mFortschritt->Fortschritt(); }
    long FortschrittTyp() const { return c.mFortschritt->FortschrittTyp(); }
    frmList* frmSelektierte() const { return c.frmSelektierte; }
    void SetfrmSelektierte(frmList* l) { c.frmSelektierte = l; }
    bool FortschrittInit(long typ) { return c.mFortschritt->FortschrittInit(typ); }
    void CreateSpecialButtons(QString buttons) { c.CreateSpecialButtons(buttons); }
    std::shared_ptr<IOM> frmSel() const { return c.frmSel; }
    bool Einschraenken() const { return c.mEinschraenken; }
    frmTLAssistent* AssiFeldinhaltAendern() const { return c.mFeldinhalt->Assistent(); }
    frmTLAssistent* AssiKumulieren() const { return c.AssiKumulieren; }
    frmTLAssistent* Assi() const { return c.Assi; }
    void Listendatensatzbearbeiten(long row) { c.Listendatensatzbearbeiten(row); }
    // Fills the selected-records list with the hits nrs, as a selection's end does.
    void SelektierteFuellen(const std::vector<long>& nrs) {
        c.SelSaetze.assign(1, 0);
        c.SelSaetze.insert(c.SelSaetze.end(), nrs.begin(), nrs.end());
        c.SelAnzahl = long(nrs.size());
        c.SelektierteFuellen();
    }
};

namespace DatenbankenTest {

// The argument string of a database command: the database (path or object) and the caption.
inline ArgDictPtr Args(const QVariant& db, const QString& caption = QStringLiteral("Adressen")) {
    auto a = std::make_shared<ArgDict>();
    a->Set(QStringLiteral("DB"), db);
    a->Set(QStringLiteral("Caption"), caption);
    return a;
}
inline ArgDictPtr KundenArgs(const QString& path, const QString& caption = QStringLiteral("Kunden")) { return Args(path, caption); }

using TestDb::Open;

// Opens a database window through GoNew and returns its controller (which lives as long as
// its grid window).
inline QPointer<TLDatenbanken> Oeffne(const ArgDictPtr& args, long progID = 30010) {
    QPointer<TLDatenbanken> c = new TLDatenbanken();
    if (c->GoNew(progID, args) != -1) {
        delete c.data();
        return nullptr;
    }
    return c;
}

// Starts this test binary as a child process on a database: "halte" keeps it open, "sperre"
// also locks record nr, until the file <path>.stop appears; "versuche" tries to lock record nr
// and ends with 0 (locked) or 5 (refused); "lies" prints "FELD <field 1 of record nr>".
class Kind {
public:
    Kind(const QString& mode, const QString& path, long nr = 0) : m_path(path) {
        QFile::remove(path + QStringLiteral(".stop"));
        m_p.setProgram(TestEnv::SelfPath());
        m_p.setArguments(TestEnv::ChildArguments(QStringLiteral("datenbanken-kind"), {mode, path, QString::number(nr)}));
        m_p.start();
        m_p.waitForStarted(10000);
    }
    ~Kind() {
        QFile f(m_path + QStringLiteral(".stop"));
        f.open(QIODevice::WriteOnly);
        f.close();
        m_p.waitForFinished(15000);
        QFile::remove(m_path + QStringLiteral(".stop"));
    }
    // Waits for a line of the child that starts with prefix; the rest of the line.
    std::optional<QString> Zeile(const QString& prefix, int ms = 20000) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            while (m_p.canReadLine()) {
                const QString l = QString::fromUtf8(m_p.readLine()).trimmed();
                if (l.startsWith(prefix)) return l.mid(prefix.size()).trimmed();
            }
            if (m_p.state() == QProcess::NotRunning && !m_p.canReadLine()) return std::nullopt;
            m_p.waitForReadyRead(200);
        }
        return std::nullopt;
    }
    int Ende() {
        m_p.waitForFinished(20000);
        return m_p.exitCode();
    }

private:
    QString m_path;
    QProcess m_p;
};

// Whether another process gets the edit lock of record nr (it gives it back at once).
inline bool AndererProzessSperrt(const QString& path, long nr) {
    Kind k(QStringLiteral("versuche"), path, nr);
    return k.Ende() == 0;
}

// Closes the window with its close button and lets the deferred deletions happen.
inline void Schliesse(QPointer<TLDatenbanken>& c) {
    if (c && c->frmGridWindow()) c->frmGridWindow()->cmdButton(0)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (c) delete c.data();
}

// The captions of the grid window's command buttons from index 2 on with their command IDs
// ("<id>:<caption>"), in button order.
inline QStringList Kommandos(frmDatengridMDI* grid) {
    QStringList out;
    for (long i = 2; i < grid->ButtonCount(); ++i) {
        QPushButton* b = grid->cmdButton(i);
        out << b->property("Tag").toString() + QLatin1Char(':') + b->text();
    }
    return out;
}

}  // namespace DatenbankenTest
