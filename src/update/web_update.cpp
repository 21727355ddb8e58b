// The update component's checks.
#include "update/web_update.h"

#include "update/web_update_run.h"

namespace quarnel {

TdxWebUpdate::TdxWebUpdate(QObject* parent) : QObject(parent) {}

void TdxWebUpdate::CheckForUpdate() {
    // The run is made a child of this component, so Qt deletes it with the component at the
    // latest. Several checks may run at once, each with a copy of the settings and tag names taken
    // now.
    auto* run = new WebUpdateRun(
        network_, Settings, TagNames,
        [this](WebUpdateRun::Outcome outcome, const WebUpdateInfo& page, const QString& reason) {
            // The run's outcome is turned into this component's one signal for it.
            switch (outcome) {
                case WebUpdateRun::Outcome::UpdateAvailable:
                    emit updateAvailable(page);
                    break;
                case WebUpdateRun::Outcome::NoUpdate:
                    emit noUpdate(page);
                    break;
                case WebUpdateRun::Outcome::Failed:
                    emit checkFailed(reason);
                    break;
            }
        },
        this);
    run->start();
}

}  // namespace quarnel
