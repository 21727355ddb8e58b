// The notification window.
#include "update/ui/tray_popup.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "update/ui/popup_placement.h"
#include "update/update_notice.h"
#include "workbench/web_pages.h"

namespace quarnel {

namespace {

// Light blue (colour 16764057) shading to white.
const QColor kShadeTop(153, 204, 255);
const QColor kLinkColour(0, 0, 255);
constexpr int kScrollMilliseconds = 400;
constexpr int kVisibleMilliseconds = 8000;

// A function-local static list of raw pointers. Each popup joins it in showPopup and leaves it in
// its destructor.
std::vector<traypopup*>& shown() {
    static std::vector<traypopup*> popups;
    return popups;
}

QRect desktopArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, an 800x600 area stands in.
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

}  // namespace

traypopup::traypopup(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      title_("Quarnel"),
      link_(informationPageUrl()),
      open_(openWebPage),
      scroll_(this, "pos") {
    // The popup does not take focus from the window in use. Because of WA_DeleteOnClose, each
    // close, by the timer or by a click, deletes it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);

    QFont titleFont("Tahoma");
    titleFont.setBold(true);
    title_.setFont(titleFont);
    text_.setFont(QFont("Tahoma"));
    text_.setAlignment(Qt::AlignCenter);
    text_.setWordWrap(true);
    text_.installEventFilter(this);
    text_.setMouseTracking(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->addWidget(&title_);
    layout->addWidget(&text_, 1);

    scroll_.setDuration(kScrollMilliseconds);
    stay_.setSingleShot(true);
    stay_.setInterval(kVisibleMilliseconds);
    connect(&stay_, &QTimer::timeout, this, &QWidget::close);
    // The visible time counts only from the end of the scroll; qOverload picks QTimer's start with
    // no arguments.
    connect(&scroll_, &QPropertyAnimation::finished, &stay_, qOverload<>(&QTimer::start));
}

traypopup::~traypopup() {
    // The children go before this object; keep the filter from seeing them.
    text_.removeEventFilter(this);
    std::erase(shown(), this);
}

void traypopup::setText(const std::string& text) {
    text_.setText(QString::fromStdString(withNewLines(text)));
}

QString traypopup::text() const {
    return text_.text();
}

void traypopup::showPopup() {
    const QRect desktop = desktopArea();
    std::vector<QRect> others;
    // The popup's own earlier place is left out, so showing it again does not push it aside from
    // itself.
    for (const traypopup* other : shown())
        if (other != this) others.emplace_back(other->target_, other->size());
    target_ = popupPosition(desktop, size(), others);
    // The pointer is added only once, however often showPopup is called.
    if (std::find(shown().begin(), shown().end(), this) == shown().end()) shown().push_back(this);

    const QPoint start = popupScrollStart(desktop, target_);
    move(start);
    show();
    // Stopping first lets a repeated showPopup restart the scroll from the new start.
    scroll_.stop();
    scroll_.setStartValue(start);
    scroll_.setEndValue(target_);
    scroll_.start();
}

void traypopup::finishScroll() {
    // Jumping to the end puts the window at target_ and ends the animation, which starts the
    // visible timer as a normal finish would.
    if (scroll_.state() == QAbstractAnimation::Running)
        scroll_.setCurrentTime(scroll_.totalDuration());
}

std::vector<traypopup*> traypopup::shownPopups() {
    return shown();
}

void traypopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, kShadeTop);
    shade.setColorAt(1, Qt::white);
    painter.fillRect(rect(), shade);
    painter.setPen(kShadeTop.darker(130));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool traypopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &text_) {
        switch (event->type()) {
            case QEvent::Enter:
                setHover(true);
                break;
            case QEvent::Leave:
                setHover(false);
                break;
            case QEvent::MouseButtonRelease:
                // A left release opens the link and is consumed; other buttons pass on.
                if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                    openLink();
                    return true;
                }
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void traypopup::setHover(bool hover) {
    QFont font = text_.font();
    font.setUnderline(hover);
    text_.setFont(font);
    QPalette linkPalette = palette();
    linkPalette.setColor(QPalette::WindowText, kLinkColour);
    // Leaving hover restores the window's own palette, so the text loses the link colour.
    text_.setPalette(hover ? linkPalette : palette());
    if (hover)
        text_.setCursor(Qt::PointingHandCursor);
    else
        text_.unsetCursor();
}

void traypopup::openLink() {
    // The link and opener are copied first, so the call does not depend on the members once close
    // has set the window for deletion.
    const std::string link = link_;
    const auto open = open_;
    close();
    try {
        if (open) open(link);
    } catch (const std::exception& e) {
        // An opener that throws a std::exception gets a warning box; the popup is already closed.
        QMessageBox::warning(nullptr, "Vever Aradera", QString::fromUtf8(e.what()));
    }
}

}  // namespace quarnel
