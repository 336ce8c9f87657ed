// The wizard's procedures record themselves in the call stack with their parameters, which
// read in the order of their declaration under the procedure's entry, each with the type word of
// its declared type ("[TYPE]" for a value of an enumeration).
#include "WizardFixture.h"

#include "core/Fehlerwacht.h"

#include <QListWidget>
#include <QRegularExpression>
#include <QTest>

#include <functional>

namespace {

// The parameter entries under the newest entry of that procedure (newest first in the list):
// "Name:<tab>value" each.
QStringList ParametersUnder(const QString& signature) {
    // The list is newest first, so the first match is the latest call. The signature is escaped
    // because its brackets and parentheses would otherwise act as pattern syntax, and the pattern
    // is anchored at both ends so that a longer entry does not match.
    const QStringList& e = Fehlerwacht::Instance().CallStackEntries();
    const qsizetype at = e.indexOf(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d ") + QRegularExpression::escape(signature) + QLatin1Char('$')));
    QStringList out;
    // A procedure that left no entry gives an empty list, which the caller's size check then
    // reports.
    if (at < 0) return out;
    // Parameter lines start with a tab, so the first line without one belongs to another entry and
    // ends the run. Only that leading tab is cut off; the one between name and value stays.
    for (qsizetype i = at + 1; i < e.size() && e[i].startsWith(QLatin1Char('\t')); ++i) out << e[i].mid(1);
    return out;
}

TEST_F(WizardTest, ParametersReadInDeclarationOrder) {
    // Element 1 is the text field and element 2 the check list, which is where the Index values 1
    // and 2 in the cases below come from.
    owner.describe = [](frmTLAssistent& w, long) {
        w.SetElemente(2);
        w.Data(1)->Typ = atEdit;
        w.Data(1)->Caption = QStringLiteral("Ort");
        w.Data(2)->Typ = atCheckList;
        w.Data(2)->Items = QStringList{QStringLiteral("a"), QStringLiteral("b")};
    };
    wizard->Show();
    auto* field = qobject_cast<TLText*>(wizard->Data(1)->Control.data());
    auto* list = qobject_cast<QListWidget*>(wizard->Ctrl(QStringLiteral("lstChecked"), 2));
    ASSERT_TRUE(field && list);
    // These receive the results of GetPaperBins. They are declared outside the cases because the
    // lambdas hold references to them and run only in the loop.
    std::vector<long> bins;
    QStringList binNames;
    struct Case {
        const char* signature;
        std::function<void()> call;
        QStringList parameters;  // "Name:<tab>value" in declaration order
    };
    // Expected texts are beginnings, not whole entries: the mouse position is left open after
    // "(Single) ", and the arrays are checked by name alone. The two AddCommand cases show how
    // optional parameters read: BtnType is listed even when the call leaves it out, while Zusatz
    // appears only when it is given, so the first case expects four entries and the second five.
    const std::vector<Case> cases = {
        {"[frmTLAssistent] Private Function PLZOrt(ByVal FeldNr As Long, ByVal Cursorposition As Long) As Boolean",
         [&] { wizard->PLZOrt(1, 3); },
         {"FeldNr:\t(Long) 1", "Cursorposition:\t(Long) 3"}},
        {"[frmTLAssistent] Private Sub TLText_Validate(Index As Integer, Cancel As Boolean)",
         [&] {
             // Validate takes its argument by reference, so a variable is needed; its starting
             // value False is what the entry must show.
             bool cancel = false;
             Q_EMIT field->Validate(cancel);
         },
         {"Index:\t(Integer) 1", "Cancel:\t(Boolean) False"}},
        {"[frmTLAssistent] Private Sub lstChecked_MouseUp(Index As Integer, Button As Integer, Shift As Integer, X As Single, "
         "Y As Single)",
         [&] { QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(2, 2)); },
         {"Index:\t(Integer) 2", "Button:\t(Integer) 1", "Shift:\t(Integer) 1", "X:\t(Single) ", "Y:\t(Single) "}},
        {"[frmTLAssistent] Public Sub AddCommand(ByVal ID As Long, ByVal Caption As String, ByVal Tooltiptext As String, "
         "Optional ByVal BtnType As eButtonTypeAssi = -1, Optional Zusatz As Long = 0)",
         [&] { wizard->AddCommand(7, QStringLiteral("Mehr"), QStringLiteral("Tipp")); },
         {"ID:\t(Long) 7", "Caption:\t(String) Mehr", "Tooltiptext:\t(String) Tipp", "BtnType:\t[TYPE]"}},
        {"[frmTLAssistent] Public Sub AddCommand(ByVal ID As Long, ByVal Caption As String, ByVal Tooltiptext As String, "
         "Optional ByVal BtnType As eButtonTypeAssi = -1, Optional Zusatz As Long = 0)",
         [&] { wizard->AddCommand(8, QStringLiteral("Prüfen"), QString(), 0, 3); },
         {"ID:\t(Long) 8", "Caption:\t(String) Prüfen", "Tooltiptext:\t(String) ", "BtnType:\t[TYPE]", "Zusatz:\t(Long) 3"}},
        {"[frmTLAssistent] Private Sub cmdFunktion_Click(Index As Integer)", [&] { wizard->cmdFunktion_Click(1); },
         {"Index:\t(Integer) 1"}},
        {"[frmTLAssistent] Private Function GetPaperBins(ByVal Prn As Printer, ByRef BinNumbers() As Long, ByRef "
         "BinNames() As String) As Long",
         [&] { wizard->GetPaperBins(QString(), bins, binNames); },
         {"Prn:\t(String) ", "BinNumbers():", "BinNames():"}},
    };
    // The call stack is read right after each call, while that call's entry is still the newest of
    // its signature. This matters for AddCommand, whose two cases share one signature.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature);
        c.call();
        const QStringList got = ParametersUnder(QString::fromUtf8(c.signature));
        // The sizes must agree before the entries are compared, since the loop indexes both lists
        // by the same number. A mismatch ends the whole test here and prints the entries found; a
        // wrong entry in the loop lets the remaining cases run.
        ASSERT_EQ(got.size(), c.parameters.size()) << got.join(QLatin1Char('|')).toStdString();
        for (qsizetype i = 0; i < got.size(); ++i) EXPECT_TRUE(got[i].startsWith(c.parameters[i])) << got[i].toStdString();
    }
}

}  // namespace
