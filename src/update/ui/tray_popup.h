// The notification: a small frameless window that scrolls into view at the
// edge of the desktop, titled "Quarnel", with a text that looks like a link
// under the mouse and opens the information page when clicked.
#pragma once

#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

namespace quarnel {

class traypopup : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 121;

    explicit traypopup(QWidget* parent = nullptr);
    ~traypopup() override;

    // The text may hold CR LF line breaks.
    void setText(const std::string& text);
    QString text() const;
    void setLink(const std::string& url) { link_ = url; }
    // Opens the link; by default the shell's opener.
    void setOpener(std::function<void(const std::string&)> open) { open_ = std::move(open); }
    void setScrollDuration(int milliseconds) { scroll_.setDuration(milliseconds); }
    void setVisibleDuration(int milliseconds) { stay_.setInterval(milliseconds); }

    // Shows the notification beside those already visible and scrolls it in.
    void showPopup();
    QPoint targetPosition() const { return target_; }
    // Ends the scroll at once (where it would end anyway).
    void finishScroll();
    // The text label, for hover and click.
    QLabel& textLabel() { return text_; }

    // The notifications currently shown, oldest first.
    static std::vector<traypopup*> shownPopups();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setHover(bool hover);
    void openLink();

    QLabel title_;
    QLabel text_;
    std::string link_;
    std::function<void(const std::string&)> open_;
    QPropertyAnimation scroll_;
    QTimer stay_;
    QPoint target_;
};

}  // namespace quarnel
