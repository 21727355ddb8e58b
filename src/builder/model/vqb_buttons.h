// The builder window's optional toolbar buttons (TVQBbutton) and the set the
// dialog's ShowButtons holds.
#pragma once

#include <initializer_list>

namespace quarnel {

enum class TVQBbutton { bSelectDBDialog, bOpenDialog, bSaveDialog, bRunQuery, bSaveResultsDialog };

class TVQBbuttons {
public:
    constexpr TVQBbuttons() = default;
    constexpr TVQBbuttons(std::initializer_list<TVQBbutton> buttons) {
        for (TVQBbutton button : buttons) bits_ |= bit(button);
    }
    static constexpr TVQBbuttons all() {
        return {TVQBbutton::bSelectDBDialog, TVQBbutton::bOpenDialog, TVQBbutton::bSaveDialog,
                TVQBbutton::bRunQuery, TVQBbutton::bSaveResultsDialog};
    }
    // What the application shows: open, save and run, not the database and export buttons.
    static constexpr TVQBbuttons application() {
        return {TVQBbutton::bOpenDialog, TVQBbutton::bSaveDialog, TVQBbutton::bRunQuery};
    }
    constexpr bool has(TVQBbutton button) const { return (bits_ & bit(button)) != 0; }
    friend constexpr bool operator==(TVQBbuttons, TVQBbuttons) = default;

private:
    static constexpr unsigned bit(TVQBbutton button) { return 1u << static_cast<unsigned>(button); }
    unsigned bits_ = 0;
};

}  // namespace quarnel
