// TVQBEngineADO: the builder engine over a data-layer connection. Table and
// field names come from the connection; its query is the result dataset.
#pragma once

#include <memory>
#include <string>

#include "builder/ado/connection_schema.h"
#include "builder/model/schema_engine.h"
#include "data/query.h"
#include "data/result_dataset.h"

namespace quarnel {

class Connection;

class TVQBEngineADO : public TVQBSchemaEngine {
public:
    TVQBEngineADO();
    ~TVQBEngineADO() override;

    // The connection the engine works through (ADO's DatabaseName); may be null.
    void setConnection(Connection* connection);
    Connection* connection() const { return query_.connection(); }
    Query& query() { return query_; }

    void AssignResultSql(const std::string& sql) override;
    bool ChooseDatabase() override { return true; }
    void ClearResultSql() override;
    void CheckSql(const std::string& sql) override;
    // The open result; null while the query is closed.
    Dataset* ResultDataSet() override { return result_.get(); }
    void OpenResult() override;
    void CloseResult() override;
    // Saves the open result as ADO XML to a file the user picks.
    void ExportResultData() override;
    // From the connection string's provider, so it is known before connecting.
    SqlNameQuoting nameQuoting() const override;

private:
    ConnectionSchema schema_;
    Query query_;
    std::unique_ptr<ResultDataset> result_;
};

}  // namespace quarnel
