// The error reporter names the procedure a fault came from by the texts handed to Procedure and
// to Fehlerwacht's Enter and CallStack; each text names the function it stands in. A property's
// reading "X [GET]" (Property Get X) stands in X, its writing "X [LET]" or "X [SET]" (Property
// Let/Set X) in SetX. A function that carries a text of another is listed below with the reason.
#include "support/SourceCode.h"
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// "file function text" of the functions that rightly carry another name's text.
const QSet<QString>& Erlaubt() {
    static const QSet<QString> erlaubt = {
        // A step of the procedure named, split off so that a retry takes the step again.
        QStringLiteral("databases/FortschrittsLauf.cpp FlagSchritt Fortschritt_Start"),
        QStringLiteral("lists/clsExcelHelper.cpp AddToSheetEintrag AddToSheet"),
        QStringLiteral("lists/clsExcelHelper.cpp ZelleSchreiben AddToSheet"),
        // The add-in interface's Start, whose name the interface gives.
        QStringLiteral("letter/frmBriefAddIns.cpp Start iEditAddIn_Start"),
        // The list's context menu request, the mouse-down handler it stands in for.
        QStringLiteral("lists/frmListButtons.cpp ContextMenu lstView_MouseDown"),
        // The lambda connected to the window's FKey signal is the handler.
        QStringLiteral("masks/IOM.cpp Connect mIOM_FKey"),
        // The property's setter is an overload of its name, eExcel(excel).
        QStringLiteral("databases/TLDatenbanken.cpp eExcel eExcel"),
    };
    return erlaubt;
}

// The function a text names: "X [GET]" and Property Get X name X, "X [LET]", "X [SET]" and
// Property Let/Set X name SetX.
QString Funktionsname(const QString& text, const QString& art) {
    static const QRegularExpression eigenschaft(QStringLiteral(R"(^(\w+) \[(GET|LET|SET)\]$)"));
    if (const QRegularExpressionMatch m = eigenschaft.match(text); m.hasMatch())
        return m.captured(2) == QLatin1String("GET") ? m.captured(1) : QStringLiteral("Set") + m.captured(1);
    if (art.startsWith(QLatin1String("Property")) && !art.endsWith(QLatin1String("Get"))) return QStringLiteral("Set") + text;
    return text;
}

// The name of the function whose body holds position at, lambdas and blocks passed by: the
// last part of "Class::Name"; empty when there is none (a class's or namespace's body).
QString Umgebende(const QString& code, qsizetype at) {
    static const QRegularExpression qualifiers(QStringLiteral(R"((\s*(const|noexcept|override|final|mutable|->\s*[\w:<>*&, ]+))*\s*$)"));
    static const QRegularExpression name(QStringLiteral(R"((~?\w+)\s*$)"));
    static const QStringList keywords = {QStringLiteral("if"), QStringLiteral("for"), QStringLiteral("while"),
                                         QStringLiteral("switch"), QStringLiteral("catch")};
    int tiefe = 0;
    for (qsizetype i = at - 1; i >= 0; --i) {
        if (code[i] == QLatin1Char('}')) ++tiefe;
        if (code[i] != QLatin1Char('{')) continue;
        if (tiefe > 0) {
            --tiefe;
            continue;
        }
        QString vor = code.mid(qMax<qsizetype>(0, i - 400), qMin<qsizetype>(i, 400));
        vor.remove(qualifiers);
        if (!vor.endsWith(QLatin1Char(')'))) continue;
        int klammern = 0;
        qsizetype j = vor.size() - 1;
        for (; j >= 0; --j) {
            if (vor[j] == QLatin1Char(')')) ++klammern;
            if (vor[j] == QLatin1Char('(') && --klammern == 0) break;
        }
        const QString davor = vor.left(qMax<qsizetype>(j, 0)).trimmed();
        if (davor.endsWith(QLatin1Char(']'))) continue;  // a lambda: its text is its function's
        const QRegularExpressionMatch m = name.match(davor);
        if (m.hasMatch() && !keywords.contains(m.captured(1))) return m.captured(1);
    }
    return QString();
}

// "function text" of each text in source that does not name the function it stands in.
QStringList Abweichungen(const QString& source) {
    static const QRegularExpression procedure(QStringLiteral(
        R"re(\bProcedure\s*(?:\w+\s*)?[({]\s*[^,;(){}]+(?:\([^()]*\))?\s*,\s*QStringLiteral\("([^"]*)"\))re"));
    static const QRegularExpression wacht(QStringLiteral(
        R"re(Fehlerwacht::Instance\(\)\s*\.\s*(?:Enter|CallStack)\s*\(\s*QStringLiteral\("\[\w+\]\s*(?:(?:Private|Public|Friend|Static)\s+)*(Sub|Function|Property\s+Get|Property\s+Let|Property\s+Set)\s+(\w+))re"));
    const QString code = SourceCode::Code(source);
    QStringList out;
    const auto pruefe = [&](qsizetype at, const QString& text, const QString& art) {
        if (code[at] == QLatin1Char(' ')) return;  // in a comment
        const QString funktion = Umgebende(code, at);
        if (funktion != Funktionsname(text, art)) out << funktion + QLatin1Char(' ') + text;
    };
    for (auto it = procedure.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        pruefe(m.capturedStart(), m.captured(1), QString());
    }
    for (auto it = wacht.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        pruefe(m.capturedStart(), m.captured(2), m.captured(1).simplified());
    }
    return out;
}

}  // namespace

TEST(ProcedureNames, EveryProcedureTextNamesItsFunctionOrIsListedWithItsReason) {
    const QString wurzel = QStringLiteral(VELINOR_SOURCE_DIR "/");
    QStringList falsch;
    QSet<QString> gebraucht;
    int texte = 0;
    for (const char* folder : {"app", "core", "databases", "documents", "internet", "letter", "lists", "masks", "platform",
                               "shell", "wizard"}) {
        QDirIterator it(wurzel + QString::fromLatin1(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString datei = path.mid(wurzel.size());
            const QString source = QString::fromUtf8(TestFiles::ReadBytes(path));
            texte += int(source.count(QLatin1String("Procedure(")) + source.count(QLatin1String("Fehlerwacht::Instance().Enter(")));
            for (const QString& a : Abweichungen(source)) {
                const QString eintrag = datei + QLatin1Char(' ') + a;
                if (Erlaubt().contains(eintrag))
                    gebraucht.insert(eintrag);
                else
                    falsch << eintrag;
            }
        }
    }
    // The scan read the program's texts.
    EXPECT_GT(texte, 200);
    EXPECT_TRUE(falsch.isEmpty()) << qPrintable(falsch.join(QLatin1Char('\n')));
    // An entry nothing needs any more is taken out of the list.
    for (const QString& e : Erlaubt()) EXPECT_TRUE(gebraucht.contains(e)) << qPrintable(e);
}

TEST(ProcedureNames, TheScanTellsATextFromItsFunctionsName) {
    struct Fall {
        const char* source;
        QStringList abweichungen;
    } faelle[] = {
        {R"src(void A::Laden() { Procedure(kModule, QStringLiteral("Laden")).Run({{50000, [&] { f(); }}}); })src", {}},
        {R"src(void A::Laden() { Procedure(kModule, QStringLiteral("Speichern")).Run({}); })src", {QStringLiteral("Laden Speichern")}},
        {R"src(bool Frei(int a) { if (a) { return Procedure(QStringLiteral("mod"), QStringLiteral("Frei")).Run({}); } return false; })src", {}},
        // Properties: reading X, writing SetX.
        {R"src(QString A::Text() const { Procedure(kModule, QStringLiteral("Text [GET]")); })src", {}},
        {R"src(void A::SetText(const QString& t) { Procedure(kModule, QStringLiteral("Text [LET]")); })src", {}},
        {R"src(void A::Text(const QString& t) { Procedure(kModule, QStringLiteral("Text [LET]")); })src", {QStringLiteral("Text Text [LET]")}},
        {R"src(void A::SetText(long i) {
               Fehlerwacht::Instance().Enter(QStringLiteral("[A] Public Property Let Text(ByVal i As Long)"), {}); })src", {}},
        {R"src(void A::Form_Load() {
               Fehlerwacht::Instance().Enter(
                   QStringLiteral("[A] Private Sub Form_Load()"));
               Fehlerwacht::Instance().CallStack(QStringLiteral("[A] Private Function Lesen() As Boolean")); })src",
         {QStringLiteral("Form_Load Lesen")}},
        // A lambda's text is its function's; a comment's is none.
        {R"src(void A::Connect() { connect(w, &W::K, this, [this](long i) { Procedure(kModule, QStringLiteral("K")).Run({}); }); })src",
         {QStringLiteral("Connect K")}},
        {R"src(void A::B() {
               // Procedure(kModule, QStringLiteral("C"))
             })src", {}},
    };
    for (const Fall& f : faelle) EXPECT_EQ(Abweichungen(QString::fromUtf8(f.source)), f.abweichungen) << f.source;
}
