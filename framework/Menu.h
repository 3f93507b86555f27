#pragma once

#include "Template.h"

#include <QString>

#include <functional>

class QAction;
class QMenuBar;
class QWidget;

// CheckMenuItem flags.
inline constexpr unsigned MF_BYCOMMAND = 0;
inline constexpr unsigned MF_UNCHECKED = 0;
inline constexpr unsigned MF_CHECKED = 1u << 3;

// A window's menu bar, built from its template. Choosing an item calls `onCommand` with its id;
// check marks change only through CheckMenuItem.
class CMenu {
public:
    CMenu(const MenuTemplate& menu, QWidget* window, std::function<void(int id)> onCommand);

    // A copy would be a second handle on the one bar that the window owns.
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // The item with command `id` (MF_BYCOMMAND) gets or loses its check mark.
    void CheckMenuItem(int id, unsigned flags);
    // The text of the item with command `id`, or an empty text.
    QString GetMenuString(int id) const;

    QMenuBar* MenuBar() const { return m_bar; }

private:
    QAction* Item(int id) const;

    QMenuBar* m_bar; // owned by the window
};
