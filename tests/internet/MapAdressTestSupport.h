#pragma once
// Shared pieces of the map and telephone tests: addresses, the options in the registry, the
// service hosts on fixed test addresses and a recorder of the addresses the opener would open.
#include "TestEnv.h"
// Its readable QString output in failure messages.
#include "UpdateTestSupport.h"

#include "internet/clsMapAdress.h"
#include "platform/base/ArgDict.h"
#include "platform/base/Registry.h"
#include "platform/storage/Adresse.h"
#include "platform/widgets/UrlOpener.h"
#include "platform/widgets/clsCommon.h"

#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace MapTest {

inline std::shared_ptr<Adresse> MakeAdresse(const QString& strasse, const QString& plzOrt, const QString& name1 = QString(),
                                            const QString& vorname = QString()) {
    auto a = std::make_shared<Adresse>();
    a->STRASSE = strasse;
    a->PLZORT = plzOrt;
    a->NAME1 = name1;
    a->Vorname = vorname;
    a->Kurzname = (vorname.isEmpty() ? QString() : vorname + QLatin1Char(' ')) + name1;
    return a;
}

inline void SetOption(const QString& name, const QString& value) {
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("MapAdress"), name, value));
}
inline QString Option(const QString& name) { return Common().RegRead(RegRoot::CurrentUser, QStringLiteral("MapAdress"), name); }

inline void SetHost(const QString& name, const QString& host) {
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Internet"), name, host));
}

inline ArgDictPtr Args(const QString& function, const std::shared_ptr<Adresse>& ziel, const std::shared_ptr<Adresse>& start = nullptr) {
    auto d = std::make_shared<ArgDict>();
    if (!function.isNull()) d->Add(QStringLiteral("Function"), function);
    if (ziel) d->Add(QStringLiteral("Adresse"), QVariant::fromValue(ziel));
    if (start) d->Add(QStringLiteral("Start"), QVariant::fromValue(start));
    return d;
}

// Records what the URL opener and the program start would open, instead of opening it.
class OpenRecorder {
public:
    OpenRecorder() {
        m_oldOpen = UrlOpener::SetOpenHook([this](const QUrl& url) {
            urls << QString::fromLatin1(url.toEncoded());
            return openResult;
        });
    }
    ~OpenRecorder() { UrlOpener::SetOpenHook(m_oldOpen); }
    QStringList urls;
    bool openResult = true;

private:
    UrlOpener::OpenHook m_oldOpen;
};

// The four web services on fixed test hosts.
inline void TestHosts() {
    SetHost(QStringLiteral("KartenServer"), QStringLiteral("http://karten.test"));
    SetHost(QStringLiteral("BranchenServer"), QStringLiteral("http://branchen.test/"));
    SetHost(QStringLiteral("TelefonbuchServer"), QStringLiteral("http://telefonbuch.test:8080"));
    SetHost(QStringLiteral("OertlicheServer"), QStringLiteral("http://oertliche.test"));
}

}  // namespace MapTest
