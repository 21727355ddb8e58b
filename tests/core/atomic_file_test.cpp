// The one file writer: whole files or none, the user's permissions, and no
// temporary file left behind by a failure or an interrupt.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/atomic_file.h"
#include "core/error.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder and a fixed umask of 022, so the expected modes do not depend on
// the environment running the tests; TearDown puts the caller's mask back.
class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quarnel-atomic-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        previousMask = ::umask(022);
    }
    void TearDown() override {
        ::umask(previousMask);
        fs::remove_all(folder);
    }
    std::string path(const std::string& name) const { return (folder / name).string(); }
    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Masking with 07777 keeps the permission and special bits and drops the file-type bits that
    // st_mode also carries.
    static unsigned mode(const std::string& file) {
        struct stat st {};
        ::stat(file.c_str(), &st);
        return st.st_mode & 07777;
    }
    // Sorted, because directory_iterator gives no order and the tests compare whole lists.
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (const auto& entry : fs::directory_iterator(folder))
            all.push_back(entry.path().filename().string());
        std::sort(all.begin(), all.end());
        return all;
    }
    fs::path folder;
    mode_t previousMask = 0;
};

TEST_F(AtomicFileTest, PermissionsAreTheUsersOrTheOldFilesOrOwnerOnly) {
    writeFileAtomically(path("new.txt"), "nuovo");
    EXPECT_EQ(read(path("new.txt")), "nuovo");
    EXPECT_EQ(mode(path("new.txt")), 0644u);  // 0666 less the umask

    std::ofstream(path("kept.txt")) << "vecchio";
    ::chmod(path("kept.txt").c_str(), 0640);
    writeFileAtomically(path("kept.txt"), "nuovo");
    EXPECT_EQ(read(path("kept.txt")), "nuovo");
    EXPECT_EQ(mode(path("kept.txt")), 0640u);

    writeFileAtomically(path("secret.txt"), "x", AtomicFile::Access::OwnerOnly);
    EXPECT_EQ(mode(path("secret.txt")), 0600u);
    // Only the three targets remain, so each of the three writes removed or renamed its temporary
    // file.
    EXPECT_EQ(names(), (std::vector<std::string>{"kept.txt", "new.txt", "secret.txt"}));
}

TEST_F(AtomicFileTest, AWriteNotCommittedLeavesTheOldFileAndNoTemporaryFile) {
    std::ofstream(path("doc.rtf")) << "vecchio";
    {
        AtomicFile file(path("doc.rtf"));
        // 3 << 20 is 3 MiB, so the temporary file exists with real content when the object is
        // destroyed without a commit.
        file.write(std::string(3 << 20, 'x'));  // more than one buffer: bytes reach the disk
        EXPECT_EQ(::access(file.temporaryPath().c_str(), F_OK), 0);
        // The temporary file already has the mode the finished file will get.
        EXPECT_EQ(mode(file.temporaryPath()), 0644u);
    }
    EXPECT_EQ(read(path("doc.rtf")), "vecchio");
    EXPECT_EQ(names(), std::vector<std::string>{"doc.rtf"});
}

TEST_F(AtomicFileTest, AnInterruptRemovesTheFilesBeingWritten) {
    std::ofstream(path("a.csv")) << "vecchio";
    AtomicFile first(path("a.csv"));
    AtomicFile second(path("b.csv"));
    first.write(std::string(2 << 20, 'a'));
    // Three names: a.csv, plus one temporary each for first and second; second has written
    // nothing, so a temporary exists from construction.
    EXPECT_EQ(names().size(), 3u);
    // Both objects are still alive here, as they would be when a signal arrives mid-write.
    removeUnfinishedFiles();
    EXPECT_EQ(names(), std::vector<std::string>{"a.csv"});
    EXPECT_EQ(read(path("a.csv")), "vecchio");
}

TEST_F(AtomicFileTest, FailuresNameTheFile) {
    const std::string missing = path("nessuna-cartella/x.csv");
    try {
        AtomicFile file(missing);
        FAIL() << "a file in a missing folder was created";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
    // The empty name resolves to the test folder itself, which cannot be replaced by a file.
    EXPECT_THROW(AtomicFile(path("")), FileError);  // a folder, not a file
}

}  // namespace
}  // namespace quarnel
