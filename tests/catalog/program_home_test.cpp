// Choosing the program home.
#include "data/catalog/program_home.h"

#include <gtest/gtest.h>

#include <fstream>

#include "catalog_fixture.h"
#include "core/error.h"

namespace quarnel::test {

TEST(ProgramHome, FollowsTheOrderOfItsSources) {
    const std::filesystem::path root = makeTempDir("quarnel-home-");
    const std::filesystem::path withDb = root / "bin-db", withMdb = root / "bin-mdb",
                                bare = root / "bin";
    for (const auto& dir : {withDb, withMdb, bare}) std::filesystem::create_directories(dir);
    std::ofstream(withDb / "data.db").put('x');
    std::ofstream(withMdb / "data.mdb").put('x');

    struct Case {
        ProgramHomeSources sources;
        std::filesystem::path expected;
    };
    const std::string xdg = (root / "xdg").string(), user = (root / "utente").string();
    const Case cases[] = {
        {{"/esplicita", "/ambiente", withDb, xdg, user}, "/esplicita"},
        {{"", "/ambiente", withDb, xdg, user}, "/ambiente"},
        {{"", "", withDb, xdg, user}, withDb},
        {{"", "", withMdb, xdg, user}, withMdb},
        {{"", "", bare, xdg, user}, root / "xdg" / "quarnel"},
        {{"", "", bare, "relativa/xdg", user}, root / "utente" / ".local" / "share" / "quarnel"},
        {{"", "", "", "", user}, root / "utente" / ".local" / "share" / "quarnel"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(findProgramHome(c.sources), c.expected);
    }
    // The per-user default is made with its temp folder; explicit homes are not touched.
    EXPECT_TRUE(std::filesystem::is_directory(root / "xdg" / "quarnel" / "temp"));
    EXPECT_TRUE(
        std::filesystem::is_directory(root / "utente" / ".local" / "share" / "quarnel" / "temp"));
    EXPECT_FALSE(std::filesystem::exists("/esplicita"));
    std::filesystem::remove_all(root);
}

// The home holds the catalogue and documents made from query results: the
// default one and its temp folder are the user's alone, also when an older
// run left them open to others; a link in their place is refused.
TEST(ProgramHome, DefaultHomeIsOwnerOnly) {
    namespace fs = std::filesystem;
    const fs::path root = makeTempDir("quarnel-home-");
    const ProgramHomeSources fresh{"", "", "", (root / "nuova").string(), ""};
    fs::create_directories(root / "vecchia" / "quarnel" / "temp");
    fs::permissions(root / "vecchia" / "quarnel", fs::perms::all);
    const ProgramHomeSources older{"", "", "", (root / "vecchia").string(), ""};
    for (const ProgramHomeSources& sources : {fresh, older}) {
        const fs::path home = findProgramHome(sources);
        for (const fs::path& dir : {home, home / "temp"})
            EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all) << dir;
    }
    fs::create_directories(root / "altrove");
    fs::create_directories(root / "link");
    fs::create_directory_symlink(root / "altrove", root / "link" / "quarnel");
    EXPECT_THROW(findProgramHome({"", "", "", (root / "link").string(), ""}), Error);
    fs::remove_all(root);
}

}  // namespace quarnel::test
