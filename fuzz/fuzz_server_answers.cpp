// Fuzz target of the readers of update-server answers: the INI reader on a downloaded file, the
// first line of a redirection file completed to an address, the HTML-page test and the text
// decoding. Any bytes are read without a crash or a memory fault, and the results keep their
// rules: the first line is a prefix without line ends, a completed address is the line itself,
// an "http:" address or one below the home page. The same bytes go through the reader of
// geocoding answers: a result without a status is empty, and a coordinate is always a number.
#include "internet/GeoAnswer.h"
#include "internet/InternetText.h"
#include "platform/base/ProfileFile.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {
QString IniPath() {
    static const QString path = QDir::tempPath() + QStringLiteral("/fuzz_server_answers_%1.ini").arg(getpid());
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    {
        QFile f(IniPath());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(bytes);
    }
    for (const char* section : {"general", "DEDovuz", "URL", ""})
        for (const char* key : {"redirect", "data", "HELPURL", "motd"})
            if (ProfileFile::GetString(IniPath(), QString::fromLatin1(section), QString::fromLatin1(key)).size() > 32766)
                std::abort();

    const QString text = InternetText::DecodeAnswer(bytes);
    const QString line = InternetText::FirstLine(text);
    const bool hasCr = text.contains(QLatin1Char('\r')), hasLf = text.contains(QLatin1Char('\n'));
    if (!text.startsWith(line) || line.contains(QLatin1Char('\r'))) std::abort();
    if (!hasCr && line.contains(QLatin1Char('\n'))) std::abort();
    if (!hasCr && !hasLf && line.contains(QChar(u'\0'))) std::abort();
    const QString home = QStringLiteral("http://haupt.example/seite/");
    const QString url = InternetText::CompleteURL(line, home);
    if (!line.isEmpty() && url != line && !url.startsWith(QLatin1String("http:")) && !url.startsWith(home)) std::abort();
    if (line.isEmpty() && !url.isEmpty()) std::abort();
    (void)InternetText::IsHtmlPage(text);
    (void)InternetText::MakeURL({home, line, QStringLiteral("redirect.txt")});
    // A version text (or the address of a version file) and the last part of an address.
    long major = -1, minor = -1, revision = -1;
    InternetText::SplitVersion(line, major, minor, revision);
    if (line.isEmpty() && (major != -1 || minor != -1 || revision != -1)) std::abort();
    (void)InternetText::IsGermanNumber(line);
    if (InternetText::LastPart(line).contains(QLatin1Char('/'))) std::abort();

    const GeoAnswer geo = GeoAnswer::Read(bytes);
    if (!geo.valid && (!geo.status.isEmpty() || geo.lng != 0.0 || geo.lat != 0.0 || !geo.address.isEmpty())) std::abort();
    if (!std::isfinite(geo.lng) || !std::isfinite(geo.lat)) std::abort();
    if (GeoAnswer::Number(geo.lng).contains(QLatin1Char('.'))) std::abort();
    return 0;
}
