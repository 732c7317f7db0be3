#include "GTestPrinters.h"
#include "TestServer.h"
#include "scoring/RowScoring.h"
#include "server/PgTextArray.h"
#include "server/ServerCompetition.h"
#include "server/ServerConnection.h"
#include "server/Sql.h"
#include "table/ColumnModel.h"
#include "table/ResultTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;
using namespace vastrel;
using namespace vastrel::testing;

namespace {

const QStringList kAwkwardTexts = {u""_s,
                                   u"a"_s,
                                   u"a b"_s,
                                   u"a,b"_s,
                                   u"{x}"_s,
                                   u"\"quoted\""_s,
                                   u"back\\slash"_s,
                                   u"NULL"_s,
                                   u"'); DROP TABLE vastrel_rows; --"_s,
                                   u"Ä ß € 𝄞"_s,
                                   u"line\nbreak"_s,
                                   u" lead"_s,
                                   u"x;\"\n'\\"_s.repeated(10922) + u"end"_s}; // 65,535 characters

// The 33 columns and a few rows of results, as a station's table holds them.
TableData Competition(const QStringList& tabJoinedRows) {
    ResultTable table;
    DefineColumns(table, [](const QString& t) { return t.size() * 100.0; });
    for (const QString& row : tabJoinedRows) {
        table.AddRow(row);
    }
    table.SetCaption(u"Lauf 2026"_s);
    return table.Data();
}

const QString kAdler = u"1\t2026\t1\tm\t101\tAdler, Bernd\t1950"_s;
const QString kBerger = u"1\t2026\t2\tw\t102\tBerger, Clara\t1946"_s;

int Column(const char16_t* key) {
    ResultTable table;
    DefineColumns(table, [](const QString& t) { return t.size() * 100.0; });
    return table.ColumnNumber(key) - 1;
}

// The row as scoring leaves it: what every station must see after any order of writes.
RowCells Scored(const RowCells& cells) {
    ResultTable table;
    DefineColumns(table, [](const QString& t) { return t.size() * 100.0; });
    PointsCoefficients coefficients;
    LoadPointsCoefficients(coefficients);
    RowScoring scoring(ScoringColumnsOf(table), coefficients);
    ScoredRow scored = ScoreRow(scoring, cells, 1, true);
    return scored.changed ? scored.cells : cells;
}

struct Station {
    explicit Station(const ServerAddress& address, const QString& name) : competition(connection) {
        QString error;
        EXPECT_TRUE(connection.Open(address, name, &error)) << error.toStdString();
    }
    ServerConnection connection;
    ServerCompetition competition;
};

TEST(PgTextArrayTest, TextsComeBackFromTheServerAsTheyWent) {
    Station station(FreshDatabase(), u"Test"_s);
    std::vector<QStringView> texts(kAwkwardTexts.begin(), kAwkwardTexts.end());
    const QString literal = TextArrayLiteral(texts);
    QSqlQuery query(station.connection.Database());
    ASSERT_TRUE(vastrel::Run(query, u"SELECT cardinality(CAST(:a AS text[])), CAST(:a2 AS text[])::text"_s,
                             {literal, literal}));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), kAwkwardTexts.size());
    QString buffer;
    std::vector<QStringView> read;
    ASSERT_TRUE(ReadTextArray(query.value(1).toString(), buffer, read))
        << query.value(1).toString().toStdString();
    ASSERT_EQ(read.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(read[i].toString(), texts[i].toString());
    }
    for (const QString& broken : {u""_s, u"{"_s, u"{\"a}"_s, u"{a,}"_s, u"{{a}}"_s, u"a"_s, u"{\"a\"b}"_s}) {
        EXPECT_FALSE(ReadTextArray(broken, buffer, read)) << broken.toStdString();
    }
}

TEST(ServerAddressTest, AnAddressIsReadAsLibpqReadsIt) {
    QString problem;
    const auto full = ParseServerAddress(
        u"postgresql://ziel%201:pa%3Ass@192.168.1.10:5433/verein?competition=Lauf2026&sslmode=disable"_s,
        &problem);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->user, u"ziel 1"_s);
    EXPECT_EQ(full->password, u"pa:ss"_s);
    EXPECT_EQ(full->host, u"192.168.1.10"_s);
    EXPECT_EQ(full->port, 5433);
    EXPECT_EQ(full->database, u"verein"_s);
    EXPECT_EQ(full->competition, u"Lauf2026"_s);
    EXPECT_EQ(full->options, u"sslmode=disable"_s);
    EXPECT_EQ(full->Display(), u"Lauf2026 @ 192.168.1.10"_s);
    const auto bare = ParseServerAddress(u"postgres://ziel@/verein"_s, &problem);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->host, u"localhost"_s);
    EXPECT_EQ(bare->port, 5432);
    EXPECT_TRUE(bare->password.isEmpty()); // libpq then reads PGPASSWORD or ~/.pgpass
    const std::vector<std::pair<QString, QString>> refused = {
        {u"postgresql://server/verein"_s, u"es fehlt der Benutzer."_s},
        {u"postgresql://ziel@server"_s, u"es fehlt die Datenbank."_s},
        {u"postgresql://ziel@server/verein?x=a;b"_s,
         u"die Angabe \"x\" enthält ein Zeichen, das nicht weitergegeben werden kann."_s},
    };
    for (const auto& [text, why] : refused) {
        EXPECT_FALSE(ParseServerAddress(text, &problem)) << text.toStdString();
        EXPECT_TRUE(problem.endsWith(why)) << problem.toStdString();
    }
}

TEST(ServerConnectionTest, EachFailureIsNamedInOneMessage) {
    const ServerAddress good = TestServer();
    struct Case {
        ServerAddress address;
        QString message;
    };
    std::vector<Case> cases;
    ServerAddress port = good;
    port.port = 1;
    cases.push_back({port, u"Der Server \"127.0.0.1\" antwortet nicht auf Port 1."_s});
    ServerAddress password = good;
    password.password = u"falsch"_s;
    cases.push_back({password, u"Der Server \"127.0.0.1\" hat die Anmeldung als \"vastrel\" abgelehnt: "
                               u"Benutzer oder Passwort ist falsch."_s});
    ServerAddress database = good;
    database.database = u"gibtesnicht"_s;
    cases.push_back(
        {database, u"Die Datenbank \"gibtesnicht\" gibt es auf dem Server \"127.0.0.1\" nicht."_s});
    ServerAddress host = good;
    host.host = u"kein-server.invalid"_s;
    cases.push_back({host, u"Den Server \"kein-server.invalid\" gibt es nicht: der Name ist unbekannt."_s});
    for (const Case& c : cases) {
        ServerConnection connection;
        QString error;
        EXPECT_FALSE(connection.Open(c.address, u"Test"_s, &error));
        EXPECT_EQ(error, c.message);
        EXPECT_FALSE(connection.IsOpen());
    }
}

TEST(ServerSchemaTest, TablesAreMadeOnceAndAnotherVersionIsRefused) {
    const ServerAddress address = FreshDatabase();
    // Two stations meeting an empty database at once: one makes the tables, both may use them.
    bool opened[2] = {false, false};
    std::thread other([&] {
        ServerConnection connection;
        opened[1] = connection.Open(address, u"Zwei"_s, nullptr);
    });
    ServerConnection first;
    QString error;
    opened[0] = first.Open(address, u"Eins"_s, &error);
    other.join();
    EXPECT_TRUE(opened[0]) << error.toStdString();
    EXPECT_TRUE(opened[1]);
    QSqlQuery query(first.Database());
    ASSERT_TRUE(query.exec(u"UPDATE vastrel_schema SET version = 2"_s));
    ServerConnection later;
    EXPECT_FALSE(later.Open(address, u"Drei"_s, &error));
    EXPECT_EQ(error,
              u"Die Datenbank \"%1\" auf dem Server \"127.0.0.1\" hält Vastrel-Tabellen der Version 2; "
              u"dieses Programm kennt nur Version 1. Bitte die Version des Programms verwenden, mit der "
              u"die Tabellen angelegt wurden."_s.arg(address.database));
}

TEST(ServerCompetitionTest, ACompetitionComesBackAsItWasWritten) {
    const ServerAddress address = FreshDatabase();
    QStringList rows;
    for (const QString& text : kAwkwardTexts) {
        rows << u"1\t2026\t1\tm\t7\t"_s + QString(text).replace(u'\n', u' ') + u"\t1950\t\t"_s + text;
    }
    TableData written = Competition(rows);
    written.columns[5].width = 2400;
    written.columns[8].visible = false;
    written.rows[3].data.flags = SumCellFlags();
    const QString name = u"'); DROP TABLE vastrel_competitions; --"_s;
    Station station(address, u"Anmeldung"_s);
    bool exists = true;
    QString error;
    ASSERT_TRUE(station.competition.Create(name, written, false, &exists, &error)) << error.toStdString();
    EXPECT_FALSE(exists);

    Station reader(address, u"Drucker"_s);
    TableData read;
    ASSERT_TRUE(reader.competition.Load(name, read, &error)) << error.toStdString();
    EXPECT_EQ(read.columns, written.columns);
    EXPECT_EQ(read.values, written.values);
    ASSERT_EQ(read.rows.size(), written.rows.size());
    for (std::size_t r = 0; r < read.rows.size(); ++r) {
        EXPECT_EQ(read.rows[r].id, written.rows[r].id);
        EXPECT_EQ(read.rows[r].data, written.rows[r].data) << r;
    }
    EXPECT_EQ(ServerCompetition::List(reader.connection, &error), QStringList{name});

    EXPECT_FALSE(station.competition.Create(name, Competition({kAdler}), false, &exists, &error));
    EXPECT_TRUE(exists);
    ASSERT_TRUE(station.competition.Create(name, Competition({kAdler}), true, &exists, &error));
    ASSERT_TRUE(reader.competition.Load(name, read, &error));
    EXPECT_EQ(read.rows.size(), 1u);
    EXPECT_FALSE(reader.competition.Load(u"Lauf 1999"_s, read, &error));
    EXPECT_EQ(error, u"Den Wettkampf \"Lauf 1999\" gibt es auf dem Server \"127.0.0.1\" nicht."_s);
}

TEST(ServerCompetitionTest, WhatTheServerCannotHoldOrThisLoginMayNotDoIsRefusedWithAMessage) {
    const ServerAddress address = FreshDatabase();
    ServerAddress reading = address;
    reading.user = u"vastrel_lesen"_s; // made by scripts/server.sh, with the tests' password
    QString error;
    ServerConnection early;
    EXPECT_FALSE(early.Open(reading, u"Anzeige"_s, &error));
    EXPECT_EQ(error, u"In der Datenbank \"%1\" auf dem Server \"127.0.0.1\" gibt es noch keine Wettkämpfe, "
                     u"und die Anmeldung als \"vastrel_lesen\" darf keine anlegen."_s.arg(address.database));

    Station station(address, u"Anmeldung"_s);
    TableData nul = Competition({kAdler, kBerger});
    const QString withNul = u"Berger"_s + QChar(0) + u"Clara"_s;
    nul.rows[1].data.cells = RowCells(std::vector<QStringView>{u"1", u"2026", u"2", u"w", u"102", withNul});
    bool exists = false;
    EXPECT_FALSE(station.competition.Create(u"Lauf 2026"_s, nul, false, &exists, &error));
    EXPECT_EQ(error, u"Zeile 2, \"Name Vorname\": der Text enthält ein Nullzeichen (NUL), das der Server "
                     u"nicht speichern kann. Bitte den Text ändern."_s);
    EXPECT_EQ(ServerCompetition::List(station.connection, &error), QStringList{});
    ASSERT_TRUE(station.competition.Create(u"Lauf 2026"_s, Competition({kAdler}), false, &exists, &error));

    Station display(reading, u"Anzeige"_s);
    EXPECT_TRUE(station.connection.MayChange());
    EXPECT_FALSE(display.connection.MayChange());
    TableData data;
    ASSERT_TRUE(display.competition.Load(u"Lauf 2026"_s, data, &error)) << error.toStdString();
    ASSERT_EQ(data.rows.size(), 1u);
    const std::vector<TypedCell> typed = {{Column(u"60m"), u"8.1"_s, 0}};
    const EnterResult entered = display.competition.Enter(data.rows[0].id, typed, false);
    EXPECT_EQ(entered.status, EnterResult::Status::Failed);
    EXPECT_TRUE(entered.error.startsWith(u"Der Server lässt diese Anmeldung nur lesen, nichts ändern: "_s))
        << entered.error.toStdString();
    EXPECT_EQ(display.competition.Heartbeat(&error), QStringList{}); // a display is no station
    EXPECT_EQ(
        display.connection.ReadOnlyRefusal(),
        u"Die Anmeldung als \"vastrel_lesen\" darf auf dem Server \"127.0.0.1\" nur lesen, nichts ändern."_s);
}

TEST(ServerCompetitionTest, AnEnteredTimeIsScoredOnTheServerLoggedAndNotified) {
    const ServerAddress address = FreshDatabase();
    Station start(address, u"Start"_s);
    QString error;
    ASSERT_TRUE(start.competition.Create(u"Lauf"_s, Competition({kAdler, kBerger}), false, nullptr, &error));
    const TableData before = Competition({kAdler, kBerger});

    Station follower(address, u"Anzeige"_s);
    TableData seen;
    ASSERT_TRUE(follower.competition.Load(u"Lauf"_s, seen, &error));
    QSqlDriver* driver = follower.connection.Database().driver();
    QStringList payloads;
    QObject::connect(driver, &QSqlDriver::notification,
                     [&](const QString&, QSqlDriver::NotificationSource, const QVariant& payload) {
                         payloads << payload.toString();
                     });
    ASSERT_TRUE(driver->subscribeToNotification(u"vastrel_changes"_s));

    const RowId berger = before.rows[1].id;
    const std::vector<TypedCell> typed = {{Column(u"60m"), u"9.5"_s, 0}};
    const EnterResult result = start.competition.Enter(berger, typed, false, 2);
    ASSERT_EQ(result.status, EnterResult::Status::Entered) << result.error.toStdString();
    const RowCells expected = Scored(before.rows[1].data.cells.With(Column(u"60m"), u"9.5"));
    EXPECT_EQ(result.cells, expected);
    EXPECT_NE(expected.At(Column(u"Gesamt")), u"");
    EXPECT_EQ(result.revisions[Column(u"60m")], 1);
    EXPECT_EQ(result.revisions[Column(u"Name Vorname")], 0);

    const auto changes = follower.competition.ChangesSince(follower.competition.LastSequence(), &error);
    ASSERT_TRUE(changes);
    QStringList logged;
    for (const LoggedChange& change : *changes) {
        EXPECT_EQ(change.row, berger);
        EXPECT_EQ(change.station, u"Start"_s);
        EXPECT_TRUE(change.oldText.isEmpty());
        logged << change.columnKey + u'=' + change.newText;
    }
    EXPECT_EQ(logged, (QStringList{u"60m=9.5"_s, u"Punkte1="_s + expected.At(Column(u"Punkte1")).toString(),
                                   u"Summe1="_s + expected.At(Column(u"Summe1")).toString(),
                                   u"Gesamt="_s + expected.At(Column(u"Gesamt")).toString()}));
    QElapsedTimer waited;
    waited.start();
    while (payloads.isEmpty() && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(payloads, QStringList{u"%1 %2"_s.arg(start.competition.Id()).arg(changes->back().sequence)});
}

TEST(ServerCompetitionTest, ACellChangedSinceItWasSeenIsAConflictNeverOverwritten) {
    const ServerAddress address = FreshDatabase();
    Station ziel1(address, u"Ziel 1"_s), ziel2(address, u"Ziel 2"_s);
    QString error;
    ASSERT_TRUE(ziel1.competition.Create(u"Lauf"_s, Competition({kAdler}), false, nullptr, &error));
    TableData data;
    ASSERT_TRUE(ziel2.competition.Load(u"Lauf"_s, data, &error));
    const RowId adler = data.rows[0].id;
    const int sprint = Column(u"60m");
    const auto enter = [&](Station& station, const QString& text, std::optional<int> seen,
                           bool overwrite = false) {
        const std::vector<TypedCell> typed = {{sprint, text, seen}};
        return station.competition.Enter(adler, typed, overwrite);
    };
    ASSERT_EQ(enter(ziel1, u"8.1"_s, 0).status, EnterResult::Status::Entered);

    struct Case {
        QString text;
        std::optional<int> seen;
        bool overwrite;
        EnterResult::Status status;
    };
    const std::vector<Case> cases = {
        {u"8.3"_s, 0, false, EnterResult::Status::Conflict},            // saw the empty cell
        {u"8.1"_s, 0, false, EnterResult::Status::Entered},             // the same text is no conflict
        {u"8.3"_s, std::nullopt, false, EnterResult::Status::Conflict}, // a tool that saw nothing
        {u"8.3"_s, 1, false, EnterResult::Status::Entered},             // saw 8.1 and changes it
        {u"8.4"_s, std::nullopt, true, EnterResult::Status::Entered},   // overwriting asked for
    };
    for (const Case& c : cases) {
        const EnterResult result = enter(ziel2, c.text, c.seen, c.overwrite);
        EXPECT_EQ(result.status, c.status) << c.text.toStdString();
        if (c.status == EnterResult::Status::Conflict) {
            ASSERT_EQ(result.conflicts.size(), 1u);
            EXPECT_EQ(result.conflicts[0].columnKey, u"60m"_s);
            EXPECT_EQ(result.conflicts[0].theirText, u"8.1"_s);
            EXPECT_EQ(result.conflicts[0].yourText, c.text);
            EXPECT_EQ(result.conflicts[0].station, u"Ziel 1"_s);
            EXPECT_EQ(result.cells.At(sprint), u"8.1");
        }
    }
    ASSERT_TRUE(ziel1.competition.Load(u"Lauf"_s, data, &error));
    EXPECT_EQ(data.rows[0].data.cells.At(sprint), u"8.4");
    EXPECT_EQ(ziel1.competition.Revision(adler, sprint), 3);
}

TEST(ServerCompetitionTest, TwoStationsTypingOneRowAtOnceLeaveItsSumsRight) {
    const ServerAddress address = FreshDatabase();
    {
        Station setup(address, u"Anmeldung"_s);
        ASSERT_TRUE(setup.competition.Create(u"Lauf"_s, Competition({kAdler}), false, nullptr, nullptr));
    }
    const auto type = [&address](const QString& name, const char16_t* key, QStringList times) {
        Station station(address, name);
        TableData data;
        ASSERT_TRUE(station.competition.Load(u"Lauf"_s, data, nullptr));
        for (const QString& time : times) {
            const std::vector<TypedCell> typed = {{Column(key), time, std::nullopt}};
            const EnterResult result = station.competition.Enter(data.rows[0].id, typed, true);
            ASSERT_EQ(result.status, EnterResult::Status::Entered) << result.error.toStdString();
        }
    };
    QStringList sprints, runs;
    for (int i = 0; i < 40; ++i) {
        sprints << u"8.%1"_s.arg(i % 10);
        runs << u"5:%1.0"_s.arg(10 + i);
    }
    std::thread other([&] { type(u"Bahn"_s, u"1500m", runs); });
    type(u"Sprint"_s, u"60m", sprints);
    other.join();
    Station reader(address, u"Anzeige"_s);
    TableData data;
    ASSERT_TRUE(reader.competition.Load(u"Lauf"_s, data, nullptr));
    const RowCells& cells = data.rows[0].data.cells;
    EXPECT_EQ(cells.At(Column(u"60m")), sprints.back());
    EXPECT_EQ(cells.At(Column(u"1500m")), runs.back());
    EXPECT_EQ(cells, Scored(cells)); // points and sums of both times, whatever the order
}

} // namespace

namespace {

TEST(ServerCompetitionTest, TheLogAloneRebuildsTheCompetitionAsItStoodAfterAnyChange) {
    const ServerAddress address = FreshDatabase();
    Station start(address, u"Start"_s);
    QString error;
    TableData made = Competition({kAdler, kBerger});
    ASSERT_TRUE(start.competition.Create(u"Lauf"_s, made, false, nullptr, &error)) << error.toStdString();
    const auto lastSequence = [&] {
        const auto log = start.competition.ChangesSince(0, nullptr);
        return log && !log->empty() ? log->back().sequence : 0;
    };
    const std::vector<TypedCell> first = {{Column(u"Bemerkung"), kAwkwardTexts[8], std::nullopt}};
    ASSERT_EQ(start.competition.Enter(made.rows[0].id, first, true).status, EnterResult::Status::Entered);
    const qint64 afterFirst = lastSequence();
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the next change a moment later

    const std::vector<TypedCell> second = {{Column(u"60m"), u"8.1"_s, std::nullopt},
                                           {Column(u"Name Vorname"), kAwkwardTexts[10], std::nullopt}};
    ASSERT_EQ(start.competition.Enter(made.rows[0].id, second, true).status, EnterResult::Status::Entered);
    const RowId added = start.competition.ReserveRowIds(1, nullptr);
    ASSERT_TRUE(start.competition.AddRows(
        {Row{added, {RowCells(std::vector<QStringView>{u"2", u"2026"}), 0}}}, nullptr));
    ASSERT_TRUE(start.competition.RemoveRows({made.rows[1].id}, nullptr));
    ASSERT_EQ(start.competition.SetEventName(u"Herbstlauf"_s, u"Lauf 2026"_s, false).status,
              EventNameResult::Status::Set);

    const auto cellsOf = [](const TableData& data) {
        std::vector<std::pair<RowId, QString>> rows;
        for (const Row& row : data.rows) {
            rows.emplace_back(row.id, row.data.cells.AllText().toString());
        }
        return rows;
    };
    Station reader(address, u"Protest"_s);
    TableData now, replayed, then, atTime;
    ASSERT_TRUE(reader.competition.Load(u"Lauf"_s, now, &error));
    ASSERT_TRUE(reader.competition.LoadAsOf(u"Lauf"_s, {lastSequence(), {}}, replayed, &error));
    EXPECT_EQ(cellsOf(replayed), cellsOf(now));
    EXPECT_EQ(replayed.values.caption, u"Herbstlauf"_s);
    EXPECT_EQ(replayed.rows.size(), 2u);

    ASSERT_TRUE(reader.competition.LoadAsOf(u"Lauf"_s, {afterFirst, {}}, then, &error));
    ASSERT_EQ(then.rows.size(), 2u);
    EXPECT_EQ(then.rows[0].data.cells.At(Column(u"Bemerkung")), kAwkwardTexts[8]);
    EXPECT_EQ(then.rows[0].data.cells.At(Column(u"60m")), u"");
    EXPECT_EQ(then.rows[0].data.cells.At(Column(u"Name Vorname")), u"Adler, Bernd");
    EXPECT_EQ(then.rows[1].data.cells, made.rows[1].data.cells);
    EXPECT_EQ(then.values.caption, u"Lauf 2026"_s);

    const auto log = reader.competition.ChangesUpTo(afterFirst, nullptr);
    ASSERT_TRUE(log);
    // The server counts microseconds; a moment after the change.
    const QDateTime moment = log->back().serverTime.addMSecs(1);
    ASSERT_TRUE(reader.competition.LoadAsOf(u"Lauf"_s, {std::nullopt, moment}, atTime, &error));
    EXPECT_EQ(cellsOf(atTime), cellsOf(then));
}

} // namespace
