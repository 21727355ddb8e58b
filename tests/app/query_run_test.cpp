// Running saved queries: the background loader, the console grid's model
// writing edits back to the database, and printing through a print model.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QModelIndex>
#include <QSignalSpy>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "core/error.h"
#include "core/format.h"
#include "data/data_error.h"
#include "data/read_progress.h"
#include "data/session.h"
#include "workbench/print_service.h"
#include "workbench/query_loader.h"
#include "workbench/result_table_model.h"
#include "workbench/run_stop.h"
#include "workbench/shared_connection.h"
#include "workbench_fixture.h"

namespace quarnel {
namespace {

class QueryRunTest : public ::testing::Test {
protected:
    // Each test gets a new sales database file in its own temporary home, so rows changed by one
    // test do not reach the next.
    void SetUp() override { connection = test::makeSalesDatabase(home.path() / "vendite.db"); }

    // Runs through the loader and delivers its outcome.
    RunResult run(const std::string& sql, std::vector<Parameter> parameters = {}) {
        // Bundles the SQL and its named parameters into a request on this fixture's connection.
        // Without parameters, the list is empty.
        return run(RunRequest{connection, sql, std::move(parameters)});
    }
    // Runs the request synchronously for the test, then hands back whatever the loader produced.
    RunResult run(RunRequest request) {
        QueryLoader loader;
        // The spies are attached before start, so a signal sent early by the worker is still
        // recorded.
        QSignalSpy finished(&loader, &QueryLoader::finished);
        QSignalSpy failed(&loader, &QueryLoader::failed);
        loader.start(std::move(request));
        // Blocks until the background work has ended. Its signals are only queued at this point.
        loader.waitForWorkers();
        // Delivers the queued finished or failed signals to the spies on this thread. Without this
        // call both spies would still be empty.
        QCoreApplication::processEvents();
        // A failure becomes an Error whose text is the signal's second argument. This lets tests
        // check bad statements with EXPECT_THROW.
        if (!failed.isEmpty()) throw Error(failed.first().at(1).toString().toStdString());
        // With no failure, exactly one finished must have come before the result is taken.
        EXPECT_EQ(finished.size(), 1);
        return loader.takeResult();
    }

    // Reads the first field of the first row through a Connection of its own, apart from any
    // model's. Tests use it to see what actually reached the database file.
    std::string scalar(const std::string& sql) {
        Connection db(connection);
        db.open();
        auto result = db.openQuery(sql);
        return result->field(0).asString();
    }

    // home owns the temporary folder; connection is the string returned for the database made in
    // it, passed on to every Connection and RunRequest.
    test::TempHome home;
    std::string connection;
};

TEST_F(QueryRunTest, TheLoaderReadsOffTheUiThreadAndTellsFailures) {
    // The named parameter :citta is bound by name; only one customer lives in Roma.
    RunResult result =
        run("select nome from clienti where citta = :citta", {{"citta", Value("Roma")}});
    ASSERT_TRUE(result.dataset);
    EXPECT_EQ(result.dataset->recordCount(), 1);
    EXPECT_EQ(result.dataset->field(0).asString(), "Bianchi");
    // The result carries its connection still open, so the dataset stays usable after the loader
    // has gone.
    EXPECT_TRUE(result.connection->isOpen());

    // A missing table is reported through failed, which run turns into an Error.
    EXPECT_THROW(run("select * from inesistente"), Error);
    // An update, even one touching no rows, also comes back as a failure rather than as a result.
    EXPECT_THROW(run("update clienti set citta = 'x' where 0"), Error);
}

TEST_F(QueryRunTest, ACancelledRunDeliversNothing) {
    QueryLoader loader;
    QSignalSpy finished(&loader, &QueryLoader::finished);
    QSignalSpy failed(&loader, &QueryLoader::failed);
    // Cancelling straight after start drops the run: neither signal fires and takeResult yields no
    // dataset.
    loader.start({connection, "select * from clienti", {}});
    loader.cancel();
    loader.waitForWorkers();
    QCoreApplication::processEvents();
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_FALSE(loader.takeResult().dataset);

    // A second run replaces a first one still going: only the second arrives.
    const auto first = loader.start({connection, "select 1", {}});
    // start returns an id for each run. Starting again while the first run is still going
    // supersedes it.
    const auto second = loader.start({connection, "select 2", {}});
    loader.waitForWorkers();
    QCoreApplication::processEvents();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_NE(first, second);
    // The first argument of finished is the id of the run that delivered, here the second.
    EXPECT_EQ(finished.first().at(0).toULongLong(), second);
}

// A session whose statement begins only after the first stop has come: as
// with a real database, that stop is lost, and only a repeated one ends it.
class LateStatementSession : public Session {
public:
    // Every override except interrupt only satisfies Session and does nothing. The test drives the
    // statement through run() instead.
    Backend backend() const override { return Backend::SQLite; }
    bool isOpen() const override { return true; }
    void close() override {}
    std::vector<std::string> tableNames(bool) override { return {}; }
    std::vector<std::string> fieldNames(const std::string&) override { return {}; }
    long long execute(std::string_view, const std::vector<Parameter>&) override { return 0; }
    std::unique_ptr<ResultDataset> openQuery(std::string_view, const std::vector<Parameter>&,
                                             const std::string&) override {
        return nullptr;
    }
    void check(std::string_view) override {}
    void beginTransaction() override {}
    void commit() override {}
    void rollback() override {}
    // Each call is counted under the mutex. Before running is set, a call is only counted, like a
    // stop that reaches no statement. Once running, it ends the statement and wakes run().
    void interrupt() override {
        std::lock_guard lock(mutex);
        ++interrupts;
        if (!running) return;
        ended = true;
        changed.notify_all();
    }
    // The statement: under way from now on, until a stop reaches it. The
    // bound only keeps a broken stop from hanging the test.
    bool run() {
        std::unique_lock lock(mutex);
        running = true;
        return changed.wait_for(lock, std::chrono::seconds(60), [this] { return ended; });
    }

    // The mutex guards running, ended and interrupts, which the test thread and whichever thread
    // calls interrupt both touch.
    std::mutex mutex;
    std::condition_variable changed;
    bool running = false;
    bool ended = false;
    int interrupts = 0;
};

// session->run() blocks this thread until an interrupt arrives. If it returns true, some other
// thread kept repeating the stop after the first one was lost.
TEST(RunStopTest, AStopBeforeTheStatementBeganIsRepeatedUntilItEnds) {
    auto session = std::make_shared<LateStatementSession>();
    RunStop stop;
    stop.attach(session);
    // The first stop reaches the session at once but finds no statement running, so it is only
    // counted.
    stop.stop();
    EXPECT_EQ(session->interrupts, 1);
    EXPECT_TRUE(session->run());
    // By now at least one repeated interrupt has arrived, so there are two or more in all.
    stop.detach();
    EXPECT_GE(session->interrupts, 2);
    // A run stopped before it bound its session does not begin.
    EXPECT_THROW(stop.attach(session), DataError);
}

// Builds a table of 1000 numbered rows with a recursive CTE. It then closes the connection, so the
// loader opens its own.
TEST_F(QueryRunTest, RunsReportTheirRowsAndStopWhenAsked) {
    Connection db(connection);
    db.open();
    db.execute(
        "CREATE TABLE numeri AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
        "WHERE i < 1000) SELECT i FROM n");
    db.close();

    QueryLoader loader;
    loader.start({connection, "select i from numeri", {}});
    loader.waitForWorkers();
    QCoreApplication::processEvents();
    // With reports every 256 rows, 1000 rows give reports at 256, 512 and 768. The last 232 rows
    // finish before another report.
    EXPECT_EQ(loader.rowsRead(), 768);  // reported every 256 rows
    EXPECT_EQ(loader.takeResult().dataset->recordCount(), 1000);

    // A progress record whose stop flag is already set before anything is read.
    ReadProgress stopped;
    stopped.stop = true;
    // While reporting lives, stopped is installed for the runs made here. It is uninstalled when
    // the scope ends.
    const ScopedReadProgress reporting(&stopped);
    EXPECT_THROW(executeRun({connection, "select i from numeri", {}}), DataError);
    // The stop is only noticed at a report point, so reading gets as far as the first one, 256
    // rows, before the DataError.
    EXPECT_EQ(stopped.rows, 256);
    // 255 rows end before the first report at 256, so the preset stop is never consulted and the
    // run succeeds.
    EXPECT_NO_THROW(executeRun({connection, "select i from numeri where i <= 255", {}}));
}

// Rows come ordered by id, so grid row 2 is customer 3. Edits are held in the model until the row
// is submitted.
TEST_F(QueryRunTest, GridEditsAreWrittenWhenTheRowIsSubmitted) {
    RunResult result = run("select id, nome, fido, attivo from clienti order by id");
    ResultTableModel model;
    model.setDataset(result.dataset.get());
    ASSERT_TRUE(model.editable()) << model.readOnlyReason().toStdString();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "nome");
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);

    // The grid shows the pending value at once, while the file keeps the old one.
    ASSERT_TRUE(model.setData(model.index(2, 1), "De Angelis", Qt::EditRole));
    ASSERT_TRUE(model.setData(model.index(2, 2), "99.5", Qt::EditRole));
    EXPECT_EQ(model.editingRow(), 2);
    EXPECT_EQ(model.data(model.index(2, 1), Qt::DisplayRole).toString(), "De Angelis");
    EXPECT_EQ(scalar("select nome from clienti where id = 3"), "D'Angelo");  // not yet written
    // Submitting writes the row and clears editingRow to -1. "99.5" is read as a number, as the
    // stored fido shows.
    ASSERT_TRUE(model.submitRow());
    EXPECT_EQ(model.editingRow(), -1);
    EXPECT_EQ(scalar("select nome || '/' || fido from clienti where id = 3"), "De Angelis/99.5");

    // Moving the edit to another row first writes the pending one.
    ASSERT_TRUE(model.setData(model.index(0, 1), "Rossini", Qt::EditRole));
    // Starting an edit on row 1 while row 0 is pending first writes row 0's pending change.
    ASSERT_TRUE(model.setData(model.index(1, 1), "Bianchini", Qt::EditRole));
    EXPECT_EQ(scalar("select nome from clienti where id = 1"), "Rossini");
    // revertRow drops row 1's pending change, so both the file and the grid keep "Bianchi".
    model.revertRow();
    EXPECT_EQ(scalar("select nome from clienti where id = 2"), "Bianchi");
    EXPECT_EQ(model.data(model.index(1, 1), Qt::DisplayRole).toString(), "Bianchi");
}

// The column attivo stores 1 and 0 as truth values, and NULL shows as a third, partial state.
TEST_F(QueryRunTest, BooleanColumnsAreCheckBoxesThatWriteBack) {
    {
        // The inner scope closes this connection before the loader reads the table.
        Connection db(connection);
        db.open();
        db.execute("UPDATE clienti SET attivo = NULL WHERE id = 3");
    }
    RunResult result = run("select id, attivo from clienti order by id");
    ResultTableModel model;
    model.setDataset(result.dataset.get());
    const auto state = [&model](int row) {
        return model.data(model.index(row, 1), Qt::CheckStateRole).toInt();
    };
    // Customers 1, 2 and 3 hold 1, 0 and NULL, mapped to Checked, Unchecked and PartiallyChecked.
    EXPECT_EQ(state(0), Qt::Checked);
    EXPECT_EQ(state(1), Qt::Unchecked);
    EXPECT_EQ(state(2), Qt::PartiallyChecked);                               // null
    // A boolean cell gives no display text, only its box. The id column has no check state at all.
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::DisplayRole).isValid());  // no "True"
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::CheckStateRole).isValid());
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);

    // Ticking a box edits the row; it is written when the row is submitted.
    ASSERT_TRUE(model.setData(model.index(1, 1), Qt::Checked, Qt::CheckStateRole));
    // Toggling three times leaves one pending Checked, while the stored value stays 0 until
    // submitRow.
    ASSERT_TRUE(model.setData(model.index(1, 1), Qt::Unchecked, Qt::CheckStateRole));
    ASSERT_TRUE(model.setData(model.index(1, 1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(model.editingRow(), 1);
    EXPECT_EQ(state(1), Qt::Checked);
    // quote() shows the stored value as an SQL literal, so 0, 1 and NULL can be told apart.
    EXPECT_EQ(scalar("select quote(attivo) from clienti where id = 2"), "0");
    ASSERT_TRUE(model.submitRow());
    EXPECT_EQ(scalar("select quote(attivo) from clienti where id = 2"), "1");

    // Unticking the NULL row stores 0, and the box then reads Unchecked.
    ASSERT_TRUE(model.setData(model.index(2, 1), Qt::Unchecked, Qt::CheckStateRole));
    ASSERT_TRUE(model.submitRow());
    EXPECT_EQ(scalar("select quote(attivo) from clienti where id = 3"), "0");
    EXPECT_EQ(state(2), Qt::Unchecked);

    // Other columns take no check state.
    EXPECT_FALSE(model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));

    // A read-only result still shows its boxes, but they cannot be ticked.
    RunResult joined =
        run("select c.attivo, o.totale from clienti c join ordini o on o.id_cliente = c.id "
            "order by o.id");
    // A join is read-only. Its boxes still report their state but lose ItemIsUserCheckable, and
    // setData refuses them.
    model.setDataset(joined.dataset.get());
    ASSERT_FALSE(model.editable());
    EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.setData(model.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
}

// The fixture's table declares CHECK (fido >= 0), so a negative fido is refused by the database on
// write.
TEST_F(QueryRunTest, RefusedWritesKeepTheRowInEditStateWithTheDatabaseMessage) {
    RunResult result = run("select id, nome, fido from clienti order by id");
    ResultTableModel model;
    model.setDataset(result.dataset.get());
    QSignalSpy refused(&model, &ResultTableModel::refused);

    ASSERT_TRUE(model.setData(model.index(0, 2), "-1", Qt::EditRole));  // CHECK (fido >= 0)
    // The failed submit keeps row 0 in edit with -1 on screen. The file keeps 1500.5, and
    // lastError carries the database's text.
    EXPECT_FALSE(model.submitRow());
    EXPECT_NE(model.lastError().indexOf("CHECK", 0, Qt::CaseInsensitive), -1)
        << model.lastError().toStdString();
    EXPECT_EQ(model.editingRow(), 0);
    EXPECT_EQ(model.data(model.index(0, 2), Qt::DisplayRole).toString(), "-1");
    EXPECT_EQ(scalar("select fido from clienti where id = 1"), "1500.5");

    // A value that is not a number for a numeric column is refused at once.
    EXPECT_FALSE(model.setData(model.index(0, 2), "molto", Qt::EditRole));
    // The spy was attached before the failed submit, yet it counts one signal in all. So only the
    // refused setData of a non-number emitted refused.
    EXPECT_EQ(refused.size(), 1);

    // A valid value replaces the pending -1 on the same row, and its submit succeeds.
    ASSERT_TRUE(model.setData(model.index(0, 2), "10", Qt::EditRole));
    EXPECT_TRUE(model.submitRow());
    EXPECT_EQ(scalar("select fido from clienti where id = 1"), "10");
}

// Results from a join are read-only and readOnlyReason says why. Every edit through flags or
// setData is refused.
TEST_F(QueryRunTest, ReadOnlyResultsSayWhyAndRowsCanBeDeleted) {
    RunResult joined =
        run("select c.nome, o.totale from clienti c join ordini o on o.id_cliente = c.id");
    ResultTableModel model;
    model.setDataset(joined.dataset.get());
    EXPECT_FALSE(model.editable());
    EXPECT_FALSE(model.readOnlyReason().isEmpty());
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 0), "x", Qt::EditRole));

    RunResult table = run("select id, nome from clienti order by id");
    model.setDataset(table.dataset.get());
    // Deleting grid row 1, customer 2, reaches the database at once with no submit. D'Angelo moves
    // up to row 1.
    ASSERT_TRUE(model.removeRecord(1));
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(1, 1), Qt::DisplayRole).toString(), "D'Angelo");
    EXPECT_EQ(scalar("select count(*) from clienti"), "2");
}

// The desktop's results follow its locale both ways: "1.500,5" is shown, and
// "12,25" typed into a cell is twelve and a quarter, not 1225.
TEST_F(QueryRunTest, ResultsShowAndReadTextsInTheDesktopLocale) {
    // Italian settings show 1500.5 as "1500,5" and read "12,25" as 12.25, which is stored with a
    // dot.
    SharedConnection data(FormatSettings::italian());
    data.adopt(run("select id, fido from clienti order by id"));
    ResultTableModel model;
    model.setDataset(data.query());
    EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole).toString(), "1500,5");
    ASSERT_TRUE(model.setData(model.index(2, 1), "12,25", Qt::EditRole));
    ASSERT_TRUE(model.submitRow());
    EXPECT_EQ(scalar("select fido from clienti where id = 3"), "12.25");

    // A query opened later on the same shared connection formats its fields with the same
    // settings.
    data.openQuery("select fido from clienti where id = 1", {});
    EXPECT_EQ(data.query()->field(0).displayText(), "1500,5");
}

// The console's results read in batches over tables larger than a batch:
// righe has a key, senza_chiave is found again by rowid.
class BatchedRunTest : public QueryRunTest {
protected:
    // The number of rows both tables receive in SetUp, more than one console batch.
    static constexpr int kRows = 10000;

    void SetUp() override {
        QueryRunTest::SetUp();
        Connection db(connection);
        // valore is (i * 7919) % 10007: id 1 gives 7919 and id 2 gives 15838 − 10007 = 5831. Since
        // 10007 is prime and ids stay below it, no two ids share a value and none is 0.
        // senza_chiave copies the names and these values with no key, so its rows are found by
        // rowid.
        db.open();
        // valore: every number once, in an order of its own.
        db.execute(
            "CREATE TABLE righe (id INTEGER PRIMARY KEY, valore INTEGER, testo TEXT);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
            "INSERT INTO righe SELECT i, (i * 7919) % 10007, 'riga ' || i FROM n;"
            "CREATE TABLE senza_chiave (nome TEXT, n INTEGER);"
            "INSERT INTO senza_chiave SELECT 'nome ' || id, valore FROM righe;");
    }

    // The result in the shared connection, shown by the model.
    void show(RunResult result) {
        // The shared connection takes the result over, and the model gets both its dataset and the
        // result itself.
        data.adopt(std::move(result));
        model.setDataset(data.query(), &data.result());
    }
    // Marks the request inBatches. Without it, the result is read whole and canFetchMore is false,
    // as the three-row case shows.
    RunRequest batches(const std::string& sql, std::vector<Parameter> parameters = {}) {
        RunRequest request{connection, sql, std::move(parameters)};
        request.inBatches = true;
        return request;
    }
    QString cellText(int row, int column) const {
        return model.data(model.index(row, column), Qt::DisplayRole).toString();
    }
    // The first values of a column as the grid shows them, comma-separated.
    QString firstValues(int column, int count) const {
        // Joins the cells of rows 0 to count−1, so orders can be compared as one string with the
        // expected values from SQL.
        QStringList values;
        for (int row = 0; row < count; ++row) values << cellText(row, column);
        return values.join(",");
    }

    // C settings show numbers with a dot, matching the text scalar returns. model is declared
    // after data, so it is destroyed first, while the pointers it holds into data are still valid.
    SharedConnection data{FormatSettings::c()};
    ResultTableModel model;
};

// Only the first batch is read when the run ends; the dataset holds exactly the rows the grid
// shows.
TEST_F(BatchedRunTest, TheFirstRowsComeAtOnceAndTheRestAsTheGridAsks) {
    show(run(batches("select id, valore, testo from righe")));
    const int first = model.rowCount();
    EXPECT_GE(first, kConsoleBatchRows);
    EXPECT_LT(first, kRows);
    EXPECT_EQ(data.query()->recordCount(), first);  // the rest is not read
    EXPECT_TRUE(model.canFetchMore({}));
    EXPECT_FALSE(model.complete());

    QSignalSpy inserted(&model, &ResultTableModel::rowsInserted);
    // One fetchMore adds one block of rows, and its rowsInserted starts at the old row count.
    model.fetchMore({});
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted.first().at(1).toInt(), first);
    EXPECT_GE(model.rowCount(), first + kConsoleBatchRows);
    // Rows come in id order with no gaps, so the last row's id equals the row count.
    EXPECT_EQ(cellText(model.rowCount() - 1, 0), QString::number(model.rowCount()));

    while (model.canFetchMore({})) model.fetchMore({});
    // Fetching until canFetchMore is false reads all 10000 rows and marks the result complete.
    EXPECT_EQ(model.rowCount(), kRows);
    EXPECT_TRUE(model.complete());
    EXPECT_EQ(cellText(kRows - 1, 2), "riga 10000");

    // A whole result (the builder's and the print's) has nothing more to fetch.
    show(run("select id from righe where id <= 3"));
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_FALSE(model.canFetchMore({}));

    // A row the database fails on ends the reading: the error is told, the
    // rows before stay, and the result is not taken for whole.
    show(
        run(batches("select id, case when id > 3000 then abs(-9223372036854775807 - 1) "
                    "else id end from righe")));
    // abs() of the smallest 64-bit integer makes SQLite report integer overflow, here only for ids
    // above 3000. So the failure comes while a later batch is read.
    QSignalSpy refused(&model, &ResultTableModel::refused);
    model.fetchMore({});
    ASSERT_EQ(refused.size(), 1);
    EXPECT_NE(refused.first().at(0).toString().indexOf("overflow"), -1)
        << refused.first().at(0).toString().toStdString();
    // Rows read before the failing one stay. Fetching ends, but complete stays false.
    EXPECT_LE(model.rowCount(), 3000);
    EXPECT_FALSE(model.canFetchMore({}));
    EXPECT_FALSE(model.complete());
}

// Sorting a partly read result does not sort what the grid holds. It asks for a rerun through
// sortRequested, and the database does the sorting.
TEST_F(BatchedRunTest, SortingAPartlyReadResultRunsItAgainInTheDatabasesOrder) {
    struct Case {
        std::string sql;
        std::vector<Parameter> parameters;
        bool editable = true;
    };
    // The cases cover a trailing semicolon, a trailing line comment, a bound parameter, a table
    // without a key, and a repeated column name, which makes the result read-only.
    const std::vector<Case> cases = {
        {"select * from righe;", {}},
        {"select id, valore from righe -- senza ordine", {}},
        {"select id, valore from righe where id > :da", {{"da", Value(5)}}},
        {"select nome, n from senza_chiave", {}},
        // A name the query repeats keeps its own form ("id_1", never the
        // wrapper's "id:1").
        {"select id, valore, id from righe", {}, false},
    };
    // The column titles as the grid shows them, to check that a rerun keeps them.
    auto titles = [this] {
        QStringList names;
        for (int column = 0; column < model.columnCount(); ++column)
            names << model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        return names;
    };
    // The expected first 40 values, computed directly in SQL for both directions.
    const std::string expectedDesc = scalar(
        "select group_concat(valore) from (select valore from righe order by valore desc "
        "limit 40)");
    const std::string expectedAsc = scalar(
        "select group_concat(valore) from (select valore from righe where id > 5 order by "
        "valore limit 40)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        show(run(batches(c.sql, c.parameters)));
        ASSERT_FALSE(model.complete());
        // Only the parameter case sorts ascending, over ids above 5.
        const bool descending = c.parameters.empty();
        const QString before = firstValues(1, 40);
        const QStringList namesBefore = titles();
        QSignalSpy asked(&model, &ResultTableModel::sortRequested);
        // The request names column 1, and the rows shown stay untouched until the rerun arrives.
        model.sort(1, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first().at(0).toInt(), 1);
        EXPECT_EQ(firstValues(1, 40), before);  // the grid is left as it was

        // sortedRequest builds a rerun of the shared connection's query sorted on column 1. Its
        // result is itself read in batches, so it is not complete.
        show(run(data.sortedRequest({1, descending})));
        EXPECT_FALSE(model.complete());
        EXPECT_EQ(firstValues(1, 40).toStdString(), descending ? expectedDesc : expectedAsc);
        EXPECT_EQ(titles(), namesBefore);
        EXPECT_EQ(model.editable(), c.editable) << model.readOnlyReason().toStdString();
    }

    // Statements before the query are not run again: the result is read whole
    // and sorted on screen.
    show(run(batches("create temp table t as select 1; select id, valore from righe")));
    // The leading statement creates a table, so a rerun would repeat it. Instead, sort reads the
    // remaining rows and sorts on screen without signalling.
    ASSERT_FALSE(model.complete());
    QSignalSpy asked(&model, &ResultTableModel::sortRequested);
    model.sort(1, Qt::AscendingOrder);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(model.rowCount(), kRows);
    EXPECT_EQ(firstValues(1, 3), "1,2,3");
}

// Rows fetched in later batches must still write to their own records, by key or by rowid.
TEST_F(BatchedRunTest, EditsOnFetchedRowsAreWrittenToTheirRecords) {
    // By key, and by the rowids read along with each batch; a deleted row
    // does not shift the records the later rows write to.
    for (const std::string table : {"righe", "senza_chiave"}) {
        SCOPED_TRACE(table);
        // Column 0 is id for righe and n for senza_chiave; column 1 is the text edited.
        const std::string sql =
            table == "righe" ? "select id, testo from righe" : "select n, nome from senza_chiave";
        show(run(batches(sql)));
        ASSERT_TRUE(model.editable()) << model.readOnlyReason().toStdString();
        // Grid row 10 is record 11, deleted at once. Every grid row from 10 on now shows the
        // record two above its index.
        ASSERT_TRUE(model.removeRecord(10));
        model.fetchMore({});
        // Five rows from the end lies in the second batch, past the first kConsoleBatchRows rows.
        const int row = model.rowCount() - 5;
        ASSERT_GE(row, kConsoleBatchRows);
        ASSERT_TRUE(model.setData(model.index(row, 1), "cambiata", Qt::EditRole));
        ASSERT_TRUE(model.submitRow()) << model.lastError().toStdString();
        // Row 10 (rowid 11) is gone, so grid row r shows the record r + 2.
        const std::string at = std::to_string(row + 2);
        // For example, grid row 5000 shows record 5002: one for counting from zero, one for the
        // deleted record.
        const std::string where = table == "righe" ? "id = " + at : "rowid = " + at;
        EXPECT_EQ(scalar("select " + std::string(table == "righe" ? "testo" : "nome") + " from " +
                         table + " where " + where),
                  "cambiata");
        // Record 11 is gone from the table, not just from the grid.
        EXPECT_EQ(scalar("select count(*) from " + table + " where rowid = 11"), "0");
    }

    // After the database sorted it, rows found by rowid still write to theirs.
    show(run(data.sortedRequest({1, false})));
    // The rerun sorted senza_chiave, the last table shown, by nome ascending, yet its rows stay
    // editable by rowid.
    ASSERT_TRUE(model.editable()) << model.readOnlyReason().toStdString();
    model.fetchMore({});
    const int row = model.rowCount() - 1;
    const QString name = cellText(row, 1);
    // n gets a value no other row holds, -7, so the row can be found again by it to check its
    // nome.
    ASSERT_TRUE(model.setData(model.index(row, 0), "-7", Qt::EditRole));
    ASSERT_TRUE(model.submitRow()) << model.lastError().toStdString();
    EXPECT_EQ(scalar("select nome from senza_chiave where n = -7").c_str(), name);
}

// A catalog in the temporary home holds one database with one query and two print models. The
// second model points to a template file that is never written.
class PrintTest : public QueryRunTest {
protected:
    void SetUp() override {
        QueryRunTest::SetUp();
        catalog.openHome(home.path());
        const auto database = test::addDatabase(catalog, "Demo", "Vendite", connection);
        query =
            test::addQuery(catalog, database, "Clienti", "select nome from clienti order by nome");
        templateFile = test::writeCustomerTemplate(home.path() / "clienti.rtf");
        // Models are added in order: elenco first, then secondo.
        test::addModel(catalog, query, "elenco", templateFile);
        test::addModel(catalog, query, "secondo", home.path() / "mancante.rtf");
    }

    Catalog catalog;
    std::int64_t query = 0;
    std::string templateFile;
};

TEST_F(PrintTest, PrintsTheQueryWithItsFirstModelIntoTemp) {
    // An empty model name picks elenco, the first model of the query.
    const PrintTarget target = findPrintTarget(catalog, "Demo", "Vendite", "Clienti", "");
    EXPECT_EQ(target.modelName, "elenco");
    const FormatSettings settings = FormatSettings::italian();
    // Printing the same target twice gives two different files, both kept in the home's temp
    // folder.
    const std::string first = printTarget(target, {}, home.path(), settings, false);
    const std::string second = printTarget(target, {}, home.path(), settings, false);
    EXPECT_NE(first, second);
    for (const std::string& file : {first, second}) {
        EXPECT_EQ(std::filesystem::path(file).parent_path(), home.temp());
        EXPECT_EQ(std::filesystem::path(file).filename().string().rfind("elenco_", 0), 0u) << file;
        EXPECT_EQ(std::filesystem::path(file).extension(), ".doc");
        EXPECT_TRUE(std::filesystem::exists(file));
    }
    const std::string document = test::readDocument(first);
    // The template's records appear in the query's order by nome, and its date prints with the
    // Italian settings.
    EXPECT_NE(document.find("[Bianchi][D'Angelo][Rossi]"), std::string::npos) << document;
    EXPECT_NE(document.find("Data: " + dateToStr(today(), settings)), std::string::npos)
        << document;
}

TEST_F(PrintTest, TheShownDocumentGoesToTheShellOpenCommand) {
    const auto recorder = test::writeOpenRecorder(home.path());
    // QUARNEL_OPEN names the command that opens a shown document. The recorder logs the path it
    // receives.
    setenv("QUARNEL_OPEN", recorder.c_str(), 1);
    const PrintTarget target = findPrintTarget(catalog, "Demo", "Vendite", "Clienti", "elenco");
    const std::string document = printTarget(target, {}, home.path(), FormatSettings::c(), true);
    // Cleared right after the print, so later tests open nothing.
    unsetenv("QUARNEL_OPEN");
    // With show set, the printed file's path is passed to the command once, logged as one line.
    EXPECT_EQ(test::readOpenedLog(home.path()), document + "\n");
}

TEST_F(PrintTest, ProgressCountsRecordsAndCanStopThePrint) {
    const PrintTarget target = findPrintTarget(catalog, "Demo", "Vendite", "Clienti", "");
    std::vector<long long> seen;
    // The callback gets the count of records printed so far; returning true lets the print go on.
    printTarget(target, {}, home.path(), FormatSettings::c(), false, [&](long long records) {
        seen.push_back(records);
        return true;
    });
    EXPECT_EQ(seen, (std::vector<long long>{1, 2, 3}));

    // Emptying temp first lets the check below see only what the stopped print leaves.
    std::filesystem::remove_all(home.temp());
    std::filesystem::create_directories(home.temp());
    try {
        // The callback returns false at record 2, which stops the print with "Stampa annullata."
        // and leaves no file behind.
        printTarget(target, {}, home.path(), FormatSettings::c(), false,
                    [](long long records) { return records < 2; });
        FAIL() << "a stopped print went on";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Stampa annullata.");
    }
    EXPECT_TRUE(std::filesystem::is_empty(home.temp()));
}

TEST_F(PrintTest, FailuresNameWhatIsMissing) {
    const FormatSettings settings = FormatSettings::c();
    // An unknown query or an unknown database name fails already when the target is looked up.
    EXPECT_THROW(findPrintTarget(catalog, "Demo", "Vendite", "Nessuna", ""), Error);
    EXPECT_THROW(findPrintTarget(catalog, "Altro", "Vendite", "Clienti", ""), Error);

    // The lookup succeeds for the model without a template, and its print fails naming the missing
    // file.
    const PrintTarget missing = findPrintTarget(catalog, "Demo", "Vendite", "Clienti", "secondo");
    try {
        printTarget(missing, {}, home.path(), settings, false);
        FAIL() << "a missing template printed";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("mancante.rtf"), std::string::npos) << e.what();
    }

    const PrintTarget target = findPrintTarget(catalog, "Demo", "Vendite", "Clienti", "");
    // With the temp folder removed, the print fails creating its file name. The message names the
    // folder with a trailing slash.
    std::filesystem::remove_all(home.temp());
    try {
        printTarget(target, {}, home.path(), settings, false);
        FAIL() << "printed without a temp folder";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  "CreateFileName: directory " + home.temp().string() + "/ does not exist");
    }
}

// A second catalog on the same home holds a query that declares :citta.
TEST_F(PrintTest, DeclaredParametersMustBeGiven) {
    Catalog other;
    other.openHome(home.path());
    const auto database = test::addDatabase(other, "Param", "Vendite", connection);
    const auto byCity = test::addQuery(other, database, "Per citta",
                                       "select nome from clienti where citta = :citta");
    test::addModel(other, byCity, "elenco", templateFile);
    const PrintTarget target = findPrintTarget(other, "Param", "Vendite", "Per citta", "");
    // Printing without a value for the declared parameter fails. Giving Napoli prints only
    // D'Angelo.
    EXPECT_THROW(printTarget(target, {}, home.path(), FormatSettings::c(), false), Error);
    const std::string document =
        printTarget(target, {{"citta", Value("Napoli")}}, home.path(), FormatSettings::c(), false);
    EXPECT_NE(test::readDocument(document).find("[D'Angelo]"), std::string::npos);
}

}  // namespace
}  // namespace quarnel
