// Update check settings.
#include "update/update_settings.h"

#include <QUrl>
#include <cstdlib>

#include "workbench/file_version.h"
#include "workbench/web_pages.h"

namespace quarnel {

std::string updatePageUrl(const std::string& explicitUrl) {
    // The choice runs in order: the explicit address, then the environment variable when it is set
    // and not empty, then the default.
    if (!explicitUrl.empty()) return explicitUrl;
    const char* environment = std::getenv("QUARNEL_UPDATE_URL");
    if (environment != nullptr && *environment != '\0') return environment;
    return "https://" + webHost() + kUpdatePagePath;
}

bool isWebAddress(const std::string& url) {
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && !parsed.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

UpdateCheckSettings updateCheckSettings(const std::string& explicitUrl) {
    UpdateCheckSettings settings;
    settings.url = updatePageUrl(explicitUrl);
    // The version compiled into the program under its installed name.
    settings.productVersion = ReadFileVersion("quarnel");
    return settings;
}

}  // namespace quarnel
