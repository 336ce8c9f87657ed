// The layers of the program as its includes show them: each folder includes only its own headers
// and those of the layers below it. The three platform libraries are base <- storage <- widgets;
// above them core <- wizard <- shell <- letter <- lists <- masks <- databases, with internet and
// documents beside databases. The link order of the libraries is the same (CMakeLists.txt).
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

QString Source(const QString& relative) { return QStringLiteral(VELINOR_SOURCE_DIR "/") + relative; }

// The layer of a source path ("platform/storage/clsTLDB.h" -> "platform/storage", "lists/x.h" ->
// "lists"), or an empty text for a path of no layer.
QString LayerOf(const QString& path) {
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() < 2) return {};
    if (parts[0] == QLatin1String("platform")) return parts.size() > 2 ? parts[0] + QLatin1Char('/') + parts[1] : QString();
    return parts[0];
}

// What each layer may include besides itself.
const QMap<QString, QStringList>& Allowed() {
    static const QMap<QString, QStringList> allowed = [] {
        const QStringList order = {QStringLiteral("platform/base"), QStringLiteral("platform/storage"), QStringLiteral("platform/widgets"),
                                   QStringLiteral("core"),          QStringLiteral("wizard"),           QStringLiteral("shell"),
                                   QStringLiteral("letter"),        QStringLiteral("lists"),            QStringLiteral("masks"),
                                   QStringLiteral("databases")};
        QMap<QString, QStringList> out;
        for (int i = 0; i < order.size(); ++i) out[order[i]] = order.mid(0, i);
        out[QStringLiteral("internet")] = order;
        out[QStringLiteral("documents")] = order;
        return out;
    }();
    return allowed;
}

struct Crossing {
    QString file;
    QString included;
};

std::vector<Crossing> Crossings() {
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"), QRegularExpression::MultilineOption);
    std::vector<Crossing> out;
    for (auto it = Allowed().cbegin(); it != Allowed().cend(); ++it) {
        QDirIterator files(Source(it.key()), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next().mid(Source(QString()).size());
            const QString text = QString::fromUtf8(TestFiles::ReadBytes(Source(path)));
            for (auto m = include.globalMatch(text); m.hasNext();) {
                const QString included = m.next().captured(1);
                const QString layer = LayerOf(included);
                if (layer.isEmpty() || layer == it.key() || !Allowed().contains(layer)) continue;
                if (!it.value().contains(layer)) out.push_back({path, included});
            }
        }
    }
    return out;
}

}  // namespace

TEST(Layers, EveryFolderIncludesOnlyItsOwnAndTheLayersBelow) {
    const std::vector<Crossing> crossings = Crossings();
    for (const Crossing& c : crossings)
        ADD_FAILURE() << c.file.toStdString() << " includes " << c.included.toStdString() << " of a layer above it";
    EXPECT_TRUE(crossings.empty());
}

TEST(Layers, ThePlatformHasNoFilesOutsideItsThreeLibraries) {
    QDirIterator files(Source(QStringLiteral("platform")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files);
    QStringList loose;
    while (files.hasNext()) loose << files.next();
    EXPECT_TRUE(loose.isEmpty()) << loose.join(QLatin1Char(' ')).toStdString();
}
