// The second widget of a splitter that a toolbar button shows and hides.
// While hidden it keeps its size (the splitter's remembered place) and gets
// it back when shown again.
#pragma once

class QSplitter;
class QWidget;

namespace quarnel {

class SplitterPane {
public:
    SplitterPane() = default;
    SplitterPane(QSplitter* splitter, QWidget* pane, int size)
        : splitter_(splitter), pane_(pane), remembered_(size) {}

    // The size on screen while shown, the remembered one otherwise.
    int size() const;
    void setSize(int size);
    void setShown(bool shown);
    // The remembered size again, once the window has been laid out.
    void restoreSize() { setSize(remembered_); }

private:
    QSplitter* splitter_ = nullptr;
    QWidget* pane_ = nullptr;
    int remembered_ = 0;
};

}  // namespace quarnel
