// Entry point of `quarnel`: reads the common options, then runs the named
// command from the table, or the desktop program when no command is given.
// Exit status: 0 success, 1 failure (the message alone on the last line of
// standard error), 2 usage error.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/common_options.h"
#include "cli/desktop.h"
#include "cli/interrupt_watch.h"
#include "cli/usage_error.h"

namespace {

constexpr int kFailure = 1;
constexpr int kUsage = 2;

// Writes the general usage: to standard output for --help, to standard error when the command line
// is wrong. The command lines come from the commands() table, so each command listed there appears
// with its usage text.
void printUsage(std::ostream& out) {
    out << "uso: quarnel [--home CARTELLA] [--catalog STRINGA-DI-CONNESSIONE]\n"
           "               [--locale it-IT|en-US|C|system] [--update-url INDIRIZZO]\n"
           "               [--password-file FILE]\n"
           "               [COMANDO ARGOMENTI...]\n"
           "       quarnel --version\n"
           "Senza comando avvia il programma desktop. Comandi:\n";
    for (const quarnel::Command& command : quarnel::commands())
        out << "  quarnel " << command.name << ' ' << command.usage << '\n';
}

// Common options are read from all the arguments first. Only after the command name is known and
// removed does the rest go through takeCommonOptions, and the command receives whatever that call
// leaves.
int run(int argc, char** argv) {
    using namespace quarnel;
    CommonOptions options;
    std::vector<std::string> rest;
    // Stays null until findCommand succeeds, so the UsageError handler can tell whether to print
    // one command's usage or the general one.
    const Command* command = nullptr;
    try {
        rest = parseCommonOptions(std::vector<std::string>(argv + 1, argv + argc), options);
        if (options.version) {
            std::cout << QUARNEL_VERSION << '\n';
            return 0;
        }
        if (options.help) {
            printUsage(std::cout);
            return 0;
        }
        if (rest.empty()) {
            if (hasDesktopProgram()) return startDesktopProgram(argv);
            printUsage(std::cerr);
            std::cerr << "Questa build di quarnel non contiene il programma desktop: indicare un "
                         "comando.\n";
            return kUsage;
        }
        command = findCommand(rest.front());
        if (command == nullptr) throw UsageError("comando sconosciuto: " + rest.front());
        // The handlers are installed only once a known command is about to run; --version, --help
        // and the desktop program keep the default signal behaviour.
        stopCommandsOnSignals();
        rest.erase(rest.begin());
        rest = takeCommonOptions(rest, options);
        // Runs after the second pass over the common options, so a password option given after the
        // command name is taken into account.
        readPassword(options);
        return command->run(options, rest);
    } catch (const UsageError& error) {
        if (command != nullptr)
            std::cerr << "uso: quarnel " << command->name << ' ' << command->usage << '\n';
        else
            printUsage(std::cerr);
        std::cerr << error.what() << '\n';
        return kUsage;
    } catch (const std::exception& error) {
        // Flushing standard output first makes rows already produced appear before the message
        // when both streams share a terminal, so the message stays last.
        std::cout.flush();
        std::cerr << error.what() << '\n';
        return kFailure;
    }
}

}  // namespace

int main(int argc, char** argv) {
    return run(argc, argv);
}
