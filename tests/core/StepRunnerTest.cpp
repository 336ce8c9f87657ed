/*
 * Runs procedures built from numbered steps and checks what follows when a step throws. The queued
 * dialog answer decides whether the failing step is repeated or skipped, or whether the procedure
 * or the whole program ends. The steps write their numbers to a shared list, so the path taken can
 * be compared with the result text, the return value of Run and the recorded call stack. An answer
 * has to be queued before Run, because the dialog opens in the middle of it.
 */
#include "core/StepRunner.h"

#include "platform/base/TLError.h"
#include "platform/widgets/DialogDriver.h"
#include "support/TestEnv.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {
// The choice is captured by value because the click happens later, when the dialog is open. The
// window must contain the button with that number, since the found pointer is used directly.
ScriptedDialogDriver::WindowAction Answer(int choice) {
    return [choice](QWidget& w) { w.findChild<QPushButton*>(QStringLiteral("cmdContinue%1").arg(choice))->click(); };
}

class StepRunnerTest : public testing::Test {
protected:
    void SetUp() override {
        SetEndProgramHandler([this] { ended = true; });
    }
    // The handler holds a pointer to this fixture, so it is replaced before the fixture is
    // destroyed.
    void TearDown() override { SetEndProgramHandler({}); }

    // A recorded function: 50000 and 50010 build the result, 50020 fails (only the first
    // time when failOnce), 50030 finishes it.
    QString Function(bool failOnce, bool* completed) {
        Fehlerwacht::Instance().Enter(QStringLiteral("[modTest] Public Function Build(ByVal FailOnce As Boolean) As String"),
                                      {{QStringLiteral("FailOnce"), failOnce}});
        QString result;
        // Lives outside the steps, so the count survives a repeat of step 50020.
        int failures = 0;
        *completed = Procedure(QStringLiteral("modTest"), QStringLiteral("Build"))
                         .Run({
                             {50000, [&] { trace << 50000; result = QStringLiteral("a"); }},
                             {50010, [&] { trace << 50010; result += QStringLiteral("b"); }},
                             {50020, [&] {
                                  trace << 50020;
                                  // With failOnce the first attempt sees 0 and throws, the second
                                  // sees 1 and goes on. Without it the step throws on every
                                  // attempt.
                                  if (!failOnce || failures++ == 0) throw TLError(11, QStringLiteral("Division durch Null"));
                                  result += QStringLiteral("c");
                              }},
                             {50030, [&] { trace << 50030; result += QStringLiteral("d"); }},
                         });
        return result;
    }

    QList<int> trace;
    bool ended = false;
};

TEST_F(StepRunnerTest, TheFourAnswers) {
    struct Case {
        int answer;
        bool failOnce;
        QList<int> trace;
        const char* result;
        bool completed;
        bool ended;
        const char* word;
    };
    // A repeat traces 50020 twice and gives "abcd". Skipping loses the "c" yet still counts as
    // completed. The last two both stop at "ab" and differ in the ended flag.
    const Case cases[] = {
        {ecRetry, true, {50000, 50010, 50020, 50020, 50030}, "abcd", true, false, "RESUME"},
        {ecNext, false, {50000, 50010, 50020, 50030}, "abd", true, false, "RESUME NEXT"},
        {ecExit, false, {50000, 50010, 50020}, "ab", false, false, "EXIT"},
        {ecEnd, false, {50000, 50010, 50020}, "ab", false, true, "END"},
    };
    for (const Case& c : cases) {
        trace.clear();
        ended = false;
        TestEnv::Dialogs() << Answer(c.answer);
        bool completed = false;
        EXPECT_EQ(Function(c.failOnce, &completed), QString::fromUtf8(c.result)) << c.answer;
        EXPECT_EQ(trace, c.trace) << c.answer;
        EXPECT_EQ(completed, c.completed) << c.answer;
        EXPECT_EQ(ended, c.ended) << c.answer;
        const QStringList& e = Fehlerwacht::Instance().CallStackEntries();
        // An assertion that stops the test, because entries up to index 4 are read below.
        ASSERT_GE(e.size(), 5);
        EXPECT_TRUE(e[0].endsWith(QLatin1Char(' ') + QLatin1String(c.word))) << e[0].toStdString();
        EXPECT_TRUE(e[1].endsWith(QLatin1String(" Mod: modTest Proc: Build Line: 50020"))) << e[1].toStdString();
        EXPECT_TRUE(e[2].endsWith(QLatin1String(" ERROR 11 (Division durch Null), Source: "))) << e[2].toStdString();
        EXPECT_TRUE(e[3].endsWith(QLatin1String(" [modTest] Public Function Build(ByVal FailOnce As Boolean) As String")));
        EXPECT_EQ(e[4], QStringLiteral("\tFailOnce:\t(Boolean) ") + (c.failOnce ? QStringLiteral("True") : QStringLiteral("False")));
    }
    EXPECT_EQ(Err().Number, 0);
}

TEST_F(StepRunnerTest, ErrorOneLeavesEveryRecordedProcedureUnshown) {
    QList<int> outerTrace;
    // Error 1 passes through the inner and the outer Run up to the test, so outer step 50010 is
    // not reached and no answer is queued.
    auto inner = [] {
        Procedure(QStringLiteral("modTest"), QStringLiteral("Inner")).Run({{50000, [] { throw TLError(1, QStringLiteral("weiter")); }}});
    };
    EXPECT_THROW(Procedure(QStringLiteral("modTest"), QStringLiteral("Outer"))
                     .Run({{50000, [&] { outerTrace << 50000; inner(); }}, {50010, [&] { outerTrace << 50010; }}}),
                 TLError);
    EXPECT_EQ(outerTrace, QList<int>{50000});
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

TEST_F(StepRunnerTest, LeaveEndsTheProcedureWithoutAnError) {
    QList<int> steps;
    // Run returns true although 50010 was skipped: leaving early counts as completed, unlike the
    // exit answer.
    EXPECT_TRUE(Procedure(QStringLiteral("m"), QStringLiteral("p"))
                    .Run({{50000, [&] { steps << 50000; Procedure::Leave(); }}, {50010, [&] { steps << 50010; }}}));
    EXPECT_EQ(steps, QList<int>{50000});
}

TEST_F(StepRunnerTest, StandardExceptionsAreReportedToo) {
    TestEnv::Dialogs() << Answer(ecExit);
    // A standard exception carries no error number; it is recorded as error 5 with its what()
    // text.
    EXPECT_FALSE(Procedure(QStringLiteral("m"), QStringLiteral("p")).Run({{50000, [] { throw std::runtime_error("kaputt"); }}}));
    EXPECT_TRUE(Fehlerwacht::Instance().CallStackEntries().at(2).endsWith(QLatin1String("ERROR 5 (kaputt), Source: ")));
}

}  // namespace
