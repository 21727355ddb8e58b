// The builder's messages, input boxes and file dialog as real Qt dialogs,
// titled with the application's name like the program's other boxes.
#pragma once

#include <QString>

#include "builder/model/vqb_prompter.h"

class QWidget;

namespace quarnel {

class MessageBoxPrompter : public VqbPrompter {
public:
    // The parent is looked up when a box opens (the builder window while it
    // is shown); null gives the active window.
    explicit MessageBoxPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    void warn(const std::string& text) override;
    void inform(const std::string& text) override;
    std::optional<std::string> chooseSaveFile(const std::string& filter,
                                              const std::string& title) override;
    std::string inputBox(const std::string& caption, const std::string& prompt,
                         const std::string& defaultText) override;

private:
    QWidget* parent() const;
    QWidget* parent_;
};

// "XML files (*.xml)|*.xml" as a Qt name filter: "XML files (*.xml)".
QString qtFileFilter(const std::string& filter);

}  // namespace quarnel
