// Showing and hiding a splitter's pane without losing its size.
#include "builder/ui/splitter_pane.h"

#include <QSplitter>
#include <algorithm>

namespace quarnel {

int SplitterPane::size() const {
    // The pane is the splitter's second widget; value(1) gives 0 if the splitter has fewer sizes.
    return pane_->isVisible() ? splitter_->sizes().value(1) : remembered_;
}

// The size is remembered even while hidden, so the pane comes back at it.
void SplitterPane::setSize(int size) {
    remembered_ = size;
    if (pane_->isHidden()) return;
    const QList<int> sizes = splitter_->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    // The first widget gets what remains and never less than zero: a total of 800 and a size of
    // 900 give {0, 900}.
    splitter_->setSizes({std::max(total - size, 0), size});
}

void SplitterPane::setShown(bool shown) {
    // Asking for the current state does nothing, so the remembered size is not overwritten.
    if (shown == !pane_->isHidden()) return;
    if (shown) {
        pane_->show();
        setSize(remembered_);
    } else {
        // Read before hiding, while size() still reads from the splitter.
        remembered_ = size();
        pane_->hide();
    }
}

}  // namespace quarnel
