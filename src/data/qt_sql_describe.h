// How a result read as it comes is written back, worked out before the
// statement runs: the database describes the prepared statement (where each
// column comes from) and the catalogue is asked while the connection is still
// free, since a statement read forward has its connection to itself.
#pragma once

#include <QSqlDatabase>
#include <optional>
#include <string_view>

#include "data/provider.h"
#include "data/qt_sql_edit_plan.h"

namespace quarnel {

struct DescribedStatement {
    QtSqlEditPlan plan;  // its kinds are placeholders until the rows' are known
    int columns = 0;
};

// nullopt when the database cannot describe the statement on its own: several
// statements, none returning rows, or one it does not prepare. Nothing is run.
std::optional<DescribedStatement> describeForEditing(QSqlDatabase db, Backend backend,
                                                     std::string_view sql);

}  // namespace quarnel
