// The hidden update checker window: holds the update component, runs a check
// at start and on demand, and shows what it finds as a notification. It never
// waits for the network: the answer arrives through the event loop.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "update/update_settings.h"
#include "update/web_update.h"

namespace quarnel {

class traypopup;

class CheckUpdateWindow : public QWidget {
    Q_OBJECT
    Q_MOC_INCLUDE("update/ui/tray_popup.h")
public:
    // updateUrl: --update-url, empty for the usual setting.
    explicit CheckUpdateWindow(std::string updateUrl, QWidget* parent = nullptr);

    // Check for updates: the program's version and the page's address go to
    // the component, which then reads the page.
    void btn_UpdateClick();
    // The same, asked for from the menu: a failure is told too.
    void checkAskedByUser();

    // Where each check takes its settings from; tests put their own here.
    std::function<UpdateCheckSettings()> settingsSource;

    TdxWebUpdate dxWebUpdate;

signals:
    // A notification was shown (after a check that found an answer).
    void notificationShown(quarnel::traypopup* popup);

private:
    void showNotification(const char* text);

    bool askedByUser_ = false;
};

}  // namespace quarnel
