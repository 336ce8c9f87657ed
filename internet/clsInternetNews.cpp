// The news of the update server: one message per source (general, program, system version,
// customer groups, customer), shown once per change of the file's modification stamp.
#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "internet/InternetText.h"
#include "internet/ScreenText.h"
#include "internet/clsInternet.h"
#include "platform/base/Registry.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/rtf/RtfReader.h"

namespace {
// Base name of the registry values that hold the stamps. The general and program messages share it
// under different keys; the system and group messages append a suffix.
const QString LastMotd = QStringLiteral("LastMotd");
}  // namespace

// Asks for the file's date before its text, so that an unchanged message costs no download. Each
// early return leaves the stored stamp as it was, and the message is tried again at the next
// check.
void clsInternet::ShowMessage(const QString& iniFile, const QString& section, const QString& key, const QString& regKey,
                              const QString& regName, const QString& caption, bool forceShow) {
    if (key.isEmpty()) return;
    const QString address = CompleteURL(ReadIniKey(iniFile, section, key));
    if (address.isEmpty()) return;
    long laenge = 0;
    QString datum, zeit;
    if (GetInternetFileInfo(address, laenge, datum, zeit) != 200) return;
    const QString stamp = datum + QLatin1Char(' ') + zeit;
    // The stamps are compared for equality, not for age, so a file replaced by an older one is
    // shown too. With forceShow the comparison is skipped, but the stamp is still stored
    // afterwards.
    if (!forceShow && Common().RegRead(RegRoot::CurrentUser, regKey, regName) == stamp) return;
    const QString answer = ReadToString(address, itTextFile);
    if (answer.isEmpty()) return;
    const bool rtf = ScreenText::IsRtf(answer);
    QString text = ScreenText::ForWindow(answer, rtf);
    long selStart = 0;
    Common().EditText(caption, text, selStart, rtf, 2, nullptr);
    // Stored only once the text was shown, so that a message that failed to arrive comes again.
    (void)Common().RegWrite(RegRoot::CurrentUser, regKey, regName, stamp);
}

// Works from m_supportPath, which SupportFilePath must have set before; StartCheck does so ahead
// of its call with forceShow false.
void clsInternet::CheckMOTD(bool forceShow) {
    Procedure(QStringLiteral("clsInternet"), QStringLiteral("CheckMOTD")).Run({
        {50000, [&] {
             const QString general = GeneralRedirectFile();
             ShowMessage(general, QStringLiteral("general"), QStringLiteral("motd"), QString(), LastMotd,
                         QStringLiteral("Aktuelle Informationen von ") + TLStart::CompanyName(), forceShow);
             ShowMessage(ProgramRedirectFile(), QStringLiteral("DEDovuz"), QStringLiteral("motd"),
                         QStringLiteral("DEDovuz\\Internet"), LastMotd,
                         QStringLiteral("Aktuelle Informationen für ") + TLStart::ProductTitle(), forceShow);
             // The key carries the version number: 600 looks up "win600" in the section "os" of
             // the general file.
             ShowMessage(general, QStringLiteral("os"), QStringLiteral("win") + QString::number(Env().WinVersion()),
                         QString(), LastMotd + QStringLiteral("os"),
                         QStringLiteral("Aktuelle Informationen zu Ihrem Betriebssystem"), forceShow);
         }},
        {50010, [&] {
             // A missing program object, an absent value or an exception all count as no groups.
             QString groups;
             try {
                 if (TLStart::AppObj) groups = TLStart::AppObj->MOTDGroups().value_or(QString());
             } catch (...) {
                 groups.clear();
             }
             if (groups.isEmpty()) return;
             // Each group keeps its own stamp: groups A and B use the values LastMotdA and
             // LastMotdB. An empty part between two separators is dropped by the key test in
             // ShowMessage.
             for (const QString& group : groups.split(Env().ListSep()))
                 ShowMessage(GeneralRedirectFile(), QStringLiteral("motdgroups"), group, QString(), LastMotd + group,
                             QStringLiteral("Besondere Gruppen-Informationen"), forceShow);
         }},
        {50020, [&] {
             QString kunde;
             try {
                 if (TLStart::AppObj) kunde = TLStart::AppObj->KundenID().value_or(QString());
             } catch (...) {
                 kunde.clear();
             }
             if (kunde.isEmpty()) return;
             // The customer section may live in a file of its own; without a redirect the support
             // file serves. Unlike the general and program files, this one is not cached in a
             // member, so each call looks up the redirect again.
             QString kundenIni = m_supportPath;
             const QString redirected = FetchRedirect(ReadIniKey(m_supportPath, QStringLiteral("kunden"), QStringLiteral("redirect")));
             if (!redirected.isEmpty()) kundenIni = redirected;
             // The customer's ID is both the INI key and the name of the registry value, so
             // another customer on the same account has a separate stamp.
             ShowMessage(kundenIni, QStringLiteral("kunden"), kunde, QString(), kunde,
                         QStringLiteral("Persönliche Informationen für Sie"), forceShow);
         }},
    });
}
