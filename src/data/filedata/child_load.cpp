// Child-process loading: fork, limits, a pipe carrying either an error
// message or the child's database, and the copy into the caller's database.
#include "data/filedata/child_load.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "data/data_error.h"
#include "data/filedata/table_loader.h"
#include "data/quoting.h"

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer reserves very large amounts of virtual memory, so the address-space limit is
// left out under it.
#define QUARNEL_CHILD_NO_MEMORY_LIMIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUARNEL_CHILD_NO_MEMORY_LIMIT 1
#endif
#endif

namespace quarnel {

namespace {

// The first byte of the pipe's contents tells the parent whether an error message or a database
// image follows.
constexpr char kError = 'E';
constexpr char kDatabase = 'D';

// Retries after EINTR and continues after partial writes. Any other failure, or a write of zero
// bytes, returns false.
bool writeAll(int fd, const void* data, std::size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = ::write(fd, at, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        at += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

void limitChild(const std::filesystem::path& file, const ChildLimits& limits) {
    // Past the soft CPU limit the child gets SIGXCPU; one second later, the hard limit kills it.
    rlimit cpu{limits.cpuSeconds, limits.cpuSeconds + 1};
    setrlimit(RLIMIT_CPU, &cpu);
#ifndef QUARNEL_CHILD_NO_MEMORY_LIMIT
    std::error_code error;
    const unsigned long long size = std::filesystem::file_size(file, error);
    // The address space is baseBytes plus 32 times the file size: a 10 MB file adds 320 MB. If the
    // size cannot be read, only the base applies.
    const rlim_t bytes = limits.baseBytes + (error ? 0 : size * 32);
    rlimit memory{bytes, bytes};
    setrlimit(RLIMIT_AS, &memory);
#else
    (void)file;
#endif
    rlimit core{0, 0};
    setrlimit(RLIMIT_CORE, &core);
    // SIGALRM ends the child after wallSeconds of wall-clock time, whatever its CPU use.
    alarm(limits.wallSeconds);
}

[[noreturn]] void runChild(int fd, const std::filesystem::path& file,
                           const std::function<void(sqlite3*)>& load, const ChildLimits& limits) {
    limitChild(file, limits);
    // The libraries' own complaints on standard error are not for the user's terminal.
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, STDERR_FILENO);
    std::string error;
    sqlite3* db = nullptr;
    try {
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK)
            throw std::bad_alloc();
        // No journal is needed: the database only lives until it is serialized.
        sqlite3_exec(db, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr);
        load(db);
        sqlite3_int64 size = 0;
        // The whole main database becomes one byte image for the pipe.
        unsigned char* bytes = sqlite3_serialize(db, "main", &size, 0);
        if (!bytes) throw std::bad_alloc();
        const bool sent =
            writeAll(fd, &kDatabase, 1) && writeAll(fd, bytes, static_cast<std::size_t>(size));
        // _exit skips the atexit handlers and static destructors inherited from the parent. Code 3
        // means the image could not be sent.
        _exit(sent ? 0 : 3);
    } catch (const DataError& e) {
        error = e.what();
    } catch (const std::bad_alloc&) {
        error = "memoria insufficiente per leggerlo";
    } catch (const std::exception& e) {
        error = e.what();
    }
    // Every failure path ends here with 'E' and the message, then exit code 2.
    writeAll(fd, &kError, 1);
    writeAll(fd, error.data(), error.size());
    _exit(2);
}

// Reads until end of file, which comes once every write end is closed.
std::string readAll(int fd) {
    std::string out;
    char chunk[65536];
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        out.append(chunk, static_cast<std::size_t>(got));
    }
    return out;
}

int waitFor(pid_t pid) {
    int status = 0;
    // Retries waitpid after EINTR, so the child is always reaped.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

std::vector<std::string> column(sqlite3* db, const std::string& sql, int index) {
    std::vector<std::string> out;
    sqlite3_stmt* stmt = nullptr;
    // A statement that fails to prepare yields an empty vector; a NULL value yields an empty
    // string.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK)
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, index);
            out.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
    sqlite3_finalize(stmt);
    return out;
}

// The child's tables, copied into db with their declared types.
void copyTables(sqlite3* db, const std::string& image) {
    // The image is copied into SQLite's allocator because SQLITE_DESERIALIZE_FREEONCLOSE hands
    // ownership of the buffer to SQLite.
    auto* bytes = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    if (!bytes) throw DataError("Memoria insufficiente per caricare i dati da file.");
    std::memcpy(bytes, image.data(), image.size());
    // An empty in-memory schema is attached to receive the child's image.
    runLoadStatement(db, "ATTACH ':memory:' AS quarnel_loaded");
    struct Detach {
        sqlite3* db;
        // Runs on every exit from copyTables, including throws, so the attachment never outlives
        // the call.
        ~Detach() { sqlite3_exec(db, "DETACH quarnel_loaded", nullptr, nullptr, nullptr); }
    } detach{db};
    if (sqlite3_deserialize(db, "quarnel_loaded", bytes, static_cast<sqlite3_int64>(image.size()),
                            static_cast<sqlite3_int64>(image.size()),
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) !=
        SQLITE_OK)
        throw DataError("Caricamento dei dati non riuscito: " + std::string(sqlite3_errmsg(db)));
    // Tables are copied in the order of their schema rows.
    for (const std::string& table :
         column(db,
                "SELECT name FROM quarnel_loaded.sqlite_master WHERE type = 'table' ORDER BY rowid",
                0)) {
        const std::string info =
            "PRAGMA quarnel_loaded.table_info(" + enclose(table, '"', '"') + ")";
        std::vector<std::string> names = column(db, info, 1);
        std::vector<std::string> types = column(db, info, 2);
        const std::string target = unusedTableName(db, table);
        std::string create = "CREATE TABLE main." + enclose(target, '"', '"') + " (";
        for (std::size_t i = 0; i < names.size(); ++i)
            create += (i ? ", " : "") + enclose(names[i], '"', '"') + " " + types[i];
        runLoadStatement(db, create + ")");
        // The copy is created under the name unusedTableName returns, and rows go in by position.
        runLoadStatement(db, "INSERT INTO main." + enclose(target, '"', '"') +
                                 " SELECT * FROM quarnel_loaded." + enclose(table, '"', '"'));
    }
}

std::string signalReason(int signal) {
    // These two signals come from the CPU and wall-time limits set in limitChild.
    if (signal == SIGXCPU || signal == SIGALRM)
        return "la lettura non è terminata nel tempo massimo (il file è probabilmente "
               "danneggiato)";
    return "il file è danneggiato o in una forma non supportata e la sua lettura si è "
           "interrotta (segnale " +
           std::to_string(signal) + ")";
}

}  // namespace

void loadInChild(sqlite3* db, const std::filesystem::path& file,
                 const std::function<void(sqlite3*)>& load, const ChildLimits& limits) {
    int fds[2];
    if (pipe(fds) != 0)
        throw DataError("Impossibile leggere il file " + file.filename().string() + ": " +
                        std::strerror(errno));
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        throw DataError("Impossibile leggere il file " + file.filename().string() + ": " +
                        std::strerror(errno));
    }
    if (pid == 0) {
        close(fds[0]);
        // runChild never returns, so the child never reaches the parent code below.
        runChild(fds[1], file, load, limits);
    }
    // The parent's write end must close first, or readAll would never see end of file.
    close(fds[1]);
    // The pipe is drained before waiting, so a large image cannot block the child on a full pipe.
    const std::string output = readAll(fds[0]);
    close(fds[0]);
    const int status = waitFor(pid);
    // A child killed by a signal is reported with the reason for that signal.
    if (WIFSIGNALED(status))
        throw DataError("Impossibile leggere il file " + file.filename().string() + ": " +
                        signalReason(WTERMSIG(status)) + ".");
    // A message from the child takes precedence over its exit status.
    if (!output.empty() && output[0] == kError) throw DataError(output.substr(1));
    // Any other outcome, such as a nonzero exit, empty output or an unknown first byte, is a
    // generic failure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || output.empty() || output[0] != kDatabase)
        throw DataError("Impossibile leggere il file " + file.filename().string() +
                        ": la lettura si è interrotta.");
    // The leading tag byte is stripped off before the image is loaded.
    copyTables(db, output.substr(1));
}

}  // namespace quarnel
