#pragma once

#include <concepts>
#include <span>
#include <type_traits>

class CDialog;

// What a control tells its dialog. Clicked is a button's click and a menu command alike.
enum class Event { Clicked, KillFocus };

// One row of a message map: when `event` comes from control (or command) `id`, call `handler`.
// The table is typed by the dialog class, so only that class's handlers fit in it.
template <class Dialog> struct MessageMapEntry {
    Event event;
    int id;
    void (Dialog::*handler)();
};

template <class Dialog>
requires std::derived_from<Dialog, CDialog>
constexpr MessageMapEntry<Dialog> ON_BN_CLICKED(int id, void (Dialog::*handler)()) {
    return {Event::Clicked, id, handler};
}

template <class Dialog>
requires std::derived_from<Dialog, CDialog>
constexpr MessageMapEntry<Dialog> ON_COMMAND(int id, void (Dialog::*handler)()) {
    return {Event::Clicked, id, handler};
}

template <class Dialog>
requires std::derived_from<Dialog, CDialog>
constexpr MessageMapEntry<Dialog> ON_EN_KILLFOCUS(int id, void (Dialog::*handler)()) {
    return {Event::KillFocus, id, handler};
}

// Calls the handler of the first matching row; false when no row matches.
template <class Dialog>
bool DispatchMessageMap(Dialog& dialog,
                        std::type_identity_t<std::span<const MessageMapEntry<Dialog>>> map,
                        Event event, int id) {
    for (const MessageMapEntry<Dialog>& entry : map) {
        if (entry.event == event && entry.id == id) {
            (dialog.*entry.handler)();
            return true;
        }
    }
    return false;
}
