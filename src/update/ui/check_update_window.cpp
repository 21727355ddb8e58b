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
    // A failed check at start shows nothing: the program simply goes on. One
    // the user asked for says that the page could not be read.
    connect(&dxWebUpdate, &TdxWebUpdate::checkFailed, this, [this](const QString& reason) {
        if (!askedByUser_) return;
        askedByUser_ = false;
        const QString text = QString(
                                 "Impossibile controllare gli aggiornamenti: la pagina non è "
                                 "raggiungibile o non è valida.\n%1")
                                 .arg(reason);
        showNotification(text.toUtf8().constData());
    });
}

void CheckUpdateWindow::btn_UpdateClick() {
    askedByUser_ = false;
    dxWebUpdate.Settings = settingsSource();
    dxWebUpdate.CheckForUpdate();
}

void CheckUpdateWindow::checkAskedByUser() {
    btn_UpdateClick();
    askedByUser_ = true;
}

void CheckUpdateWindow::showNotification(const char* text) {
    auto* popup = new traypopup;
    popup->setText(text);
    popup->showPopup();
    emit notificationShown(popup);
}

}  // namespace quarnel
