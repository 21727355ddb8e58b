/* The peer of the .xlsx benchmark: reads a query's rows with SQLite and writes
 * them with libxlsxwriter directly, in its constant-memory mode, as a program
 * written straight against the library would: a bold caption row, numbers,
 * strings and dates (day/month/year) chosen by the columns' declared types.
 * Usage: xlsx_peer DATABASE SQL OUT.xlsx */
#define _GNU_SOURCE /* strcasestr */
#include <sqlite3.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <xlsxwriter.h>

enum kind { TEXT, NUMBER, DATE };

/* Chooses by case-insensitive substring of the declared type, date first: DATETIME gives DATE,
   INTEGER, BOOLEAN and NUMERIC give NUMBER, and VARCHAR or a missing declared type, as for an
   expression column, gives TEXT. */
static enum kind kind_of(const char* declared) {
    if (!declared) return TEXT;
    if (strcasestr(declared, "date")) return DATE;
    if (strcasestr(declared, "int") || strcasestr(declared, "real") ||
        strcasestr(declared, "bool") || strcasestr(declared, "num"))
        return NUMBER;
    return TEXT;
}

int main(int argc, char** argv) {
    /* Exit code 2 means wrong usage; 1 means the database could not be opened, the SQL not
       prepared, the workbook not created or not closed. */
    if (argc != 4) {
        fprintf(stderr, "usage: %s DATABASE SQL OUT.xlsx\n", argv[0]);
        return 2;
    }
    sqlite3* db = NULL;
    sqlite3_stmt* query = NULL;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, NULL) != SQLITE_OK ||
        sqlite3_prepare_v2(db, argv[2], -1, &query, NULL) != SQLITE_OK) {
        fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 1;
    }
    /* In constant-memory mode libxlsxwriter writes each row out once a later one begins, so cells
       must go row by row in order, as the loops below write them. */
    lxw_workbook_options options = {.constant_memory = LXW_TRUE};
    lxw_workbook* workbook = workbook_new_opt(argv[3], &options);
    if (!workbook) return 1;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, NULL);
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format* day = workbook_add_format(workbook);
    format_set_num_format(day, "dd/mm/yyyy");

    /* Only the first 256 columns fit the kinds array; any further columns are neither captioned
       nor written. */
    int columns = sqlite3_column_count(query);
    enum kind kinds[256];
    if (columns > 256) columns = 256;
    for (int c = 0; c < columns; ++c) {
        kinds[c] = kind_of(sqlite3_column_decltype(query, c));
        worksheet_write_string(sheet, 0, (lxw_col_t)c, sqlite3_column_name(query, c), bold);
    }
    /* Row 0 holds the bold captions, so the data starts at row 1. */
    lxw_row_t row = 1;
    for (; sqlite3_step(query) == SQLITE_ROW; ++row) {
        for (int c = 0; c < columns; ++c) {
            /* A NULL cell is left empty whatever the column's kind. */
            if (sqlite3_column_type(query, c) == SQLITE_NULL) continue;
            if (kinds[c] == NUMBER) {
                worksheet_write_number(sheet, row, (lxw_col_t)c, sqlite3_column_double(query, c),
                                       NULL);
            } else if (kinds[c] == DATE) {
                /* Reads the year, month and day from the text, e.g. "2020-01-02" gives 2020, 1 and
                   2; the time fields stay zero from the initializer. */
                lxw_datetime when = {0};
                sscanf((const char*)sqlite3_column_text(query, c), "%d-%d-%d", &when.year,
                       &when.month, &when.day);
                worksheet_write_datetime(sheet, row, (lxw_col_t)c, &when, day);
            } else {
                worksheet_write_string(sheet, row, (lxw_col_t)c,
                                       (const char*)sqlite3_column_text(query, c), NULL);
            }
        }
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    /* The file is completed at workbook_close, so its result decides the exit code. */
    return workbook_close(workbook) == LXW_NO_ERROR ? 0 : 1;
}
