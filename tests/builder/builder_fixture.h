// A builder engine over an in-memory schema and a prompter that records what
// the builder would have shown, for the model's tests and fuzz target.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "builder/model/query_design.h"
#include "builder/model/schema_engine.h"
#include "builder/model/vqb_prompter.h"

namespace quarnel {

class RecordingPrompter : public VqbPrompter {
public:
    void warn(const std::string& text) override { warnings.push_back(text); }
    void inform(const std::string& text) override { infos.push_back(text); }
    std::optional<std::string> chooseSaveFile(const std::string&, const std::string&) override {
        return saveFile;
    }
    std::vector<std::string> warnings;
    std::vector<std::string> infos;
    std::optional<std::string> saveFile;
};

// An engine with no result query: only names come from the schema.
class MemoryEngine : public TVQBSchemaEngine {
public:
    explicit MemoryEngine(MemorySchema& schema) { setSchema(&schema); }
    void AssignResultSql(const std::string& sql) override { resultSql = sql; }
    bool ChooseDatabase() override { return true; }
    void ClearResultSql() override { resultSql.clear(); }
    Dataset* ResultDataSet() override { return nullptr; }
    void OpenResult() override {}
    void CloseResult() override {}
    void ExportResultData() override {}
    std::string resultSql;
};

// A schema, engine, prompter and design ready to use, the table list loaded.
struct BuilderFixture {
    MemorySchema schema;
    MemoryEngine engine{schema};
    RecordingPrompter prompter;
    QueryDesign design{engine, prompter};

    // The tables of the worked example and a few more.
    static void addSampleTables(MemorySchema& schema) {
        schema.addTable("Clienti", {"id", "nome", "citta"});
        schema.addTable("Ordini", {"id", "id_cliente", "importo"});
        schema.addTable("Articoli", {"codice", "descrizione"});
        schema.addTable("sqlite_sequence", {"name", "seq"}, true);
    }
    BuilderFixture() {
        addSampleTables(schema);
        design.LoadTableList();
    }
};

}  // namespace quarnel
