// The home-page search of the internet object: the stored home page, the chain of redirection
// files from the built-in site, the support file and the INI files it redirects to.
#include "core/StepRunner.h"
#include "internet/InternetText.h"
#include "internet/clsInternet.h"
#include "platform/base/Registry.h"
#include "platform/base/TLPath.h"
#include "platform/widgets/clsCommon.h"

#include <QFile>

namespace {
// Name of the current user's registry value that holds the last home page reached through
// redirects. The chain search deletes it first, and it is written again only after a support file
// has arrived.
const QString HomePageValue = QStringLiteral("HomePage");
constexpr int LastHop = 10;  // eleven sites at most: the built-in one and ten more
}  // namespace

// Only a page that was found is kept. After a failed search the member stays empty, so the next
// call searches again.
QString clsInternet::Homepage() {
    if (m_homepage.isEmpty()) m_homepage = FindHomePage();
    return m_homepage;
}

// Returns the site that delivered the support file, or an empty string. It also fills
// m_supportText and m_countURL for later use.
QString clsInternet::FindHomePage() {
    QString result;
    Procedure(QStringLiteral("clsInternet"), QStringLiteral("FindHomePage")).Run({
        {50000, [&] {
             long loaded = 0;
             bool tried = false, redirected = false, changed = false;
             const QString stored = Common().RegRead(RegRoot::CurrentUser, QString(), HomePageValue);
             const QString supportLocal = ServerCopyPath(m_supportName);
             const long textLimit = long(m_limits.textBytes);
             ResetTimeOut();
             // One search in twenty walks the chain again instead of trying the stored page first.
             if (m_draw() > 5) {
                 // Keeps the fallback below from asking a stored page a second time when it has
                 // just failed.
                 tried = true;
                 if (!stored.isEmpty()) loaded = Download(MakeURL({stored, m_supportName}), supportLocal, false, textLimit, changed);
             }
             QString site;
             if (loaded < 1 && !m_timedOut) {
                 (void)Common().RegDelete(RegRoot::CurrentUser, QString(), HomePageValue);
                 site = BuiltInSite();
                 // A chain that began on https stays there for values without a scheme.
                 const bool https = IsHttps(site);
                 QStringList visited;
                 for (int hops = 0;; ++hops) {
                     // Sites are compared in upper case, so a chain A, B, a stops at the third
                     // step and the support file is fetched from there.
                     if (visited.contains(site.toUpper())) break;
                     visited << site.toUpper();
                     const QString line =
                         InternetText::FirstLine(ReadToString(MakeURL({site, QStringLiteral("redirect.txt")}), itTextFile));
                     // No redirect line means that the chain ends here and this site is the one to
                     // use.
                     if (line.isEmpty()) break;
                     site = InternetText::CompleteURL(line, m_homepage, https);
                     redirected = true;
                     // At hops 10 the eleventh redirect.txt has been read; its target is still
                     // used as the site but is not asked for a further redirect.
                     if (hops >= LastHop) break;
                 }
                 if (!m_timedOut) loaded = Download(MakeURL({site, m_supportName}), supportLocal, false, textLimit, changed);
             } else {
                 // Also reached after a timeout without a download; the result then stays empty
                 // and the stored value is not deleted.
                 site = stored;
             }
             // Last resort for the runs in which the draw skipped the stored page.
             if (loaded < 1 && !tried && !stored.isEmpty()) {
                 loaded = Download(MakeURL({stored, m_supportName}), supportLocal, false, textLimit, changed);
                 if (loaded > 0) site = stored;
             }
             if (loaded >= 1) {
                 if (redirected) (void)Common().RegWrite(RegRoot::CurrentUser, QString(), HomePageValue, site);
                 result = site;
                 QFile support(TLPath::Native(supportLocal));
                 m_supportText = support.open(QIODevice::ReadOnly) ? InternetText::DecodeAnswer(support.read(loaded)) : QString();
             }
             if (!site.isEmpty()) m_countURL = MakeURL({site, QStringLiteral("DEDovuz.count")});
         }},
    });
    return result;
}

// Homepage() must run first because its search fills m_supportText. RedirectFile reads
// m_supportPath, which is set here, so callers need this method before it.
QString clsInternet::SupportFilePath() {
    if (!Homepage().isEmpty() && !m_supportText.isEmpty()) m_supportPath = ServerCopyPath(m_supportName);
    else return QString();
    return m_supportPath;
}

// The field caches the answer, including the fall back to the support file, so a redirect that
// failed is not fetched again while the field is filled.
QString clsInternet::RedirectFile(const QString& section, QString& field) {
    if (!field.isEmpty()) return field;
    field = m_supportPath;
    const QString local = FetchRedirect(ReadIniKey(m_supportPath, section, QStringLiteral("redirect")));
    if (!local.isEmpty()) field = local;
    return field;
}

QString clsInternet::GeneralRedirectFile() { return RedirectFile(QStringLiteral("general"), m_generalIni); }

QString clsInternet::ProgramRedirectFile() { return RedirectFile(QStringLiteral("DEDovuz"), m_programIni); }
