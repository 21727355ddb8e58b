// Running one check to its end.
#include "update/update_check.h"

#include <QEventLoop>

#include "update/web_update.h"

namespace quarnel {

// A fresh component is made for each call, so nothing is shared with checks made elsewhere.
UpdateNotice checkForUpdateNow(const UpdateCheckSettings& settings) {
    TdxWebUpdate update;
    update.Settings = settings;
    UpdateNotice notice = UpdateNotice::None;
    QEventLoop loop;
    QObject::connect(&update, &TdxWebUpdate::updateAvailable, &loop, [&] {
        notice = UpdateNotice::NewVersion;
        loop.quit();
    });
    QObject::connect(&update, &TdxWebUpdate::noUpdate, &loop, [&] {
        notice = UpdateNotice::NoNews;
        loop.quit();
    });
    // A failure quits without a value, so notice stays None.
    QObject::connect(&update, &TdxWebUpdate::checkFailed, &loop, [&] { loop.quit(); });
    update.CheckForUpdate();
    // Each of the three signals quits the loop, and the connections exist before the check starts.
    loop.exec();
    return notice;
}

}  // namespace quarnel
