#pragma once

#include <QString>

#include <functional>

class QMenu;
class QWidget;

// System commands of the standard items.
inline constexpr unsigned SC_MOVE = 0xF010;
inline constexpr unsigned SC_CLOSE = 0xF060;

// AppendMenu flags.
inline constexpr unsigned MF_STRING = 0;
inline constexpr unsigned MF_SEPARATOR = 1u << 11;

// A top-level window's system menu. The window manager keeps the title bar's menu to itself, so
// the window gets one of its own, opened with Alt+Space, the Menu key or Shift+F10 from anywhere
// in the window, and by a right-click on its background (anywhere a control does not take the
// click for a menu of its own). It starts with the standard items, "移動" (SC_MOVE) and "閉じる"
// (SC_CLOSE); choosing an item calls `onSysCommand` with its id.
class CSystemMenu {
public:
    CSystemMenu(QWidget* window, std::function<void(unsigned id)> onSysCommand);

    CSystemMenu(const CSystemMenu&) = delete;
    CSystemMenu& operator=(const CSystemMenu&) = delete;

    // A separator (MF_SEPARATOR) or an item with `id` and `text` ("&" marks its key).
    void AppendMenu(unsigned flags, unsigned id = 0, const QString& text = {});

    QMenu* Menu() const { return m_menu; }

private:
    QMenu* m_menu; // owned by the window
    std::function<void(unsigned id)> m_onSysCommand;
};
