// One check of the update component: the page, at most one redirection, the
// values and the comparison, all under one deadline.
#pragma once

#include <QObject>
#include <QTimer>
#include <QUrl>
#include <functional>

#include "update/page_fetch.h"
#include "update/update_page.h"
#include "update/update_settings.h"

namespace quarnel {

class WebUpdateRun : public QObject {
public:
    enum class Outcome { UpdateAvailable, NoUpdate, Failed };
    using Finished = std::function<void(Outcome, const WebUpdateInfo&, const QString& reason)>;

    WebUpdateRun(QNetworkAccessManager& network, const UpdateCheckSettings& settings,
                 const WebUpdateTagNames& names, Finished finished, QObject* parent);

    // Starts the check; the run reports once and then deletes itself.
    void start();

private:
    void read(const QUrl& url);
    void pageRead(const QUrl& url, const QByteArray& page);
    void finish(Outcome outcome, const WebUpdateInfo& info, const QString& reason);

    UpdateCheckSettings settings_;
    WebUpdateTagNames names_;
    Finished finished_;
    PageFetch fetch_;
    QTimer deadline_;
    bool redirected_ = false;
};

}  // namespace quarnel
