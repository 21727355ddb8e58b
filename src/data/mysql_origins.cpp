// Column origins from the MySQL / MariaDB result metadata.
#include <mysql.h>

#include "data/named_origins.h"

namespace quarnel {

namespace {

std::string text(const char* chars, unsigned int length) {
    return chars ? std::string(chars, length) : std::string();
}

}  // namespace

std::vector<NamedColumnOrigin> mySqlColumnOrigins(const QSqlQuery& query) {
    std::vector<NamedColumnOrigin> origins;
    // Qt hands out the metadata of prepared and plain queries alike.
    auto* res = driverHandle<MYSQL_RES*>(query, {"MYSQL_RES*", "st_mysql_res*"});
    if (!res) return origins;
    unsigned int count = mysql_num_fields(res);
    for (unsigned int i = 0; i < count; ++i) {
        const MYSQL_FIELD* field = mysql_fetch_field_direct(res, i);
        if (!field) return {};
        origins.push_back({text(field->db, field->db_length),
                           text(field->org_table, field->org_table_length),
                           text(field->table, field->table_length),
                           text(field->org_name, field->org_name_length)});
    }
    return origins;
}

}  // namespace quarnel
