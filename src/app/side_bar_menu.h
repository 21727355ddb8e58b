// A menu drawn with a vertical side bar carrying "Quarnel" in white bold
// italic Tahoma, as the program's menus look.
#pragma once

#include <QMenu>

namespace quarnel {

class SideBarMenu : public QMenu {
    Q_OBJECT
public:
    static constexpr int kBarWidth = 24;
    SideBarMenu(const QString& title, QWidget* parent = nullptr);

    static QFont barFont();
    static QString barCaption() { return "Quarnel"; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quarnel
