// `quarnel compose --connection CS FILE.qrn`: loads a query-structure file
// against a database, as the builder window does (without deleting the
// file), and prints the SQL it composes, each line ended by CR LF.
#include <fstream>
#include <iostream>
#include <sstream>

#include "builder/ado/vqb_engine_ado.h"
#include "builder/model/query_design.h"
#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/usage_error.h"
#include "data/connection.h"

namespace quarnel {

namespace {

// The builder's message boxes become lines on standard error.
class StderrPrompter : public VqbPrompter {
public:
    void warn(const std::string& text) override {
        std::cerr << text << '\n';
        warned = true;
    }
    void inform(const std::string&) override {}
    std::optional<std::string> chooseSaveFile(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    bool warned = false;
};

struct ComposeArguments {
    std::string connection;
    std::string file;
};

ComposeArguments parseArguments(const std::vector<std::string>& args) {
    ComposeArguments parsed;
    ArgumentReader reader(args);
    while (!reader.atEnd()) {
        if (reader.option("--connection", parsed.connection)) continue;
        if (!parsed.file.empty()) throw UsageError("argomento non valido: " + reader.current());
        parsed.file = reader.positional();
    }
    if (parsed.connection.empty()) throw UsageError("manca --connection");
    if (parsed.file.empty()) throw UsageError("manca il file della struttura (.qrn)");
    return parsed;
}

std::string readStructureFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("Il file " + path + " non si può leggere.");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

int runComposeCommand(const CommonOptions& options, const std::vector<std::string>& args) {
    const ComposeArguments parsed = parseArguments(args);
    const std::string text = readStructureFile(parsed.file);
    Connection connection(options.withPassword(parsed.connection));
    connection.open();
    TVQBEngineADO engine;
    engine.setConnection(&connection);
    // The table list must load here; the window would only stay empty.
    engine.LoadTableNames();
    StderrPrompter prompter;
    engine.setPrompter(&prompter);
    QueryDesign design(engine, prompter);
    design.loadStructureText(text, parsed.file);
    std::cout << design.sqlText() << std::flush;
    return prompter.warned ? 1 : 0;
}

}  // namespace quarnel
