// The remembering around the connection dialog.
#include "workbench/dmaster.h"

#include "core/error.h"

namespace quarnel {

std::pair<bool, std::string> TDMaster::EditConnection(int mode) {
    if (prompt_ == nullptr) throw Error("Finestra di connessione non disponibile");
    TDConnectionEditor editor;
    // Mode 1 starts from an empty string; every other mode starts from the remembered one.
    editor.Connection = mode == 1 ? std::string() : Connection;

    std::string result = editor.Connection;
    bool accepted = false;
    // An empty start opens the new-connection form, otherwise the edit form works on a copy.
    if (editor.Connection.empty()) {
        std::string made;
        accepted = prompt_->promptNew(made);
        if (accepted) result = made;
    } else {
        std::string edited = editor.Connection;
        accepted = prompt_->promptEdit(edited);
        if (accepted) result = edited;
    }
    // The remembered string changes only for a non-empty result, so a cancel, or an accepted empty
    // string, keeps it and returns it unchanged.
    if (!result.empty()) Connection = result;
    return {accepted, Connection};
}

}  // namespace quarnel
