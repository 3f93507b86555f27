#pragma once

#include <cstdint>
#include <span>

// Dialog templates and menus as data: what a window holds, where, and with which style bits.
// Positions and sizes are in dialog units (a quarter of the font's average character width
// across, an eighth of its height down); the dialog layer turns them into pixels. Texts are UTF-8.

// Window styles.
inline constexpr std::uint32_t WS_CHILD = 1u << 0;
inline constexpr std::uint32_t WS_POPUP = 1u << 1;
inline constexpr std::uint32_t WS_VISIBLE = 1u << 2;
inline constexpr std::uint32_t WS_CAPTION = 1u << 3;
inline constexpr std::uint32_t WS_BORDER = 1u << 4;
inline constexpr std::uint32_t WS_VSCROLL = 1u << 5;
// Tab stops here. On the first button of a radio group: the group is one stop, at its checked
// button (the first when none is).
inline constexpr std::uint32_t WS_TABSTOP = 1u << 6;
inline constexpr std::uint32_t WS_GROUP = 1u << 7; // begins a group (and ends the one before)
// Dialog styles.
inline constexpr std::uint32_t DS_SETFONT = 1u << 8;
inline constexpr std::uint32_t DS_FIXEDSYS = 1u << 9;
// Edit styles.
inline constexpr std::uint32_t ES_AUTOHSCROLL = 1u << 10;
inline constexpr std::uint32_t ES_MULTILINE = 1u << 11;
inline constexpr std::uint32_t ES_WANTRETURN = 1u << 12; // Enter makes a new line
// Button styles.
inline constexpr std::uint32_t BS_DEFPUSHBUTTON = 1u << 13; // the dialog's default button
// Static styles.
inline constexpr std::uint32_t SS_LEFT = 1u << 14;
inline constexpr std::uint32_t SS_ICON = 1u << 15;     // shows icon number `text` instead of text
inline constexpr std::uint32_t SS_NOPREFIX = 1u << 16; // "&" is shown as it is
// Top-level window styles.
inline constexpr std::uint32_t WS_SYSMENU = 1u << 17; // a system menu (and a close box)
inline constexpr std::uint32_t DS_MODALFRAME = 1u << 18;

// Extended styles.
inline constexpr std::uint32_t WS_EX_RIGHT = 1u << 0; // right-aligned text
inline constexpr std::uint32_t WS_EX_STATICEDGE = 1u << 1;

// Ids of controls the code never addresses, and of the standard buttons.
inline constexpr int IDC_STATIC = -1;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// The kind stands for the control's window class together with its type style.
enum class ControlKind { Edit, RichEdit, PushButton, AutoRadioButton, GroupBox, Static };

struct ControlTemplate {
    ControlKind kind;
    int id;
    const char* text;
    int x, y, cx, cy;
    std::uint32_t style;
    std::uint32_t exStyle = 0;
    // What a screen reader calls the control, where its text does not say it (an edit has none).
    const char* name = nullptr;
};

// A menu bar: popups of command items. An item with no items of its own is a command.
struct MenuItemTemplate {
    const char* text;
    int id;
    std::span<const MenuItemTemplate> items = {};
    const char* shortcut = nullptr; // a key that gives the command from anywhere in the window
};

struct MenuTemplate {
    int id;
    std::span<const MenuItemTemplate> popups;
};

// A key that clicks control `id` from anywhere in the dialog, leaving the focus where it is.
struct AcceleratorTemplate {
    const char* key; // "Alt+A"
    int id;
};

struct DialogTemplate {
    int id;
    std::uint32_t style;
    int cx, cy;
    const char* caption;
    const char* fontName;
    int fontPointSize;
    std::span<const ControlTemplate> controls; // template order, which is also the tab order
    const MenuTemplate* menu = nullptr;
    std::span<const AcceleratorTemplate> accelerators = {};
};

// The program's dialog template with this id, or null.
const DialogTemplate* FindDialogTemplate(int id);

// A toolbar: its buttons' image size and, in order, the command of each button (ID_SEPARATOR for
// a gap). Button i takes image i of the bitmap with the same number.
inline constexpr int ID_SEPARATOR = 0;
struct ToolBarTemplate {
    int id;
    int imageWidth, imageHeight;
    std::span<const int> items;
};

// The program's toolbar with this id, or null.
const ToolBarTemplate* FindToolBarTemplate(int id);

// The program's string with this id (UTF-8), or null.
const char* FindString(int id);
