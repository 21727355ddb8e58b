// The one table of commands. To add a command: write src/cli/<name>_command.cpp
// defining its function, declare it in commands.h and add one line to the table.
#include "cli/commands.h"

namespace quarnel {

namespace {

const Command table[] = {
    {"catalog", "groups | databases GROUP | queries GROUP DATABASE", runCatalogCommand},
    {"check-update", "[--update-url URL]", runCheckUpdateCommand},
    {"compose", "--connection CS FILE.qrn", runComposeCommand},
    {"export",
     "--format html|doc|xls|xlsx|txt|csv|tab|rtf|dif|sylk --out FILE --connection CS --sql SQL "
     "[--options LIST] [--param NOME=VALORE]...",
     runExportCommand},
    {"run",
     "GROUP DATABASE QUERY [--format F --out FILE] [--options LIST] [--param NOME=VALORE]...",
     runRunCommand},
    {"report",
     "--template T.rtf --out FILE [--connection CS] [--sql SQL] [--dataset NAME=SQL]... [--var "
     "NAME=TEXT]... [--num-var NAME=NUMBER]... [--date-var NAME[=YYYY-MM-DD]]... [--options LIST] "
     "[--true-text T] [--false-text F] [--lang N] [--charset N]",
     runReportCommand},
    {"print", "GROUP DATABASE QUERY [--model NAME] [--show] [--param NOME=VALORE]...",
     runPrintCommand},
};

}  // namespace

std::span<const Command> commands() {
    return table;
}

const Command* findCommand(std::string_view name) {
    for (const Command& command : table)
        if (name == command.name) return &command;
    return nullptr;
}

}  // namespace quarnel
