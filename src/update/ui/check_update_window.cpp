// The update checker's events.
#include "update/ui/check_update_window.h"

#include "update/ui/tray_popup.h"
#include "update/update_notice.h"

namespace quarnel {

CheckUpdateWindow::CheckUpdateWindow(std::string updateUrl, QWidget* parent)
    : QWidget(parent),
      settingsSource([url = std::move(updateUrl)] { return updateCheckSettings(url); }) {
    hide();
    connect(&dxWebUpdate, &TdxWebUpdate::updateAvailable, this,
            [this] { showNotification(kNewVersionText); });
    connect(&dxWebUpdate, &TdxWebUpdate::noUpdate, this, [this] { showNotification(kNoNewsText); });
    // A failed check shows nothing: the program simply goes on.
}

void CheckUpdateWindow::btn_UpdateClick() {
    dxWebUpdate.Settings = settingsSource();
    dxWebUpdate.CheckForUpdate();
}

void CheckUpdateWindow::showNotification(const char* text) {
    auto* popup = new traypopup;
    popup->setText(text);
    popup->showPopup();
    emit notificationShown(popup);
}

}  // namespace quarnel
