// An engine whose table and field names come from a VqbSchema; the result
// query stays with the subclass.
#pragma once

#include "builder/model/vqb_engine.h"
#include "builder/model/vqb_schema.h"

namespace quarnel {

class TVQBSchemaEngine : public TVQBEngine {
public:
    void setSchema(VqbSchema* schema) { schema_ = schema; }
    VqbSchema* schema() const { return schema_; }

    // Clears TableNames, then reads them (system tables when ShowSystemTables).
    void LoadTableNames() override;
    // Clears FieldNames, reads the table's fields and puts "*" first.
    void LoadFieldNames(const std::string& table) override;

private:
    VqbSchema& requireSchema() const;
    VqbSchema* schema_ = nullptr;
};

// A schema held in memory: tables in insertion order with their fields.
class MemorySchema : public VqbSchema {
public:
    void addTable(std::string name, std::vector<std::string> fields, bool system = false);
    std::vector<std::string> tableNames(bool includeSystemTables) override;
    std::vector<std::string> fieldNames(const std::string& table) override;

private:
    struct Table {
        std::string name;
        std::vector<std::string> fields;
        bool system = false;
    };
    std::vector<Table> tables_;
};

}  // namespace quarnel
