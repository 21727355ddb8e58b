// `quarnel check-update [--update-url URL]`: asks the information page for a
// newer version and prints the notification the desktop program would show
// (its line break as a new line), or nothing when it would show nothing.
// A check that fails is not an error: exit status 0 either way.
#include <QCoreApplication>
#include <iostream>
#include <memory>

#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/usage_error.h"
#include "update/update_check.h"
#include "update/update_notice.h"
#include "update/update_settings.h"

namespace quarnel {

namespace {

std::string parseUpdateUrl(const std::vector<std::string>& args) {
    ArgumentReader reader(args);
    std::string url;
    while (!reader.atEnd())
        if (!reader.option("--update-url", url))
            throw UsageError("argomento non valido: " + reader.current());
    return url;
}

}  // namespace

int runCheckUpdateCommand(const CommonOptions& options, const std::vector<std::string>& args) {
    std::string explicitUrl = parseUpdateUrl(args);
    if (explicitUrl.empty()) explicitUrl = options.updateUrl;
    const UpdateCheckSettings settings = updateCheckSettings(explicitUrl);
    if (!explicitUrl.empty() && !isWebAddress(settings.url))
        throw UsageError("--update-url vuole un indirizzo http o https: " + settings.url);

    std::unique_ptr<QCoreApplication> application;
    static int argc = 1;
    static char name[] = "quarnel";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr)
        application = std::make_unique<QCoreApplication>(argc, argv);

    const std::string text = notificationText(checkForUpdateNow(settings));
    if (!text.empty()) std::cout << withNewLines(text) << '\n';
    return 0;
}

}  // namespace quarnel
