// The start sequence's small windows.
#include "app/form_stubs.h"

#include "app/main_manager.h"
#include "workbench/file_version.h"

namespace quarnel {

// Hidden at once. It does its only work in the constructor by appending the version read from
// programFile to the caption.
TForm_FileVersion::TForm_FileVersion(TFormMainManager& main, const std::string& programFile,
                                     QWidget* parent)
    : QWidget(parent) {
    hide();
    main.setWindowTitle(main.windowTitle() + " - " +
                        QString::fromStdString(ReadFileVersion(programFile)));
}

// Calls the check once if one is given. An empty function does nothing.
Tform_checkupdate_interno::Tform_checkupdate_interno(std::function<void()> check, QWidget* parent)
    : QWidget(parent) {
    hide();
    if (check) check();
}

}  // namespace quarnel
