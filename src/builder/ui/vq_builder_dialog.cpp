// Execute: one builder window per design, shown modally.
#include "builder/ui/vq_builder_dialog.h"

#include <memory>

#include "builder/model/vqb_engine.h"
#include "builder/ui/builder_prompter.h"
#include "builder/ui/vqb_form.h"

namespace quarnel {

// Message boxes are the fallback prompter, used until setPrompter supplies another.
TVQBuilderDialog::TVQBuilderDialog(QWidget* parent)
    : parent_(parent), boxes_(std::make_unique<MessageBoxPrompter>()) {}

TVQBuilderDialog::~TVQBuilderDialog() {
    // The engine is detached only while it still points at this dialog's prompter, so it keeps no
    // pointer into a destroyed dialog and another prompter it was given is left alone.
    if (engine_ && engine_->prompter() == &prompter()) engine_->setPrompter(nullptr);
}

void TVQBuilderDialog::setVQBEngine(TVQBEngine* engine) {
    if (engine_ && engine_->prompter() == &prompter()) engine_->setPrompter(nullptr);
    engine_ = engine;
    if (engine_) engine_->setPrompter(&prompter());
}

void TVQBuilderDialog::setPrompter(VqbPrompter* prompter) {
    // This is tested before prompter_ changes, because prompter() returns something else
    // afterwards.
    const bool engineUsesOurs = engine_ && engine_->prompter() == &this->prompter();
    prompter_ = prompter;
    if (engineUsesOurs) engine_->setPrompter(&this->prompter());
}

VqbPrompter& TVQBuilderDialog::prompter() const {
    // A prompter set explicitly takes precedence over the message boxes.
    return prompter_ ? *prompter_ : *boxes_;
}

bool TVQBuilderDialog::Execute() {
    // A second call while a window is open, or one without an engine, returns false without
    // showing anything.
    if (window_ || !engine_) return false;
    auto window = std::make_unique<TVQBForm>(*this, parent_);
    window_ = window.get();
    // The message boxes are parented to the window so they appear over it; Reset undoes this and
    // clears window_ on every exit from Execute, thrown exceptions included.
    boxes_->setParent(window_);
    struct Reset {
        TVQBuilderDialog& dialog;
        ~Reset() {
            dialog.window_ = nullptr;
            dialog.boxes_->setParent(nullptr);
        }
    } reset{*this};

    window->setOptionalButtons(ShowButtons);
    // Without a database name the user is asked to pick one first; otherwise the tables are loaded
    // at once.
    if (engine_->DatabaseName().empty())
        window->PickDatabase();
    else
        window->LoadTableList();

    bool accepted = false;
    if (window->exec() == QDialog::Accepted) {
        // ResultSql is written only on acceptance; after a cancel it keeps its previous lines.
        ResultSql = window->design().sqlTextLines();
        accepted = true;
    }
    // The engine's result is closed whether or not the user accepted.
    engine_->CloseResult();
    return accepted;
}

}  // namespace quarnel
