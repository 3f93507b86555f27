#pragma once

#include "MessageMap.h"
#include "Template.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class CDataExchange;
class CMenu;
class CSystemMenu;
struct DialogFont;
class QKeyEvent;
class QPushButton;

// SetWindowPos flags.
inline constexpr unsigned SWP_NOSIZE = 1u << 0;
inline constexpr unsigned SWP_SHOWWINDOW = 1u << 1;
inline constexpr unsigned SWP_HIDEWINDOW = 1u << 2;

enum class ZOrder { Top };
inline constexpr ZOrder wndTop = ZOrder::Top;

// A dialog built from a template: a window of real Qt widgets at the template's positions, its
// members bound to controls in DoDataExchange, its handlers bound to events in OnMessage.
//
// A child template (WS_CHILD) gives a pane inside its parent's client area; any other template
// gives a top-level window (a QDialog), with its menu bar when the template names a menu.
//
// Keyboard, as in a dialog: Tab goes through the WS_TABSTOP controls in template order, passing
// over those that lie outside the window; a radio group whose first button has WS_TABSTOP is one
// stop, and the arrow keys move the choice inside it; Enter presses the focused push button, else
// the BS_DEFPUSHBUTTON one (multi-line edits keep their Enter: they all have ES_WANTRETURN); Esc in
// a pane does nothing, in a top-level window it is IDCANCEL, as is its close box. The template's
// accelerators click their controls from anywhere in the dialog. A control that a smaller window
// no longer shows gives up the focus to the first one it shows.
//
// A screen reader finds every control with a role and a name (the template's, or its text), and
// the controls that a group box frames inside the group.
class CDialog {
public:
    // With no parent, the dialog belongs to the application's main window (AfxSetMainWnd).
    explicit CDialog(int templateId, CDialog* parent = nullptr);
    explicit CDialog(const DialogTemplate& dialogTemplate, CDialog* parent = nullptr);
    virtual ~CDialog();

    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Builds the window modelessly and runs OnInitDialog; shown only with WS_VISIBLE. `templateId`
    // must be the dialog's own. False when there is already a window, or no parent for a child.
    bool Create(int templateId, CDialog* parent = nullptr);
    // Builds a top-level window, runs OnInitDialog, runs the window through the modal services
    // until EndDialog or DestroyWindow, destroys it and gives the result.
    int DoModal();
    void EndDialog(int result);
    // A modal dialog's run ends (DoModal then destroys the window); a modeless window goes at
    // once, so a window's own handlers must not call this for a modeless one.
    bool DestroyWindow();

    // Controls -> members (true) or members -> controls (false). False when a control's text did
    // not pass: its message has been shown and the controls after it were not read.
    bool UpdateData(bool saveAndValidate = true);

    // The window; null before Create and after DestroyWindow.
    QWidget* GetSafeHwnd() const { return m_window; }
    // The control with this id, or null.
    QWidget* GetDlgItem(int id) const;
    // The control with this id as the widget its kind makes (QWidget for any kind). A wrong id or
    // kind is a programming error: the program stops, naming the dialog, the control and the kind.
    template <class Widget> Widget& DlgItem(int id) const {
        auto* widget = qobject_cast<Widget*>(GetDlgItem(id));
        if (!widget)
            NoDlgItem(id, Widget::staticMetaObject.className());
        return *widget;
    }
    int GetTemplateId() const { return m_template->id; }

    // Position in the parent's client area; above its siblings. A hidden control never keeps the
    // focus: a pane hidden with the focus in it hands it on to the next pane shown in the same
    // window, which takes it where it last had it, else at its first tab stop.
    void SetWindowPos(ZOrder insertAfter, int x, int y, int cx, int cy, unsigned flags);
    void SetWindowText(const QString& text);
    // The whole window, frame included, in screen coordinates.
    QRect GetWindowRect() const;
    // The client area: below the menu bar, from (0, 0).
    QRect GetClientRect() const;
    // For a top-level window, the frame rectangle in screen coordinates; for a child, its rectangle
    // in the parent's client area.
    void MoveWindow(const QRect& rect);
    // The menu bar, or null.
    CMenu* GetMenu() const { return m_menu.get(); }
    // Owned by this dialog; no caption means the application's name.
    void MessageBox(const QString& text, const QString& caption = {});
    // The same with "はい" and "いいえ", "いいえ" the default; true for "はい".
    bool AskYesNo(const QString& text);
    // A top-level WS_SYSMENU window's system menu, or null.
    CSystemMenu* GetSystemMenu() const { return m_sysMenu.get(); }
    // Where child windows and bars go: the client area, below a menu bar.
    QWidget* GetClientArea() const { return m_client; }
    // Command `id` to the message map, as a menu item gives it; a toolbar button sends its own so.
    void SendCommand(int id) { Notify(Event::Clicked, id); }

protected:
    // The base writes the members into the controls.
    virtual bool OnInitDialog();
    virtual void DoDataExchange(CDataExchange& dx);
    // The message map: true when a handler took the event. The base maps IDOK to OnOK and IDCANCEL
    // to OnCancel.
    virtual bool OnMessage(Event event, int id);
    // Reads the controls and, when they pass, ends the dialog with IDOK.
    virtual void OnOK();
    virtual void OnCancel();
    // A system menu item was chosen. The base closes the window for SC_CLOSE (as IDCANCEL) and
    // lets the window system move it for SC_MOVE.
    virtual void OnSysCommand(unsigned id, long lParam);

private:
    template <class> friend class DialogHost;
    friend class TopLevelHost;

    struct Control {
        const ControlTemplate* item;
        QWidget* widget;
    };

    // The dialog whose window this one's belongs to: the one named, else the one given at
    // construction, else the main window; null when that has no window.
    CDialog* OwnerFor(CDialog* parent) const;
    [[noreturn]] void NoDlgItem(int id, const char* kind) const;
    // The window and its controls, in steps.
    void BuildWindow(CDialog* owner);
    void BuildHost(const DialogFont& font);
    std::vector<QWidget*> BuildControls(const DialogFont& font);
    void SetTabOrder(const std::vector<QWidget*>& widgets);
    void BindAccelerators();
    QWidget* BuildControl(const ControlTemplate& item, QWidget* parent,
                          class QButtonGroup*& radioGroup);
    void Notify(Event event, int id);
    void NotifyKillFocus(QWidget* control);
    bool HandleKey(QKeyEvent* event);
    void WindowGone();
    void GiveUpFocus();
    void TakeFocus();

    const DialogTemplate* m_template;
    CDialog* m_parent;
    CDialog* m_owner = nullptr;  // whose window this one's is inside or belongs to
    QWidget* m_window = nullptr; // the top-level QDialog, or the pane itself
    QWidget* m_client = nullptr; // where the controls and child dialogs sit
    QPushButton* m_defaultButton = nullptr;
    std::vector<Control> m_controls;
    std::unique_ptr<CMenu> m_menu;
    std::unique_ptr<CSystemMenu> m_sysMenu;
    bool m_bModal = false;         // inside DoModal's run
    QPointer<QWidget> m_lastFocus; // a pane's control that had the focus when it was hidden
    bool m_bFocusHandedOn = false; // a pane inside this window was hidden with the focus
};

// The application's main window: the parent of every dialog created without one.
CDialog* AfxGetMainWnd();
void AfxSetMainWnd(CDialog* dialog);
