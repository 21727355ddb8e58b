// The windows of the start sequence whose work lives elsewhere: the hidden
// version reader and the hidden update checker.
#pragma once

#include <QWidget>
#include <functional>

namespace quarnel {

class TFormMainManager;

// Appends " - " and the program's version to the main window's caption.
class TForm_FileVersion : public QWidget {
    Q_OBJECT
public:
    TForm_FileVersion(TFormMainManager& main, const std::string& programFile,
                      QWidget* parent = nullptr);
};

// Runs one update check when created; the check itself is set by its own code.
class Tform_checkupdate_interno : public QWidget {
    Q_OBJECT
public:
    explicit Tform_checkupdate_interno(std::function<void()> check, QWidget* parent = nullptr);
};

}  // namespace quarnel
