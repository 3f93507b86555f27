#pragma once

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

class CDialog;
class QToolButton;
class QWidget;

// Toolbar control style: buttons without a frame until the pointer is over them.
inline constexpr std::uint32_t TBSTYLE_FLAT = 1u << 0;

// Bar styles, beside the window styles (WS_CHILD, WS_VISIBLE) in CreateEx's style. Of them the
// layer draws the gripper and the bottom border; docking, fly-by help and tooltips have no part in
// a bar fixed in a dialog whose commands have no prompt texts, and are only kept.
inline constexpr std::uint32_t CBRS_BORDER_BOTTOM = 1u << 20;
inline constexpr std::uint32_t CBRS_TOOLTIPS = 1u << 21;
inline constexpr std::uint32_t CBRS_FLYBY = 1u << 22;
inline constexpr std::uint32_t CBRS_SIZE_DYNAMIC = 1u << 23;
inline constexpr std::uint32_t CBRS_GRIPPER = 1u << 24;
inline constexpr std::uint32_t CBRS_ALIGN_TOP = 1u << 25;
inline constexpr std::uint32_t CBRS_ALIGN_ANY = 0xFu << 25;
inline constexpr std::uint32_t CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;

// A row of image buttons in a dialog's client area. A click on a button is its command, sent to
// the dialog's message map as a menu command is.
class CToolBar {
public:
    CToolBar();
    ~CToolBar();

    CToolBar(const CToolBar&) = delete;
    CToolBar& operator=(const CToolBar&) = delete;

    // Makes the bar in `parent`'s client area at (0, 0), shown with WS_VISIBLE. False when there is
    // already a bar, or the parent has no window.
    bool CreateEx(CDialog* parent, std::uint32_t ctrlStyle, std::uint32_t style);
    // The buttons of toolbar `id` (res/), with the images of bitmap `id`. False when there is no
    // bar or no such toolbar.
    bool LoadToolBar(int id);
    // Cuts the buttons' images from `bitmap`, side by side in button order, as they are.
    void SetBitmap(const QPixmap& bitmap);

    std::uint32_t GetBarStyle() const { return m_barStyle; }
    void SetBarStyle(std::uint32_t style);

    // The bar's size to hold its buttons laid out across (`horz` must be true); `stretch` gives
    // it the parent's whole width.
    QSize CalcFixedLayout(bool stretch, bool horz) const;
    // In the parent's client area.
    void MoveWindow(const QRect& rect);

    QWidget* GetSafeHwnd() const;
    // The button of command `id`, or null.
    QToolButton* GetButton(int id) const;

private:
    class Bar;
    QPointer<Bar> m_bar; // owned by the parent's window
    std::uint32_t m_barStyle = 0;
};
