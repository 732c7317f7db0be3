// A competition on a PostgreSQL server over loopback: create, open, one typed cell, how long a
// typed time takes to reach eight other stations, and eight stations typing together for minutes. Starts a
// cluster of its own with scripts/server.sh in a temporary folder (or uses VASTREL_BENCH_SERVER, an address).
#include "BenchData.h"
#include "app/StationSync.h"
#include "server/ServerCompetition.h"
#include "server/ServerConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>

using namespace vastrel;
using namespace vastrel::bench;

namespace {

ServerAddress address;
const QString kName = u"Bench"_s;
QString ownCluster; // the folder of the cluster this run started, which it may kill and start again
const QString kScript = QStringLiteral(VASTREL_SOURCE_DIR "/scripts/server.sh");

bool StartCluster(bool fresh) {
    QStringList arguments = {kScript,       u"--dir"_s,     ownCluster,      u"--port"_s, u"55977"_s,
                             u"--listen"_s, u"127.0.0.1"_s, u"--password"_s, u"bench"_s};
    if (fresh) {
        arguments << u"--fresh"_s;
    }
    return QProcess::execute(u"bash"_s, arguments) == 0;
}

struct Connected {
    explicit Connected(const QString& station) : competition(connection) {
        QString error;
        if (!connection.Open(address, station, &error)) {
            qFatal("%s", qPrintable(error));
        }
    }
    ServerConnection connection;
    ServerCompetition competition;
};

const TableData& Rows() {
    static const TableData data = [] {
        Competition c;
        c.Recalculate();
        return c.table.Data();
    }();
    return data;
}

// The competition the other benchmarks read and write, made once.
void EnsureCompetition() {
    static const bool made = [] {
        Connected station(u"Anmeldung"_s);
        return station.competition.Create(kName, Rows(), true, nullptr, nullptr);
    }();
    if (!made) {
        qFatal("the competition could not be made");
    }
}

void BM_CreateFromTable(benchmark::State& state) {
    Connected station(u"Anmeldung"_s);
    for (auto _ : state) {
        if (!station.competition.Create(kName, Rows(), true, nullptr, nullptr)) {
            state.SkipWithError("create failed");
        }
    }
}
BENCHMARK(BM_CreateFromTable)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenFromServer(benchmark::State& state) {
    EnsureCompetition();
    Connected station(u"Ziel"_s);
    for (auto _ : state) {
        TableData data;
        station.competition.Load(kName, data, nullptr);
        benchmark::DoNotOptimize(data.rows.size());
    }
}
BENCHMARK(BM_OpenFromServer)->Unit(benchmark::kMillisecond);

// One typed time: the row locked, scored, written with its log entries, committed.
void BM_TypedCellRoundTrip(benchmark::State& state) {
    EnsureCompetition();
    Connected station(u"Ziel"_s);
    TableData data;
    station.competition.Load(kName, data, nullptr);
    static int i = 0;
    for (auto _ : state) {
        const std::vector<TypedCell> typed = {{9, u"8.%1"_s.arg(i % 10), std::nullopt}};
        station.competition.Enter(data.rows[static_cast<std::size_t>(i++ % 1000)].id, typed, true);
    }
}
BENCHMARK(BM_TypedCellRoundTrip)->Unit(benchmark::kMillisecond);

// A command that changes an entered cell of every row (the age factors): the station sends the
// whole change and shows the server's scored rows.
void BM_EveryRowChangedOnAStation(benchmark::State& state) {
    EnsureCompetition();
    Connected station(u"Ziel"_s);
    TableData data;
    station.competition.Load(kName, data, nullptr);
    ResultTable table;
    table.Replace(std::move(data));
    SilentUi ui;
    StationSync sync(table, ui, station.connection, station.competition, nullptr);
    sync.Start();
    const std::size_t column = static_cast<std::size_t>(table.ColumnNumber(u"AF"_s) - 1);
    static int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Change change;
        const QString factor = (i++ % 2) ? u"0.9000"_s : u"1.0000"_s;
        for (int row = 1; row <= table.RowCount(); ++row) {
            change.AddCell(table.IdOf(row), static_cast<std::size_t>(row - 1), column,
                           table.CellView(row, static_cast<int>(column) + 1), factor);
        }
        table.Apply(change);
        state.ResumeTiming();
        if (!sync.SendChanges()) {
            state.SkipWithError("send failed");
        }
    }
    sync.Stop();
}
BENCHMARK(BM_EveryRowChangedOnAStation)->Unit(benchmark::kMillisecond)->Iterations(2);

// From a typed time to the moment each of eight other stations holds it from the change log.
void BM_TypedTimeSeenByEightStations(benchmark::State& state) {
    EnsureCompetition();
    Connected writer(u"Start"_s);
    std::vector<std::unique_ptr<Connected>> followers;
    std::vector<qint64> caughtUp(8, 0);
    TableData data;
    writer.competition.Load(kName, data, nullptr);
    for (int f = 0; f < 8; ++f) {
        followers.push_back(std::make_unique<Connected>(u"Station %1"_s.arg(f)));
        TableData unused;
        followers.back()->competition.Load(kName, unused, nullptr);
        QSqlDriver* driver = followers.back()->connection.Database().driver();
        QObject::connect(driver, &QSqlDriver::notification,
                         [&, f](const QString&, QSqlDriver::NotificationSource, const QVariant&) {
                             ServerCompetition& c = followers[static_cast<std::size_t>(f)]->competition;
                             if (const auto changes = c.ChangesSince(c.LastSequence(), nullptr);
                                 changes && !changes->empty()) {
                                 c.SetLastSequence(changes->back().sequence);
                                 caughtUp[static_cast<std::size_t>(f)] = changes->back().sequence;
                             }
                         });
        driver->subscribeToNotification(u"vastrel_changes"_s);
    }
    std::vector<double> seconds;
    static int i = 0; // every time a new text, over repetitions too: an unchanged cell notifies nothing
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const std::vector<TypedCell> typed = {{11, u"4:%1.0"_s.arg(10 + i % 40), std::nullopt}};
        writer.competition.Enter(data.rows[static_cast<std::size_t>(i++ % 1000)].id, typed, true);
        QString error;
        const auto mine = writer.competition.ChangesSince(writer.competition.LastSequence(), &error);
        const qint64 target = mine && !mine->empty() ? mine->back().sequence : 0;
        writer.competition.SetLastSequence(target);
        while (std::any_of(caughtUp.begin(), caughtUp.end(), [&](qint64 s) { return s < target; }) &&
               timer.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        seconds.push_back(timer.nsecsElapsed() / 1e9);
        state.SetIterationTime(seconds.back());
    }
    std::sort(seconds.begin(), seconds.end());
    state.counters["p99_ms"] = seconds[static_cast<std::size_t>(seconds.size() * 0.99)] * 1000;
}
BENCHMARK(BM_TypedTimeSeenByEightStations)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

// Eight stations typing ten cells a second each for five minutes (VASTREL_SOAK_SECONDS to
// shorten it), each its own distance of the same 400 rows, so rows are scored by several stations
// at once. At the end every station's table equals the server's cell for cell, the server holds
// each station's last text in each of its cells, and its points are what scoring the whole table
// gives; any difference fails the run. With an argument, the server is killed (as by a power
// cut) every that many seconds and started again two seconds later, while the stations type on.
void BM_EightStationsTypingTogether(benchmark::State& state) {
    struct Station {
        explicit Station(const QString& name) : connected(name) {}
        Connected connected;
        ResultTable table;
        SilentUi ui;
        std::unique_ptr<StationSync> sync;
    };
    const QString name = u"Dauerlauf"_s;
    TableData start = Rows();
    start.rows.resize(400);
    if (!Connected(u"Anmeldung"_s).competition.Create(name, start, true, nullptr, nullptr)) {
        state.SkipWithError("create failed");
        return;
    }
    const int killEvery = static_cast<int>(state.range(0));
    if (killEvery > 0 && ownCluster.isEmpty()) {
        state.SkipWithError("killing the server needs a cluster of the run's own");
        return;
    }
    QTemporaryDir queues;
    std::vector<std::unique_ptr<Station>> stations;
    for (int s = 0; s < 8; ++s) {
        auto& station = stations.emplace_back(std::make_unique<Station>(u"Bahn %1"_s.arg(s + 1)));
        TableData data;
        station->connected.competition.Load(name, data, nullptr);
        station->table.Replace(std::move(data));
        station->sync =
            std::make_unique<StationSync>(station->table, station->ui, station->connected.connection,
                                          station->connected.competition, nullptr);
        station->sync->KeepQueueIn(queues.path());
        station->sync->Start();
    }
    const int seconds = qEnvironmentVariableIsSet("VASTREL_SOAK_SECONDS")
                            ? qEnvironmentVariableIntValue("VASTREL_SOAK_SECONDS")
                            : 300;
    std::map<std::pair<RowId, int>, QString> typed; // the last text each station typed in a cell
    std::mt19937 random(2026);
    int count = 0, kills = 0;
    const auto typeOne = [&](Station& station, std::size_t s) {
        ResultTable& table = station.table;
        const int column = table.ColumnNumber(QString::fromUtf16(kDistances[s].timeKey));
        const int row = 1 + static_cast<int>(random() % static_cast<unsigned>(table.RowCount()));
        const int n = count++;
        const QString text = kDistances[s].group == DistanceGroup::Sprint
                                 ? u"%1.%2"_s.arg(10 + n % 20).arg(n % 10)
                                 : u"%1:%2.%3"_s.arg(2 + n % 10).arg(10 + n % 50).arg(n % 10);
        Change change;
        change.AddCell(table.IdOf(row), static_cast<std::size_t>(row - 1),
                       static_cast<std::size_t>(column - 1), table.CellView(row, column), text);
        table.Apply(change);
        typed[{table.IdOf(row), column}] = text;
    };
    for (auto _ : state) {
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            for (std::size_t s = 0; s < stations.size(); ++s) {
                typeOne(*stations[s], s);
            }
        });
        tick.start(100);
        QElapsedTimer clock;
        clock.start();
        qint64 nextKill = killEvery * 1000;
        while (clock.elapsed() < seconds * 1000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            if (killEvery > 0 && clock.elapsed() >= nextKill && nextKill + 5000 < seconds * 1000) {
                QProcess::execute(u"bash"_s, {kScript, u"--dir"_s, ownCluster, u"--kill"_s});
                QTimer::singleShot(2000, [] { StartCluster(false); });
                ++kills;
                nextKill += killEvery * 1000;
            }
        }
        tick.stop();
        // Back online by the stations' own polls, then everything sent.
        QElapsedTimer settling;
        settling.start();
        const auto allSent = [&] {
            return std::all_of(stations.begin(), stations.end(), [](const auto& station) {
                return station->sync->SendChanges() && station->sync->CatchUp();
            });
        };
        while (!allSent() && settling.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
        }
        if (!allSent()) {
            state.SkipWithError("a station could not send");
        }
        for (const auto& station : stations) {
            station->sync->CatchUp();
        }
    }
    TableData server;
    Connected(u"Druck"_s).competition.Load(name, server, nullptr);
    std::map<RowId, const RowCells*> serverRows;
    for (const Row& row : server.rows) {
        serverRows[row.id] = &row.data.cells;
    }
    int diverged = 0, lost = 0, misscored = 0;
    for (const auto& station : stations) {
        const TableData& data = station->table.Data();
        diverged += data.rows.size() != server.rows.size();
        for (const Row& row : data.rows) {
            const auto at = serverRows.find(row.id);
            diverged += at == serverRows.end() || !(*at->second == row.data.cells);
        }
    }
    for (const auto& [cell, text] : typed) {
        const auto at = serverRows.find(cell.first);
        lost += at == serverRows.end() || at->second->At(static_cast<std::size_t>(cell.second - 1)) != text;
    }
    ResultTable reference;
    reference.Replace(TableData(server));
    TableView view(reference);
    SilentUi ui;
    Scorer scorer(reference, ui, &view);
    RecalculateAll(view, scorer, ui);
    for (int row = 1; row <= reference.RowCount(); ++row) {
        misscored += !(reference.Cells(row) == serverRows[reference.IdOf(row)][0]);
    }
    state.counters["cells"] = count;
    state.counters["server_kills"] = kills;
    state.counters["rows_diverged"] = diverged;
    state.counters["cells_lost"] = lost;
    state.counters["rows_misscored"] = misscored;
    if (diverged + lost + misscored > 0) {
        qWarning("%d rows diverged, %d cells lost, %d rows misscored", diverged, lost, misscored);
        state.SkipWithError("the stations and the server differ");
    }
    for (const auto& station : stations) {
        station->sync->Stop();
    }
}
BENCHMARK(BM_EightStationsTypingTogether)->Unit(benchmark::kSecond)->Iterations(1)->Arg(0)->Arg(20);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QString given = qEnvironmentVariable("VASTREL_BENCH_SERVER");
    const bool own = given.isEmpty();
    if (own) {
        ownCluster = dir.path();
        if (!StartCluster(true)) {
            return 1;
        }
        given = u"postgresql://vastrel:bench@127.0.0.1:55977/vastrel"_s;
    }
    address = *ParseServerAddress(given, nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (own) {
        QProcess::execute(u"bash"_s, {QStringLiteral(VASTREL_SOURCE_DIR "/scripts/server.sh"), u"--dir"_s,
                                      dir.path(), u"--stop"_s});
    }
    return 0;
}
