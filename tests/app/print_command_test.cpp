// `quarnel print` end to end: the real program over a home with a catalogue,
// a SQLite database and a print model.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>

#include "workbench_fixture.h"

namespace quarnel {
namespace {

struct Outcome {
    int status = -1;
    std::string out;
};

Outcome runQuarnel(const std::string& arguments, const std::string& environment = "") {
    const std::string command =
        "env " + environment + " " + std::string(QUARNEL_BINARY) + " " + arguments + " 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) outcome.out += buffer.data();
    const int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

class PrintCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string sales = test::makeSalesDatabase(home.path() / "vendite.db");
        Catalog catalog;
        catalog.openHome(home.path());
        const auto database = test::addDatabase(catalog, "Demo", "Vendite", sales);
        const auto query = test::addQuery(catalog, database, "Clienti di",
                                          "select nome from clienti where citta = :citta");
        test::addModel(catalog, query, "elenco",
                       test::writeCustomerTemplate(home.path() / "c.rtf"));
        homeOption = "--home '" + home.path().string() + "' --locale it-IT";
    }

    test::TempHome home;
    std::string homeOption;
};

TEST_F(PrintCommandTest, PrintsThePathOfTheFilledDocumentAndOpensItOnRequest) {
    const Outcome printed =
        runQuarnel(homeOption + " print Demo Vendite 'Clienti di' --param citta=Roma");
    ASSERT_EQ(printed.status, 0) << printed.out;
    const std::filesystem::path document(printed.out.substr(0, printed.out.size() - 1));
    EXPECT_EQ(document.parent_path(), home.temp());
    EXPECT_NE(test::readDocument(document).find("[Bianchi]"), std::string::npos);

    const auto recorder = test::writeOpenRecorder(home.path());
    const Outcome shown = runQuarnel(
        homeOption + " print Demo Vendite 'Clienti di' --model elenco --show --param citta=Napoli",
        "QUARNEL_OPEN='" + recorder.string() + "'");
    ASSERT_EQ(shown.status, 0) << shown.out;
    EXPECT_EQ(test::readOpenedLog(home.path()), shown.out);
}

TEST_F(PrintCommandTest, FailuresAndUsageErrorsHaveTheirExitStatus) {
    struct Case {
        std::string arguments;
        int status;
        std::string lastLine;
    };
    const Case cases[] = {
        {"print Demo Vendite", 2, "servono GRUPPO, DATABASE e QUERY"},
        {"print Demo Vendite 'Clienti di' --colore", 2, "opzione sconosciuta: --colore"},
        {"print Demo Vendite 'Clienti di'", 1, "Manca il valore del parametro :citta"},
        {"print Demo Vendite Nessuna", 1, "Query non trovato: Nessuna"},
        {"print Demo Vendite 'Clienti di' --model altro --param citta=Roma", 1,
         "Modello di stampa non trovato: altro"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = runQuarnel(homeOption + " " + c.arguments);
        EXPECT_EQ(outcome.status, c.status) << c.arguments << "\n" << outcome.out;
        EXPECT_TRUE(outcome.out.ends_with(c.lastLine + "\n")) << outcome.out;
    }
}

}  // namespace
}  // namespace quarnel
