// The update component: reads the information page of the maker's site and
// tells whether it announces a newer version than the program's. Nothing is
// downloaded or run. Each check runs on its own and ends in exactly one of
// the three signals; the event loop keeps running meanwhile.
#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

#include "update/update_page.h"
#include "update/update_settings.h"

namespace quarnel {

class TdxWebUpdate : public QObject {
    Q_OBJECT
public:
    explicit TdxWebUpdate(QObject* parent = nullptr);

    UpdateCheckSettings Settings;  // product version, product URL, limits
    WebUpdateTagNames TagNames;

    // Starts a check with the current settings. A page whose redirection value
    // names another http or https address is left for that page (once).
    void CheckForUpdate();

signals:
    void updateAvailable(const quarnel::WebUpdateInfo& page);
    void noUpdate(const quarnel::WebUpdateInfo& page);
    // The page could not be read or lacks the product or version value.
    void checkFailed(const QString& reason);

private:
    QNetworkAccessManager network_;
};

}  // namespace quarnel
