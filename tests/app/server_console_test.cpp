// The console over real servers: results larger than a batch are read as the
// grid scrolls while the statement keeps its connection, and whatever else
// that connection is asked (an edit, a transaction command, a catalogue call,
// a new query) first reads the rest, so no row is lost.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QCoreApplication>
#include <QSignalSpy>

#include <algorithm>

#include "core/error.h"
#include "data/connection.h"
#include "server_backends.h"
#include "workbench/query_loader.h"
#include "workbench/result_table_model.h"
#include "workbench/shared_connection.h"

namespace quarnel {
namespace {

constexpr int kRows = 10000;

class ServerConsoleTest : public ::testing::TestWithParam<ServerBackend> {
protected:
    void SetUp() override {
        server = GetParam().connectionString();
        if (server.empty()) GTEST_SKIP() << GetParam().missing();
        mysql = GetParam().backend == Backend::MySQL;
        // Tests of one server run side by side.
        table = "righe_console_" + std::to_string(getpid());
        Connection db(server);
        db.open();
        db.execute("DROP TABLE IF EXISTS " + table);
        db.execute("CREATE TABLE " + table + " (id INTEGER PRIMARY KEY, valore INTEGER, testo " +
                   std::string(mysql ? "VARCHAR(40)" : "TEXT") + ")");
        db.execute(mysql ? "INSERT INTO " + table +
                               " SELECT seq, (seq * 7919) % 10007, "
                               "CONCAT('riga ', seq) FROM seq_1_to_10000"
                         : "INSERT INTO " + table +
                               " SELECT g, (g * 7919) % 10007, 'riga ' || g "
                               "FROM generate_series(1, 10000) AS g");
    }
    void TearDown() override {
        model.setDataset(nullptr);
        data.closeQuery();
        if (server.empty()) return;
        Connection db(server);
        db.open();
        db.execute("DROP TABLE " + table);
    }

    // Through the loader's worker thread, as the console runs.
    RunResult run(RunRequest request) {
        QueryLoader loader;
        QSignalSpy failed(&loader, &QueryLoader::failed);
        loader.start(std::move(request));
        loader.waitForWorkers();
        QCoreApplication::processEvents();
        if (!failed.isEmpty()) throw Error(failed.first().at(1).toString().toStdString());
        return loader.takeResult();
    }
    RunRequest batches(const std::string& sql) {
        RunRequest request{server, sql, {}};
        request.inBatches = true;
        return request;
    }
    void show(RunResult result) {
        data.adopt(std::move(result));
        model.setDataset(data.query(), &data.result());
    }
    std::string scalar(const std::string& sql) {
        Connection db(server);
        db.open();
        return db.openQuery(sql)->field(0).asString();
    }
    const char* connectionId() const { return mysql ? "CONNECTION_ID()" : "pg_backend_pid()"; }
    QString cell(int row, int column) const {
        return model.data(model.index(row, column), Qt::DisplayRole).toString();
    }
    void expectPartlyRead() {
        EXPECT_GE(model.rowCount(), kConsoleBatchRows);
        EXPECT_LT(model.rowCount(), kRows);
        EXPECT_EQ(data.query()->recordCount(), model.rowCount());
        EXPECT_TRUE(model.canFetchMore({}));
    }
    void expectWhole() {
        EXPECT_EQ(model.rowCount(), kRows);
        EXPECT_TRUE(model.complete());
        EXPECT_EQ(cell(kRows - 1, 2), "riga 10000");
    }

    std::string server;
    std::string table;
    bool mysql = false;
    SharedConnection data{FormatSettings::c()};
    ResultTableModel model;
};

TEST_P(ServerConsoleTest, AnEditWhileTheRestIsUnreadIsWrittenOverTheReadingConnection) {
    show(run(batches("select id, valore, testo from " + table + " order by id")));
    expectPartlyRead();
    ASSERT_TRUE(model.editable()) << model.readOnlyReason().toStdString();
    QSignalSpy inserted(&model, &ResultTableModel::rowsInserted);
    const int first = model.rowCount();
    model.fetchMore({});
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(cell(first, 0), QString::number(first + 1));
    EXPECT_FALSE(model.complete());

    // The rest is read first (the connection is the statement's), then the
    // row is written.
    ASSERT_TRUE(model.setData(model.index(first + 4, 2), "cambiata", Qt::EditRole));
    ASSERT_TRUE(model.submitRow()) << model.lastError().toStdString();
    expectWhole();
    EXPECT_EQ(cell(first + 4, 2), "cambiata");
    EXPECT_EQ(scalar("select testo from " + table + " where id = " + std::to_string(first + 5)),
              "cambiata");
    EXPECT_TRUE(model.removeRecord(0)) << model.lastError().toStdString();
    EXPECT_EQ(scalar("select count(*) from " + table), std::to_string(kRows - 1));
}

// Left alone, the grid reads the rest while idle, so that the statement ends:
// held open, it would keep the table from other sessions' changes and meet
// the server's timeouts.
TEST_P(ServerConsoleTest, AResultIsReadOnWhileTheGridIsIdleAndLetsGoOfTheTable) {
    show(run(batches("select id, valore, testo from " + table + " order by id")));
    expectPartlyRead();
    for (int i = 0; i < 1000 && !model.complete(); ++i) QCoreApplication::processEvents();
    expectWhole();
    Connection other(server);
    other.open();
    // Bounds the wait should the table still be held; no wait when it is free.
    other.execute(mysql ? "SET SESSION lock_wait_timeout = 5" : "SET lock_timeout = '5s'");
    EXPECT_NO_THROW(other.execute("ALTER TABLE " + table + " ADD COLUMN nota INTEGER"));
}

// The worker that read the first rows hands its connection on: the grid's
// thread writes over it, not over a second one.
TEST_P(ServerConsoleTest, TheShowingThreadWorksOnTheConnectionThatReads) {
    show(run(batches("select " + std::string(connectionId()) + " as n, id from " + table)));
    expectPartlyRead();
    const std::string reader =
        model.data(model.index(0, 0), Qt::DisplayRole).toString().toStdString();
    EXPECT_EQ(data.ADOConnection1()
                  .openQuery("select " + std::string(connectionId()))
                  ->field(0)
                  .asString(),
              reader);
    EXPECT_EQ(model.rowCount(), kRows);
    EXPECT_TRUE(model.complete());
}

TEST_P(ServerConsoleTest, OtherCallsOnTheConnectionReadTheRestAndTheGridIsTold) {
    show(run(batches("select id, valore, testo from " + table + " order by id")));
    expectPartlyRead();
    QSignalSpy inserted(&model, &ResultTableModel::rowsInserted);
    // A catalogue call of the program on the shared connection.
    const std::vector<std::string> tables = data.ADOConnection1().tableNames();
    EXPECT_NE(std::find(tables.begin(), tables.end(), table), tables.end());
    EXPECT_EQ(inserted.size(), 1);
    expectWhole();
    EXPECT_FALSE(model.canFetchMore({}));
}

TEST_P(ServerConsoleTest, AReadFailingWhileTheRestIsReadForAnotherCallIsToldByTheResult) {
    if (mysql) GTEST_SKIP() << "MariaDB divides by zero into NULL";
    if (GetParam().viaOdbc) GTEST_SKIP() << "psqlODBC reads the whole result before the first row";
    show(run(batches("select id, 10 / (9000 - id) from " + table)));
    expectPartlyRead();
    QSignalSpy refused(&model, &ResultTableModel::refused);
    // The call itself goes on: the connection is free once the read failed.
    EXPECT_FALSE(data.ADOConnection1().tableNames().empty());
    ASSERT_EQ(refused.size(), 1);
    EXPECT_NE(refused.first().at(0).toString().indexOf("division by zero"), -1)
        << refused.first().at(0).toString().toStdString();
    EXPECT_GT(model.rowCount(), kConsoleBatchRows);
    EXPECT_LT(model.rowCount(), 9000);
    EXPECT_FALSE(model.complete());
    EXPECT_FALSE(model.canFetchMore({}));
}

TEST_P(ServerConsoleTest, ANewQueryWhileThePreviousIsPartlyRead) {
    // On the same connection the first result is read whole before the second runs.
    Connection db(server);
    db.open();
    BatchedResult before = db.openQueryInBatches("select id from " + table + " order by id");
    before.readMore(kConsoleBatchRows);
    ASSERT_FALSE(before.complete());
    BatchedResult after = db.openQueryInBatches("select testo from " + table + " order by id");
    EXPECT_EQ(before.dataset->recordCount(), kRows);
    EXPECT_FALSE(after.complete());
    after.readAll();
    EXPECT_EQ(after.dataset->recordCount(), kRows);

    // In the console the previous result is dropped, and stopped in the
    // database: an endless one too (psqlODBC reads a whole result first).
    if (GetParam().viaOdbc) {
        show(run(batches("select id from " + table)));
    } else {
        show(run(batches(mysql ? "SELECT a.seq FROM seq_1_to_1000000 a, seq_1_to_1000000 b"
                               : "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM "
                                 "n) SELECT i FROM n")));
        model.fetchMore({});
        EXPECT_TRUE(model.canFetchMore({}));
    }
    show(run(batches("select id, valore, testo from " + table + " order by id")));
    expectPartlyRead();
    EXPECT_EQ(cell(0, 2), "riga 1");
}

TEST_P(ServerConsoleTest, ATransactionSeesItsOwnRowsAndTakesBackTheEdits) {
    Connection db(server);
    db.open();
    db.beginTransaction();
    db.execute("update " + table + " set testo = 'nella transazione' where id = 9000");
    BatchedResult result = db.openQueryInBatches("select id, testo from " + table + " order by id");
    model.setDataset(result.dataset.get(), &result);
    result.readMore(kConsoleBatchRows);
    ASSERT_FALSE(result.complete());
    ASSERT_TRUE(model.setData(model.index(2, 1), "annullata", Qt::EditRole));
    ASSERT_TRUE(model.submitRow()) << model.lastError().toStdString();
    EXPECT_EQ(model.rowCount(), kRows);
    EXPECT_EQ(cell(8999, 1), "nella transazione");
    db.rollback();
    EXPECT_EQ(scalar("select testo from " + table + " where id = 3"), "riga 3");
    EXPECT_EQ(scalar("select testo from " + table + " where id = 9000"), "riga 9000");
}

TEST_P(ServerConsoleTest, SortingAPartlyReadResultRunsItAgainInTheDatabase) {
    show(run(batches("select id, valore from " + table)));
    expectPartlyRead();
    QSignalSpy asked(&model, &ResultTableModel::sortRequested);
    model.sort(1, Qt::DescendingOrder);
    ASSERT_EQ(asked.size(), 1);
    show(run(data.sortedRequest({1, true})));
    EXPECT_FALSE(model.complete());
    EXPECT_EQ(cell(0, 1), "10006");
    EXPECT_EQ(cell(1, 1), "10005");
    ASSERT_TRUE(model.editable()) << model.readOnlyReason().toStdString();
    const QString id = cell(0, 0);
    ASSERT_TRUE(model.setData(model.index(0, 1), "-1", Qt::EditRole));
    ASSERT_TRUE(model.submitRow()) << model.lastError().toStdString();
    EXPECT_EQ(scalar("select id from " + table + " where valore = -1"), id.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerConsoleTest, ::testing::ValuesIn(serverBackends()),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace quarnel
