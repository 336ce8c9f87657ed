// Ten programs on one server database at once: a 300,000-record address database, ten worker
// processes of the program's own classes adding, editing and flagging records for 60 s, then
// the database read back with psql and compared with each worker's own log (bench/Lastprobe.h).
// Prints the outcome counts and the saves per second; fails on any record lost or doubled, any
// refused save not told, or a worker that hangs. VELINOR_BENCH_LAST_RECORDS, _PROCESSES and
// _SECONDS set other sizes.
#include "bench/BenchServer.h"
#include "bench/Lastprobe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

long Groesse(const char* name, long vorgabe) {
    bool ok = false;
    const long v = qEnvironmentVariable(name).toLong(&ok);
    return ok && v > 0 ? v : vorgabe;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--arbeiter") == 0) {
        QCoreApplication app(argc, argv);
        return Lastprobe::Arbeiter(app.arguments().mid(2));
    }
    QCoreApplication app(argc, argv);
    BenchServer::Datenbank server;
    const long records = Groesse("VELINOR_BENCH_LAST_RECORDS", 300000);
    const int prozesse = int(Groesse("VELINOR_BENCH_LAST_PROCESSES", 10));
    const long sekunden = Groesse("VELINOR_BENCH_LAST_SECONDS", 60);
    QTemporaryDir dir;
    Lastprobe::Lauf lauf;
    lauf.pfad = BenchAdressen::MakeDatabase(dir.path(), QStringLiteral("Last"));
    lauf.anfang = records;
    lauf.prozesse = prozesse;
    lauf.ms = sekunden * 1000;
    lauf.logOrdner = dir.path();
    const QString self = QCoreApplication::applicationFilePath();
    lauf.starten = [&](QProcess& p, const QStringList& args) { p.start(self, QStringList{QStringLiteral("--arbeiter")} + args); };
    lauf.lesen = [&](const QString& sql) { return server.Lesen(lauf.pfad, sql); };
    QString fehler;
    QElapsedTimer t;
    t.start();
    if (!Lastprobe::Anlegen(lauf.pfad, records, fehler)) {
        std::fprintf(stderr, "load: %s\n", qPrintable(fehler));
        return 1;
    }
    std::printf("load records: %ld\nload processes: %d\nload build: %.1f s\n", records, prozesse, double(t.elapsed()) / 1000);
    std::fflush(stdout);
    const Lastprobe::Befund b = Lastprobe::Ausfuehren(lauf);
    std::printf("load adds: %ld\nload edits: %ld\nload flags: %ld\n", b.adds, b.edits, b.flags);
    for (const auto& [nummer, anzahl] : b.refused) std::printf("load refused (%ld): %ld\n", nummer, anzahl);
    std::printf("load saves: %.1f per s\n", double(b.adds + b.edits + b.flags) / double(sekunden));
    std::printf("load faults: %lld\n", static_cast<long long>(b.fehler.size()));
    for (const QString& f : b.fehler) std::printf("  %s\n", qPrintable(f));
    std::fflush(stdout);
    return b.fehler.isEmpty() ? 0 : 1;
}
