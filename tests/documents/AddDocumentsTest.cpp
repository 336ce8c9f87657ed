// Adding documents to the window's folders: drops on the list and on the tree, paste, the
// add-document wizard with its pages and checks, and the transfer's report.
#include "DocumentsTestSupport.h"

#include "databases/DocumentFolder.h"
#include "documents/DocumentTransfer.h"
#include "platform/base/Cp1252.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/TLText.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cerrno>

namespace {

using namespace DokuTest;

// Each test opens a document window on scratch folders, hands it files by a request, simulated
// drag events or the clipboard, and then checks the wizard, the files on disk and the paths
// announced through the window's Added signal. Source files are written to src, the window shows
// base, and target is a separate folder for requests that name their own. Open has to run before
// the helpers that use the window or the spy, and the name field and focus helpers need an open
// wizard. Hooks set by a test are process-wide, so the destructor puts them back for the next one.
class AddDocuments : public testing::Test {
protected:
    AddDocuments() { WorkDir(); }
    // The wizard is closed while its window still exists, then the window is deleted. A test may
    // already have deleted the window: the QPointer is null then and the delete does nothing. The
    // two hooks are static and would otherwise reach into the next test, and the last Flush works
    // off what closing and deleting left pending.
    ~AddDocuments() override {
        if (frmTLAssistent* a = DokumentAssistent()) a->close();
        delete w.data();
        frmShowDoku::SetRootHook({});
        DocumentTransfer::SetFileOps({});
        Flush();
    }
    // Replaces w without deleting the window it held, so a test that opens a second one deletes
    // the first itself. The spy is created after Go, which means AddedPaths covers what is
    // announced once the window is open, not during Go, and each Open starts with an empty list.
    frmShowDoku* Open(long typ = 0, clsTLDBPtr db = nullptr) {
        w = new frmShowDoku;
        w->SetRegistryName(QStringLiteral("DEDovuz\\Dokumente"));
        w->SetTitle(QStringLiteral("Dokumente zu 17 Chor"));
        w->SetDocumentBase(base);
        w->SetTyp(typ);
        w->SetDatenBank(db);
        w->Go(0, nullptr);
        added = std::make_unique<QSignalSpy>(w.data(), &frmShowDoku::Added);
        Flush();
        return w;
    }
    // Rewrites the file if the name was used before. The default content is what the tests look
    // for at the destination to tell an arrived file from one that was there already.
    QString Source(const QString& name, const QByteArray& content = "Inhalt") {
        const QString p = src + QLatin1Char('/') + name;
        TestFiles::WriteBytes(p, content);
        return p;
    }
    // Emits the control's signal directly, so the window's handling of an add is tested without a
    // drop or paste before it. The shared pointer is copied, not the dictionary: the handler works
    // on the caller's arguments.
    void Request(const ArgDictPtr& args) {
        ArgDictPtr a = args;
        Q_EMIT w->Doku()->AddRequest(a);
        Flush();
    }
    ArgDictPtr Args(const std::vector<std::pair<const char*, QVariant>>& values) {
        auto a = std::make_shared<ArgDict>();
        for (const auto& [k, v] : values) a->Set(QString::fromLatin1(k), v);
        return a;
    }
    // The first argument of each Added signal, in the order they were sent since Open or the last
    // clear of the spy.
    QStringList AddedPaths() const {
        QStringList out;
        for (const auto& call : *added) out << call[0].toString();
        return out;
    }
    // The cast gives null when element 2 is not a text field, which is how the tests recognise the
    // page for several files. The wizard itself has to be open, as its pointer is used unchecked.
    TLText* NameField() { return qobject_cast<TLText*>(DokumentAssistent()->Ctrl(QStringLiteral("TLText"), 2)); }
    // Gives the number of the wizard element that has the focus, counted from 1, or 0 if none has.
    // The focus may sit on an inner widget of a composed control, so an element also counts when
    // it is an ancestor of the focused widget.
    long Focused() {
        QWidget* f = QApplication::focusWidget();
        for (long i = 1; i <= DokumentAssistent()->Elemente(); ++i) {
            QWidget* c = DokumentAssistent()->Data(i)->Control;
            if (c && f && (c == f || c->isAncestorOf(f))) return i;
        }
        return 0;
    }
    // Next or finish; the wizard's message when it stays on the page.
    QString Next() {
        DokumentAssistent()->MainButton(1)->click();
        Flush();
        // An empty result means either that the wizard finished and is gone or that it went on
        // without a message. Callers therefore check DokumentAssistent() as well where the
        // difference matters.
        return DokumentAssistent() ? DokumentAssistent()->lblInfo(1)->text() : QString();
    }
    // Drag events as the desktop sends them to a target widget; the drop's answer to the source
    // (IgnoreAction when refused or not dropped).
    static Qt::DropAction DragOnto(QWidget* target, const QPoint& at, const QStringList& files, Qt::MouseButtons buttons, bool drop) {
        QMimeData* data = tlDoku::FileMimeData(files, false);
        // Copy and move are both offered, so the action that comes back is the target's own
        // choice. Enter and move come before the drop, as in a real drag, because the window
        // builds up its state from them.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        Qt::DropAction answer = Qt::IgnoreAction;
        // Without a drop no leave event is sent either: highlight, waiting node and timer stay as
        // the move left them, and the tree tests read them afterwards.
        if (drop) {
            QDropEvent d(at, Qt::CopyAction | Qt::MoveAction, data, buttons, Qt::NoModifier);
            // The event starts out refused, so a handler that does not accept it leaves the answer
            // at IgnoreAction.
            d.setAccepted(false);
            QCoreApplication::sendEvent(target, &d);
            if (d.isAccepted()) answer = d.dropAction();
        }
        delete data;
        Flush();
        return answer;
    }

    // The last part of the path is the record's number. The record page derives another record's
    // folder from it, 17 becoming 18 beside it.
    QString base = TestEnv::Folder(QStringLiteral("Dokumente/Velinor/Dokumente/Gruppen/17"));
    QString src = TestEnv::Folder(QStringLiteral("Schreibtisch"));
    QString target = TestEnv::Folder(QStringLiteral("Ablage"));
    // Turns null by itself when the window is deleted elsewhere, which keeps the destructor from
    // deleting it twice.
    QPointer<frmShowDoku> w;
    std::unique_ptr<QSignalSpy> added;
};

TEST_F(AddDocuments, SingleDocumentRenamedOnTheDetailPage) {
    struct Case {
        QString source, typed, stored;
    };
    // The source's extension is added to whatever is typed, even if it is typed already:
    // "Vertrag.jpg" for Scan2.jpg is stored as "Vertrag.jpg.jpg". A source without an extension
    // gets none. An empty typed value here means that the field is left alone, so the suggested
    // name Rechnung is kept and stored as Rechnung.pdf.
    const std::vector<Case> cases{
        {QStringLiteral("Scan.jpg"), QStringLiteral("Vertrag"), QStringLiteral("Vertrag.jpg")},
        {QStringLiteral("Scan2.jpg"), QStringLiteral("Vertrag.jpg"), QStringLiteral("Vertrag.jpg.jpg")},
        {QStringLiteral("Liesmich"), QStringLiteral("Neu"), QStringLiteral("Neu")},
        {QStringLiteral("Rechnung.pdf"), QString(), QStringLiteral("Rechnung.pdf")},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        const QString file = Source(c.source);
        // One window serves all cases, so the spy is emptied to compare just this case's path.
        added->clear();
        Request(Args({{"Doc", file}, {"TargetDir", target}}));
        frmTLAssistent* a = DokumentAssistent();
        ASSERT_TRUE(a);
        // The request names its target folder, so there is no page for choosing one and the
        // details are the single step.
        EXPECT_EQ(a->AnzahlSchritte(), 1);
        EXPECT_EQ(a->RegistryName(), QStringLiteral("assDokumentenmanagement"));
        EXPECT_EQ(a->Data(1)->Caption, file);
        EXPECT_EQ(a->Data(1)->Hilfe, QStringLiteral("Originalname"));
        EXPECT_EQ(NameField()->Text(), QFileInfo(c.source).completeBaseName());
        // Both in one folder tree: moving is the default.
        EXPECT_EQ(a->Wert(3), 1);
        if (!c.typed.isEmpty()) NameField()->SetText(c.typed);
        EXPECT_EQ(Next(), QString());
        EXPECT_FALSE(DokumentAssistent());
        EXPECT_EQ(TestFiles::ReadBytes(target + QLatin1Char('/') + c.stored, "<missing>"), QByteArray("Inhalt"));
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_EQ(AddedPaths(), QStringList{target + QLatin1Char('/') + c.stored});
    }
}

TEST_F(AddDocuments, DetailPageBlocksBadNames) {
    // Typing "Alt" for Scan.jpg leads to Alt.jpg once the extension is added, so this file
    // triggers the message about an existing name.
    TestFiles::WriteBytes(target + QStringLiteral("/Alt.jpg"), "alt");
    Open();
    const QString file = Source(QStringLiteral("Scan.jpg"));
    Request(Args({{"Doc", file}, {"TargetDir", target}}));
    ASSERT_TRUE(DokumentAssistent());
    struct Case {
        QString typed, message;
    };
    const std::vector<Case> cases{
        {QString(), QStringLiteral("Sie müssen einen neuen Dateinamen angeben oder den alten übernehmen")},
        {QStringLiteral("Alt"), QStringLiteral("Die Datei \"Alt.jpg\" existiert bereits.")},
        {QStringLiteral("a/b"), QStringLiteral("Der Dateiname darf keine Schrägstriche oder Steuerzeichen enthalten.")},
        {QStringLiteral("..\\..\\b"), QStringLiteral("Der Dateiname darf keine Schrägstriche oder Steuerzeichen enthalten.")},
    };
    // The same wizard goes through all cases: a refused name must leave it open, with the focus
    // back in the name field, ready for the next try.
    for (const Case& c : cases) {
        NameField()->SetText(c.typed);
        EXPECT_EQ(Next(), c.message) << c.typed.toStdString();
        ASSERT_TRUE(DokumentAssistent());
        EXPECT_EQ(Focused(), 2);
    }
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(Names(target), QStringList{QStringLiteral("Alt.jpg")});
    EXPECT_EQ(added->size(), 0);
    // A name that appears after the check gets a free name: nothing is replaced.
    NameField()->SetText(QStringLiteral("Vertrag"));
    // SaveResults is sent after the page's check has passed and before the file is transferred.
    // Creating Vertrag.jpg in that gap imitates another program taking the name at the last
    // moment.
    QObject::connect(DokumentAssistent(), &frmTLAssistent::SaveResults, [this](long) { TestFiles::WriteBytes(target + QStringLiteral("/Vertrag.jpg"), "fremd"); });
    EXPECT_EQ(Next(), QString());
    EXPECT_EQ(TestFiles::ReadBytes(target + QStringLiteral("/Vertrag.jpg"), "<missing>"), QByteArray("fremd"));
    EXPECT_EQ(TestFiles::ReadBytes(target + QStringLiteral("/Vertrag (2).jpg"), "<missing>"), QByteArray("Inhalt"));
    // What is announced is the name the file really got, not the one typed.
    EXPECT_EQ(AddedPaths(), QStringList{target + QStringLiteral("/Vertrag (2).jpg")});
}

TEST_F(AddDocuments, RecordPageChoosesTheRecordsFolder) {
    // Without any record, Next is refused.
    const QString leer = TestEnv::Folder(QStringLiteral("leer"));
    {
        // A definition with two fields and no data rows, enough for a database that opens but has
        // no record to choose.
        const QStringList lines{QStringLiteral("TL1,2"), QStringLiteral("0,4,1,20,1,\"&Nummer @@7NUMMER\""),
                                QStringLiteral("0,5,1,40,1,\"&Bezeichnung @@7NAME\""), QStringLiteral("1,99999,1"), QStringLiteral("1,0,0")};
        // The definition is written in the Windows code page with CRLF line ends. It lies in
        // GRUPPEN.DBD, while the database is opened below by the path without that extension.
        TestFiles::WriteBytes(leer + QStringLiteral("/GRUPPEN.DBD/Control.tld"), Cp1252::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }
    clsTLDBPtr empty = clsTLDB::Create();
    ASSERT_EQ(empty->Oeffnen(leer + QStringLiteral("/GRUPPEN")), 0);
    Open(0, empty);
    const QString file = Source(QStringLiteral("Foto.jpg"));
    // No target folder is given, but the window has a database, so a page for choosing the record
    // comes before the details.
    Request(Args({{"Doc", file}}));
    ASSERT_TRUE(DokumentAssistent());
    // Its owner, as the windows list names it, is the document window that opened it.
    EXPECT_EQ(DokumentAssistent()->property("Owner").value<QObject*>(), static_cast<QObject*>(w.data()));
    EXPECT_EQ(DokumentAssistent()->AnzahlSchritte(), 2);
    EXPECT_EQ(DokumentAssistent()->Schritt(1), QStringLiteral("Ziel auswählen"));
    EXPECT_EQ(DokumentAssistent()->Schritt(2), QStringLiteral("Details"));
    EXPECT_EQ(Next(), QStringLiteral("Sie müssen einen Datensatz auswählen"));
    DokumentAssistent()->close();
    Flush();
    // Open overwrites w, so the first window has to go before the second is opened. The wizard was
    // closed without finishing, which leaves Foto.jpg in place for the second request.
    delete w.data();

    // With records: the chosen record's folder beside the current one.
    const QString path = MakeGruppen({{QStringLiteral("18"), QStringLiteral("Orchester")}});
    clsTLDBPtr db = clsTLDB::Create();
    ASSERT_EQ(db->Oeffnen(path), 0);
    Open(0, db);
    Request(Args({{"Doc", file}}));
    ASSERT_TRUE(DokumentAssistent());
    // The test selects nothing on the record page: with a record in the database, Next passes
    // without a choice being made, and record 18 is the one used.
    EXPECT_EQ(Next(), QString());
    ASSERT_TRUE(DokumentAssistent());
    EXPECT_EQ(DokumentAssistent()->PageNr(), 2);
    EXPECT_EQ(Next(), QString());
    // Beside exchanges the last part of base: .../Gruppen/17 gives .../Gruppen/18. The folder is
    // not created by the test, so the transfer has to make it.
    const QString folder = DocumentFolder::Beside(base, QStringLiteral("18"));
    EXPECT_EQ(folder, TLStart::WorkDir + QStringLiteral("/Dokumente/Gruppen/18"));
    EXPECT_EQ(TestFiles::ReadBytes(folder + QStringLiteral("/Foto.jpg"), "<missing>"), QByteArray("Inhalt"));
}

TEST_F(AddDocuments, CopyOrMoveByRootsAndTheDialogs) {
    struct Case {
        const char* what;
        QString sourceRoot;
        QVariant kopieren;
        long expected;
    };
    // Wert(3) is 1 for moving and 2 for copying. Without a "Kopieren" argument the roots decide:
    // equal roots move, different roots copy. The argument overrides them in both directions, as
    // the last two cases show.
    const std::vector<Case> cases{
        {"same root", QStringLiteral("/"), QVariant(), 1},
        {"other root", QStringLiteral("/media/stick"), QVariant(), 2},
        {"asked to copy", QStringLiteral("/"), QVariant(true), 2},
        {"asked to move", QStringLiteral("/media/stick"), QVariant(false), 1},
    };
    Open();
    const QString file = Source(QStringLiteral("Brief.odt"));
    for (const Case& c : cases) {
        // Makes files under src appear to lie on the case's root and everything else on "/", so no
        // second disk is needed. The hook stays set after the loop, so the rest of the test runs
        // with the last case's roots.
        frmShowDoku::SetRootHook([&](const QString& p) { return p.startsWith(src) ? c.sourceRoot : QStringLiteral("/"); });
        auto args = Args({{"Doc", file}, {"TargetDir", target}});
        // An invalid QVariant stands for a request without the key, which is different from a key
        // with the value false.
        if (c.kopieren.isValid()) args->Set(QStringLiteral("Kopieren"), c.kopieren);
        Request(args);
        ASSERT_TRUE(DokumentAssistent());
        EXPECT_EQ(DokumentAssistent()->Wert(3), c.expected) << c.what;
        // Closing without finishing leaves the source untouched for the next case, and a wizard
        // left open would swallow the next request.
        DokumentAssistent()->close();
        Flush();
    }
    EXPECT_EQ(added->size(), 0);

    // No folder and no database: the folder dialog; cancelled, nothing more happens.
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs().Push(ScriptedDialogDriver::Cancel{});
    Request(Args({{"Doc", file}}));
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].kind, QStringLiteral("ChooseFolder"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].title, QStringLiteral("Zielverzeichnis"));
    EXPECT_FALSE(DokumentAssistent());

    // No document: the open dialog in the documents folder, then the wizard with the choice.
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << file;
    long id = 11;
    // Operation 11 adds a document. Just one dialog is expected: unlike the request above, no
    // folder dialog follows, because the wizard opens directly with the chosen file.
    EXPECT_TRUE(w->FileOperation(id));
    Flush();
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].kind, QStringLiteral("OpenFiles"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].title, QStringLiteral("Dokument hinzufügen"));
    EXPECT_EQ(TestEnv::Dialogs().LastFileRequest().folder, XdgPaths::DocumentsDir());
    ASSERT_TRUE(DokumentAssistent());
    EXPECT_EQ(DokumentAssistent()->Data(1)->Caption, file);

    // A second request while the wizard is open only brings it forward.
    const QString other = Source(QStringLiteral("Anderes.txt"));
    Request(Args({{"Doc", other}, {"TargetDir", target}}));
    int wizards = 0;
    // Closed wizards can still be among the widgets until they are deleted, so visible ones are
    // counted.
    for (QWidget* top : QApplication::allWidgets())
        if (auto* a = qobject_cast<frmTLAssistent*>(top); a && a->isVisible()) ++wizards;
    EXPECT_EQ(wizards, 1);
    EXPECT_EQ(DokumentAssistent()->Data(1)->Caption, file);
}

TEST_F(AddDocuments, DropsOnTheList) {
    Open();
    QWidget* list = w->Doku()->CurrentView()->viewport();
    // The third file has the same name as one already in the window's folder but other content, so
    // the checks can tell which of the two ended up under which name.
    const QStringList three{Source(QStringLiteral("A.jpg"), "a"), Source(QStringLiteral("B.pdf"), "b"), Source(QStringLiteral("Vertrag.jpg"), "neu")};
    TestFiles::WriteBytes(base + QStringLiteral("/Vertrag.jpg"), "alt");
    // The left button adds at once, several files as copies; the taken name gets a free one.
    DragOnto(list, QPoint(20, 20), three, Qt::LeftButton, true);
    EXPECT_FALSE(DokumentAssistent());
    EXPECT_EQ(Names(base), (QStringList{QStringLiteral("A.jpg"), QStringLiteral("B.pdf"), QStringLiteral("Vertrag (2).jpg"),
                                        QStringLiteral("Vertrag.jpg")}));
    EXPECT_EQ(TestFiles::ReadBytes(base + QStringLiteral("/Vertrag.jpg"), "<missing>"), QByteArray("alt"));
    EXPECT_EQ(TestFiles::ReadBytes(base + QStringLiteral("/Vertrag (2).jpg"), "<missing>"), QByteArray("neu"));
    for (const QString& f : three) EXPECT_TRUE(QFileInfo::exists(f));
    EXPECT_EQ(AddedPaths().size(), 3);
    EXPECT_TRUE(w->Doku()->FileNames().contains(QStringLiteral("Vertrag (2).jpg")));

    // The right button asks first: the wizard with the files and no name field.
    const QStringList two{Source(QStringLiteral("C.txt")), Source(QStringLiteral("D.txt"))};
    DragOnto(list, QPoint(20, 20), two, Qt::RightButton, true);
    ASSERT_TRUE(DokumentAssistent());
    EXPECT_EQ(DokumentAssistent()->Data(1)->Hilfe, QStringLiteral("ausgewählte Dateien:"));
    // Each path is followed by a carriage return, the last one too.
    EXPECT_EQ(DokumentAssistent()->Data(1)->Caption, two[0] + QLatin1Char('\r') + two[1] + QLatin1Char('\r'));
    // Where a single file has its name field there is a placeholder element of type 99, since
    // several files cannot share one new name. The copy or move choice keeps its number 3.
    EXPECT_EQ(DokumentAssistent()->Data(2)->Typ, 99);
    EXPECT_FALSE(NameField());
    // Several files are copied unless asked otherwise.
    EXPECT_EQ(DokumentAssistent()->Wert(3), 2);
    EXPECT_EQ(Next(), QString());
    EXPECT_TRUE(QFileInfo::exists(base + QStringLiteral("/C.txt")));
    EXPECT_TRUE(QFileInfo::exists(two[0]));

    // Text without files is refused.
    QMimeData text;
    text.setText(QStringLiteral("nur Text"));
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &enter);
    // The timer belongs to waiting on a tree node; a drag without files over the list must not
    // start it.
    EXPECT_FALSE(w->timDragging()->isActive());
    QDragMoveEvent over(QPoint(20, 20), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &over);
    EXPECT_FALSE(over.isAccepted());
}

TEST_F(AddDocuments, AddIdPasteAndTheTransferReport) {
    RecordingHost host;
    Open();
    // With an add number set, the window does not transfer the files itself but calls the host's
    // program function of that number. The recording host just notes the call, which is why the
    // source is still there afterwards.
    w->SetAddID(30777);
    const QString file = Source(QStringLiteral("Foto.jpg"));
    DragOnto(w->Doku()->CurrentView()->viewport(), QPoint(20, 20), {file}, Qt::LeftButton, true);
    EXPECT_FALSE(DokumentAssistent());
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].progID, 30777);
    ArgDictPtr args = host.calls[0].args.value<ArgDictPtr>();
    ASSERT_TRUE(args);
    EXPECT_EQ(args->Text(QStringLiteral("TargetDir")), base);
    EXPECT_EQ(args->Item(QStringLiteral("Files")).toStringList(), QStringList{file});
    // DropEffect counts the other way round from the wizard's Wert(3): here 1 is copy and 2 is
    // move. A single file from the same disk is therefore passed on as 2.
    EXPECT_EQ(args->Item(QStringLiteral("DropEffect")).toInt(), 2);
    EXPECT_EQ(args->Text(QStringLiteral("Silent")), QStringLiteral("-1"));
    EXPECT_TRUE(QFileInfo::exists(file));
    // A paste: the effect the desktop offers with the files.
    for (bool cut : {false, true}) {
        QApplication::clipboard()->setMimeData(tlDoku::FileMimeData({file}, cut));
        EXPECT_TRUE(w->Doku()->Paste());
        args = host.calls.back().args.value<ArgDictPtr>();
        EXPECT_EQ(args->Item(QStringLiteral("DropEffect")).toInt(), cut ? 2 : 1);
        // A drop with the left button is passed on as silent, a paste is not, so the called
        // function can tell that it may still ask.
        EXPECT_FALSE(args->Exists(QStringLiteral("Silent")));
    }
    // The control's copy puts a file list on the clipboard that a paste reads back.
    w->SetAddID(0);
    TestFiles::WriteBytes(base + QStringLiteral("/Eigen.txt"), "eigen");
    // The file was written behind the control's back, so the list is read again before the name
    // can be selected.
    w->Doku()->Refresh();
    ASSERT_TRUE(w->Doku()->Select(QStringLiteral("Eigen.txt")));
    // The argument true marks the files as cut, which is why the effect read back below is 2.
    ASSERT_TRUE(w->Doku()->CopyToClipboard(true));
    QStringList files;
    long effect = 0;
    EXPECT_EQ(Common().ClipboardFiles(files, effect), 1);
    EXPECT_EQ(files, QStringList{base + QStringLiteral("/Eigen.txt")});
    EXPECT_EQ(effect, 2);
    // Without a program function a paste goes through the wizard.
    EXPECT_TRUE(w->Doku()->Paste());
    ASSERT_TRUE(DokumentAssistent());
    EXPECT_EQ(DokumentAssistent()->Data(1)->Caption, base + QStringLiteral("/Eigen.txt"));
    EXPECT_EQ(NameField()->Text(), QStringLiteral("Eigen"));
    DokumentAssistent()->close();
    Flush();

    // Silent transfers that fail are told in one message; only arrived files are announced.
    TestFiles::WriteBytes(TestEnv::Home() + QStringLiteral("/keinOrdner"), "x");
    const QString kept = Source(QStringLiteral("Bleibt.jpg"));
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << MB::IdOK;
    Request(Args({{"Files", QStringList{file, kept}}, {"TargetDir", TestEnv::Home() + QStringLiteral("/keinOrdner/x")}, {"Silent", "-1"}}));
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].title, QStringLiteral("Dokumentenmanagement"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].flags, 64);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text,
              QStringLiteral("Folgende Dateien konnten nicht übernommen werden:\rFoto.jpg\rBleibt.jpg"));
    EXPECT_EQ(added->size(), 0);
    EXPECT_TRUE(QFileInfo::exists(file));
    // A source that cannot be deleted after its copy stays and is reported; the copy is announced.
    DocumentTransfer::FileOps ops;
    // EXDEV is the system's answer to a rename across file systems, so the move has to be done as
    // a copy followed by deleting the source. The deletion is then made to fail, while the copy
    // itself is left real.
    ops.rename = [](const QString&, const QString&) { return EXDEV; };
    ops.remove = [](const QString&) { return false; };
    DocumentTransfer::SetFileOps(ops);
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << MB::IdOK;
    Request(Args({{"Doc", kept}, {"TargetDir", target}, {"Silent", "-1"}, {"Kopieren", false}}));
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs()[0].text.endsWith(QStringLiteral(":\rBleibt.jpg")));
    EXPECT_TRUE(QFileInfo::exists(kept));
    // The failed transfers above announced nothing and the spy was not cleared, so this one path
    // is everything the window has announced.
    EXPECT_EQ(AddedPaths(), QStringList{target + QStringLiteral("/Bleibt.jpg")});
}

TEST_F(AddDocuments, DragsOverTheTree) {
    // The folders have to exist before the window reads them. Akten gets a subfolder so that its
    // node RS1 can be opened; Bilder, node RS2, has none.
    for (const char* f : {"Akten/2024", "Bilder"}) QDir().mkpath(base + QLatin1Char('/') + QLatin1String(f));
    Open(1);
    QTreeWidget* tree = w->tvOrdner();
    QTreeWidgetItem* akten = w->NodeOf(QStringLiteral("RS1"));
    ASSERT_TRUE(akten);
    ASSERT_FALSE(akten->isExpanded());
    const QString file = Source(QStringLiteral("Plan.pdf"));
    const QPoint onAkten = tree->visualItemRect(akten).center();
    // Resting on a collapsed node with children opens it after a second.
    DragOnto(tree->viewport(), onAkten, {file}, Qt::LeftButton, false);
    EXPECT_EQ(w->DragNode(), akten);
    EXPECT_EQ(w->DropHighlight(), akten);
    EXPECT_TRUE(w->timDragging()->isActive());
    // The limit is far above the one-second delay so that a slow machine does not fail the test;
    // the wait ends as soon as the node is open.
    EXPECT_TRUE(QTest::qWaitFor([&] { return akten->isExpanded(); }, 10000));
    // The opened node is not waited on again while the pointer stays; a node without children
    // never starts a wait.
    DragOnto(tree->viewport(), onAkten, {file}, Qt::LeftButton, false);
    EXPECT_FALSE(w->timDragging()->isActive());
    // The position is worked out anew for each use, because Bilder moves down a row when Akten is
    // open and up again when it is closed.
    auto onBilder = [&] { return tree->visualItemRect(w->NodeOf(QStringLiteral("RS2"))).center(); };
    DragOnto(tree->viewport(), onBilder(), {file}, Qt::LeftButton, false);
    EXPECT_EQ(w->DragNode(), nullptr);
    EXPECT_FALSE(w->timDragging()->isActive());
    // Moving to another node before the second is over cancels the wait.
    akten->setExpanded(false);
    DragOnto(tree->viewport(), onAkten, {file}, Qt::LeftButton, false);
    EXPECT_TRUE(w->timDragging()->isActive());
    DragOnto(tree->viewport(), onBilder(), {file}, Qt::LeftButton, false);
    EXPECT_FALSE(w->timDragging()->isActive());
    // Longer than the one-second delay, so a wait that was not cancelled would have opened the
    // node by now.
    QTest::qWait(1200);
    EXPECT_FALSE(akten->isExpanded());
    // The drop with the left button: at once into that node's folder.
    DragOnto(tree->viewport(), onBilder(), {file}, Qt::LeftButton, true);
    EXPECT_FALSE(DokumentAssistent());
    EXPECT_TRUE(QFileInfo::exists(base + QStringLiteral("/Bilder/Plan.pdf")));
    EXPECT_EQ(w->DropHighlight(), nullptr);
    // With the right button: the wizard, that folder as target.
    const QString second = Source(QStringLiteral("Skizze.pdf"));
    // The point taken at the start still fits: Akten lies above the rows that came and went.
    DragOnto(tree->viewport(), onAkten, {second}, Qt::RightButton, true);
    ASSERT_TRUE(DokumentAssistent());
    EXPECT_EQ(Next(), QString());
    EXPECT_TRUE(QFileInfo::exists(base + QStringLiteral("/Akten/Skizze.pdf")));
}

}  // namespace

namespace {

TEST_F(AddDocuments, GoWithAddAddsFirstAndClosingTheWindowClosesItsWizard) {
    Open();
    const QString file = Source(QStringLiteral("Angebot.pdf"));
    // A second window of the same record with "Add": the add runs, the open window comes forward.
    auto* second = new frmShowDoku;
    second->SetTitle(w->Title());
    second->SetDocumentBase(base);
    second->Go(0, Args({{"Add", 1}, {"Doc", file}, {"TargetDir", target}, {"Silent", 1}}));
    EXPECT_EQ(second->FrontedWindow(), w.data());
    EXPECT_FALSE(second->Shown());
    // Checked right after Go, without working off events in between: the silent add is complete
    // when Go returns.
    EXPECT_EQ(TestFiles::ReadBytes(target + QStringLiteral("/Angebot.pdf"), "<missing>"), QByteArray("Inhalt"));
    delete second;
    // The window's wizard closes with the window.
    Request(Args({{"Doc", Source(QStringLiteral("Zweites.pdf"))}, {"TargetDir", target}}));
    ASSERT_TRUE(DokumentAssistent());
    w->Schliessen();
    Flush();
    EXPECT_FALSE(DokumentAssistent());
    EXPECT_FALSE(w->Assi());
}

}  // namespace

namespace {

TEST_F(AddDocuments, ADropIsAnsweredWithWhatWasDone) {
    for (const char* f : {"Akten", "Bilder"}) QDir().mkpath(base + QLatin1Char('/') + QLatin1String(f));
    Open(1);
    QTreeWidget* tree = w->tvOrdner();
    QWidget* list = w->Doku()->CurrentView()->viewport();
    const QPoint onAkten = tree->visualItemRect(w->NodeOf(QStringLiteral("RS1"))).center();
    struct Case {
        const char* what;
        bool onTree;
        int files;
        Qt::MouseButtons button;
        Qt::DropAction answer;
        bool sourcesStay;
    };
    // One file from the same disk is moved, several files are copied, a right-button drop asks
    // first (nothing done yet: the source keeps its files).
    const std::vector<Case> cases{
        {"list, one file", false, 1, Qt::LeftButton, Qt::MoveAction, false},
        {"list, two files", false, 2, Qt::LeftButton, Qt::CopyAction, true},
        {"tree, one file", true, 1, Qt::LeftButton, Qt::MoveAction, false},
        {"tree, two files", true, 2, Qt::LeftButton, Qt::CopyAction, true},
        {"tree, right button", true, 1, Qt::RightButton, Qt::CopyAction, true},
    };
    // Counts on over the cases, Datei1 for the first, Datei2 and Datei3 for the second and so on,
    // so no name is taken already in a folder that earlier cases have filled.
    int n = 0;
    for (const Case& c : cases) {
        QStringList files;
        for (int i = 0; i < c.files; ++i) files << Source(QStringLiteral("Datei%1.txt").arg(++n));
        const Qt::DropAction answer = DragOnto(c.onTree ? tree->viewport() : list, c.onTree ? onAkten : QPoint(20, 20), files, c.button, true);
        EXPECT_EQ(answer, c.answer) << c.what;
        for (const QString& f : files) EXPECT_EQ(QFileInfo::exists(f), c.sourcesStay) << c.what;
        // The right-button case leaves a wizard open; it is closed unfinished so that it cannot
        // catch a later add.
        if (DokumentAssistent()) {
            DokumentAssistent()->close();
            Flush();
        }
    }
    // Nothing arrived (the target is a file): the drop is refused.
    w->Doku()->SetPath(TestEnv::Home() + QStringLiteral("/keinOrdner"));
    TestFiles::WriteBytes(TestEnv::Home() + QStringLiteral("/keinOrdner"), "x");
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << MB::IdOK;
    EXPECT_EQ(DragOnto(list, QPoint(20, 20), {Source(QStringLiteral("Rest.txt"))}, Qt::LeftButton, true), Qt::IgnoreAction);
}

TEST_F(AddDocuments, AFileMovedIntoItsOwnFolderKeepsItsName) {
    Open(1);
    const QString brief = base + QStringLiteral("/Brief.pdf"), rechnung = base + QStringLiteral("/Rechnung.pdf");
    TestFiles::WriteBytes(brief, "Brief");
    TestFiles::WriteBytes(rechnung, "Rechnung");
    w->Doku()->Refresh();
    QTreeWidget* tree = w->tvOrdner();
    const QPoint onRoot = tree->visualItemRect(w->NodeOf(QStringLiteral("R"))).center();
    const QStringList both{QStringLiteral("Brief.pdf"), QStringLiteral("Rechnung.pdf")};
    // Dragged from the list onto the node of its own folder, or from outside onto the list: the
    // file is where it was asked to go; nothing was moved, so the source keeps it.
    EXPECT_EQ(DragOnto(tree->viewport(), onRoot, {brief}, Qt::LeftButton, true), Qt::CopyAction);
    EXPECT_EQ(Names(base), both);
    EXPECT_EQ(DragOnto(w->Doku()->CurrentView()->viewport(), QPoint(20, 20), {brief}, Qt::LeftButton, true), Qt::CopyAction);
    EXPECT_EQ(Names(base), both);
    // Both cut outside and pasted here: the wizard moves them onto themselves.
    QApplication::clipboard()->setMimeData(tlDoku::FileMimeData({brief, rechnung}, true));
    ASSERT_TRUE(w->Doku()->Paste());
    ASSERT_TRUE(DokumentAssistent());
    EXPECT_EQ(DokumentAssistent()->Wert(3), 1);
    EXPECT_EQ(Next(), QString());
    EXPECT_EQ(Names(base), both);
    EXPECT_EQ(TestFiles::ReadBytes(brief, "<missing>"), QByteArray("Brief"));
    EXPECT_EQ(TestFiles::ReadBytes(rechnung, "<missing>"), QByteArray("Rechnung"));
    // The list catches up with the folder on its own time, so its names are waited for rather than
    // compared at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->Doku()->FileNames() == both; }, 3000));
}

TEST_F(AddDocuments, GoWithAddOnAnOpenRecordGivesTheWizardToItsWindow) {
    Open();
    const QString file = Source(QStringLiteral("Angebot.pdf"));
    auto* second = new frmShowDoku;
    second->SetTitle(w->Title());
    second->SetDocumentBase(base);
    // Without "Silent" the add opens the wizard instead of transferring at once, although the
    // window that was asked is not the one that stays.
    second->Go(0, Args({{"Add", 1}, {"Doc", file}, {"TargetDir", target}}));
    EXPECT_EQ(second->FrontedWindow(), w.data());
    // Deleted before the wizard is finished: had the wizard belonged to this window, it would be
    // gone by the check below.
    delete second;
    Flush();
    // The wizard belongs to the window that shows and finishes its work.
    ASSERT_TRUE(DokumentAssistent());
    EXPECT_EQ(w->Assi(), DokumentAssistent());
    EXPECT_EQ(Next(), QString());
    EXPECT_EQ(TestFiles::ReadBytes(target + QStringLiteral("/Angebot.pdf"), "<missing>"), QByteArray("Inhalt"));
    // The spy listens to the first window, so this also shows that the finished add is announced
    // there.
    EXPECT_EQ(AddedPaths(), QStringList{target + QStringLiteral("/Angebot.pdf")});
}

}  // namespace
