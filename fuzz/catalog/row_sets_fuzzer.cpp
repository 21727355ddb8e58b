// Reads the input as a program of row-set operations on an in-memory
// catalogue (append, edit, post, cancel, delete, moves, sorted opens with
// outside field names) and checks the cursor stays consistent; the first
// byte chooses instead to read it as command-line arguments.
#include <sqlite3.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/common_options.h"
#include "core/error.h"
#include "data/catalog/catalog.h"
#include "data/catalog/sqlite_catalog_store.h"

namespace {

using namespace quarnel;

// Reads the fuzz input front to back. Once the bytes run out, byte() keeps returning 0, so a short
// input still drives every call to a definite result instead of failing.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    std::uint8_t byte() { return done() ? 0 : data_[at_++]; }
    // The first byte sets the length as byte % 24, so 0 to 23 characters. For example, a byte of
    // 50 asks for 2 characters. The string comes out shorter if the input ends first.
    std::string text() {
        const std::size_t length = byte() % 24;
        std::string out;
        while (out.size() < length && !done()) out += static_cast<char>(byte());
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    // Only byte() advances this, and only while it is below size_, so it never passes the end.
    std::size_t at_ = 0;
};

// Traps rather than throws, so the catch blocks around the operations cannot swallow a broken
// invariant.
void check(bool condition) {
    if (!condition) __builtin_trap();
}

// Closed sets are not checked. An empty open set must report index -1, and a non-empty one an
// index in [0, recordCount).
void checkCursor(const CatalogRowSet& rows) {
    if (!rows.isOpen()) return;
    if (rows.isEmpty()) {
        check(rows.recordIndex() == -1);
    } else {
        check(rows.recordIndex() >= 0 && rows.recordIndex() < rows.recordCount());
    }
}

// One byte picks the row set and the next picks one of 16 operations. Both bytes are read on every
// call, so the input advances by at least two bytes per step.
void runOperation(Catalog& catalog, Input& in) {
    // byte % 10 picks any of these ten names whichever set was chosen, so setValue and locate get
    // names beyond the chosen set's own.
    const char* fields[] = {"id",         "query_list_name", "query_name", "ado_conn",
                            "attivo",     "id_manager",      "query",      "query_struct",
                            "model_name", "nessuno"};
    CatalogRowSet* sets[] = {&catalog.qfiles(), &catalog.qquery(), &catalog.qmodel()};
    CatalogRowSet& rows = *sets[in.byte() % 3];
    switch (in.byte() % 16) {
        case 0:
            catalog.applyGroup(in.text());
            break;
        case 1:
            catalog.openDatabases(in.text());
            break;
        case 2:
            catalog.openDatabasesSorted(
                in.text(), in.text(),
                in.byte() % 2 ? SortDirection::Ascending : SortDirection::Descending);
            break;
        case 3:
            catalog.openQueriesSorted(in.text(), SortDirection::Descending);
            break;
        case 4:
            rows.append();
            break;
        case 5:
            rows.edit();
            break;
        case 6:
            rows.setValue(fields[in.byte() % 10], Value(in.text()));
            break;
        case 7:
            rows.setValue(fields[in.byte() % 10], Value(static_cast<long long>(in.byte())));
            break;
        case 8:
            rows.post();
            break;
        case 9:
            rows.cancel();
            break;
        case 10:
            rows.deleteRecord();
            break;
        case 11:
            rows.next();
            break;
        case 12:
            rows.prior();
            break;
        case 13:
            // Targets 0 to 7 can lie past the end of a small set, which tests the cursor after
            // moves out of range.
            rows.moveTo(in.byte() % 8);
            break;
        case 14:
            rows.locate(fields[in.byte() % 10], Value(in.text()));
            break;
        default:
            // Only value 15 reaches here, since 0 to 14 have their own cases.
            catalog.groups();
            break;
    }
}

// Turns the rest of the input into arguments. A parse Error is accepted, but a successful parse
// must not return more leftovers than it was given.
void runCommandLine(Input& in) {
    std::vector<std::string> args;
    while (!in.done()) args.push_back(in.text());
    CommonOptions options;
    try {
        const std::vector<std::string> rest = parseCommonOptions(args, options);
        check(rest.size() <= args.size());
    } catch (const Error&) {
    }
}

// One in-memory catalogue for the whole run, emptied before each input:
// making a fresh one costs more than the operations themselves.
class SharedStore : public CatalogStore {
public:
    // The store opens its file for every use, so it lives in a file of its
    // own, in memory where the system offers a folder for it (syncs cost nothing).
    static const std::string& file() {
        // The folder is made once per process and reused for every input.
        static const std::string path = [] {
            // mkdtemp rewrites the XXXXXX in place, so the templates must be writable arrays, not
            // string literals.
            char shared[] = "/dev/shm/quarnel-catalog-fuzz-XXXXXX";
            char temporary[] = "/tmp/quarnel-catalog-fuzz-XXXXXX";
            char* folder = ::mkdtemp(shared);
            // Falls back to /tmp when the shared-memory folder cannot be made.
            if (folder == nullptr) folder = ::mkdtemp(temporary);
            if (folder == nullptr) std::abort();
            return std::string(folder) + "/data.db";
        }();
        return path;
    }
    // The one store lives for the whole process. Each SharedStore the Catalog owns just forwards
    // to it, so destroying a Catalog after an input leaves the store open.
    static SqliteCatalogStore& instance() {
        static SqliteCatalogStore store(file());
        return store;
    }
    // Builds the store first so it exists before this separate connection deletes all rows from
    // the three tables.
    static void empty() {
        instance();
        sqlite3* db = nullptr;
        sqlite3_open(file().c_str(), &db);
        sqlite3_exec(db, "delete from manager; delete from query; delete from printmodel", nullptr,
                     nullptr, nullptr);
        sqlite3_close(db);
    }
    // Each override forwards unchanged to the process-wide store.
    CatalogResult select(const std::string& sql, const CatalogParams& params) override {
        return instance().select(sql, params);
    }
    std::int64_t insertRow(const std::string& table, const std::vector<std::string>& fields,
                           const std::vector<Value>& values) override {
        return instance().insertRow(table, fields, values);
    }
    void updateRow(const std::string& table, std::int64_t id,
                   const std::vector<std::string>& fields,
                   const std::vector<Value>& values) override {
        instance().updateRow(table, id, fields, values);
    }
    void deleteRow(const std::string& table, std::int64_t id) override {
        instance().deleteRow(table, id);
    }
};

}  // namespace

// A first byte divisible by 8 (32 of the 256 values) sends the rest of the input to the
// command-line parser instead.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    if (in.byte() % 8 == 0) {
        runCommandLine(in);
        return 0;
    }
    Catalog catalog;
    // The store is emptied before open so every input starts from empty tables, whatever the
    // previous input left.
    SharedStore::empty();
    catalog.open(std::make_unique<SharedStore>());
    // At most 32 operations per input bound the time one input can take.
    for (int steps = 0; steps < 32 && !in.done(); ++steps) {
        // Operations may reject their input with an Error. That is expected; only the cursor
        // checks decide a failure.
        try {
            runOperation(catalog, in);
        } catch (const Error&) {
        }
        // All three sets are checked after every step, not only the one just operated on.
        for (CatalogRowSet* rows : {&catalog.qfiles(), &catalog.qquery(), &catalog.qmodel()})
            checkCursor(*rows);
    }
    return 0;
}
