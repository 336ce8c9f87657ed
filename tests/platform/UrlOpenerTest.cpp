/*
 * Checks which addresses are handed on for opening and how a mail is passed to the mail command.
 * The fixture puts a hook in place of the real opening and collects what reaches it, so a refused
 * address shows as an empty list. Mail goes another way: a stub command records its arguments, or
 * the call has to fail with an error text.
 */
#include "platform/UrlOpener.h"

#include "support/StubXdgEmail.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {
class UrlOpenerTest : public testing::Test {
protected:
    void SetUp() override {
        UrlOpener::SetOpenHook([this](const QUrl& u) {
            opened << u.toString();
            return true;
        });
    }
    // The hook holds this fixture's address, so it has to go before the fixture is destroyed.
    void TearDown() override { UrlOpener::SetOpenHook({}); }
    QStringList opened;
};
}  // namespace

TEST_F(UrlOpenerTest, OpensOnlyTheSchemesTheCallerAllows) {
    struct Case { const char* address; int allowed; bool opens; };
    const Case cases[] = {
        {"http://www.example.com/a?b=c", UrlOpener::DefaultSchemes, true},
        {"HTTPS://www.example.com", UrlOpener::DefaultSchemes, true},
        {"mailto:hotline@example.com", UrlOpener::DefaultSchemes, true},
        {"mailto:hotline@example.com", UrlOpener::WebOnly, false},
        {"tel:+4930123", UrlOpener::DefaultSchemes, false},
        {"tel:+4930123", UrlOpener::DefaultSchemes | UrlOpener::Tel, true},
        {"file:///etc/passwd", UrlOpener::DefaultSchemes, false},
        {"javascript:alert(1)", UrlOpener::DefaultSchemes, false},
        {"ftp://example.com/x", UrlOpener::DefaultSchemes, false},
        {"www.example.com", UrlOpener::DefaultSchemes, false},
        {"http:///no-host", UrlOpener::DefaultSchemes, false},
        {"", UrlOpener::DefaultSchemes, false},
    };
    for (const Case& c : cases) {
        // The rows share one fixture, so the list is emptied for each. Its size is compared
        // besides the answer, because a refused address must also not reach the hook.
        opened.clear();
        EXPECT_EQ(UrlOpener::Open(QString::fromUtf8(c.address), c.allowed), c.opens) << c.address;
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.address;
    }
}

TEST_F(UrlOpenerTest, ComposeMailPassesAnArgumentVectorWithoutAShell) {
    StubXdgEmail stub;
    // Quotes, $( ), backquotes and line ends must arrive unchanged as one argument. A shell would
    // run the touch and leave pwned in the working directory, where the last check looks.
    const QString body = QStringLiteral("Zeile 1\r\nZeile \"2\" $(touch pwned) `id`; & | 'x'\r\näöü");
    QString error;
    ASSERT_TRUE(UrlOpener::ComposeMail(QStringLiteral("hotline@example.com"), QStringLiteral("Fehler: X, F=5"), body, &error)) << error.toStdString();
    EXPECT_EQ(stub.Arguments(), (QStringList{QStringLiteral("--subject"), QStringLiteral("Fehler: X, F=5"), QStringLiteral("--body"), body,
                                             QStringLiteral("hotline@example.com")}));
    EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));
}

TEST_F(UrlOpenerTest, ComposeMailReportsFailures) {
    {
        StubXdgEmail failing(3);
        QString error;
        EXPECT_FALSE(UrlOpener::ComposeMail(QStringLiteral("a@b.de"), QStringLiteral("s"), QStringLiteral("b"), &error));
        EXPECT_TRUE(error.contains(QLatin1String("3")));
    }
    {
        // A recipient that looks like an option is not passed on as one.
        StubXdgEmail stub;
        // The empty body adds no --body either, so just the subject pair is left and the call
        // still succeeds.
        EXPECT_TRUE(UrlOpener::ComposeMail(QStringLiteral("--utf8"), QStringLiteral("s"), QString()));
        EXPECT_EQ(stub.Arguments(), (QStringList{QStringLiteral("--subject"), QStringLiteral("s")}));
    }
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(TestEnv::Folder(QStringLiteral("empty-bin"))));
    QString error;
    // An ASSERT here would return early on failure and leave the changed PATH to later tests.
    EXPECT_FALSE(UrlOpener::ComposeMail(QStringLiteral("a@b.de"), QStringLiteral("s"), QStringLiteral("b"), &error));
    qputenv("PATH", oldPath);
    EXPECT_FALSE(error.isEmpty());
}
