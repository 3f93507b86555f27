#include "Dialog.h"

#include "ControlBuilders.h"
#include "DataExchange.h"
#include "DialogUnits.h"
#include "FocusRules.h"
#include "Menu.h"
#include "ModalServices.h"
#include "SystemMenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QWindow>

#include <utility>

namespace {

CDialog* g_mainWnd = nullptr;

} // namespace

// The dialog's window: a plain widget for a pane, a QDialog for a top-level window. It passes
// keys and focus losses of its edits on to its CDialog, and tells it when it goes.
template <class Base> class DialogHost : public Base {
public:
    DialogHost(CDialog& dialog, QWidget* parent) : Base(parent), m_dialog(dialog) {}
    ~DialogHost() override { m_dialog.WindowGone(); }

    DialogHost(const DialogHost&) = delete;
    DialogHost& operator=(const DialogHost&) = delete;

    CDialog& Dialog() const { return m_dialog; }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (!m_dialog.HandleKey(event))
            Base::keyPressEvent(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            if (QButtonGroup* group = TabStopGroup(watched)) {
                UpdateTabStop(*group);
                return Base::eventFilter(watched, event);
            }
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // A menu opening or a box of our own coming up is not the user leaving the control.
            const bool left =
                reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason &&
                !(reason == Qt::ActiveWindowFocusReason && ModalServices::IsShowing());
            if (left)
                m_dialog.NotifyKillFocus(static_cast<QWidget*>(watched));
        }
        return Base::eventFilter(watched, event);
    }

    // Tab and Shift+Tab pass over the controls that lie outside the window, as the comment area
    // does while the window is shortened: nobody could see where the focus went.
    bool focusNextPrevChild(bool next) override {
        if (!this->isWindow())
            return Base::focusNextPrevChild(next);
        std::vector<std::pair<QWidget*, Qt::FocusPolicy>> outside;
        for (QWidget* widget : this->template findChildren<QWidget*>()) {
            if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(this) &&
                widget->visibleRegion().isEmpty()) {
                outside.emplace_back(widget, widget->focusPolicy());
                widget->setFocusPolicy(Qt::ClickFocus);
            }
        }
        const bool moved = Base::focusNextPrevChild(next);
        for (const auto& [widget, policy] : outside)
            widget->setFocusPolicy(policy);
        return moved;
    }

    CDialog& m_dialog;
};

// A top-level window: its client area sits below the menu bar, and closing it is IDCANCEL.
class TopLevelHost final : public DialogHost<QDialog> {
public:
    using DialogHost::DialogHost;

    QMenuBar* menuBar = nullptr;
    int barHeight = 0; // fixed when the window is built, so the client area keeps its size
    QWidget* client = nullptr;

    // Also when the window is built, so that the client area has its size before it is shown.
    void LayOutBars() {
        if (!menuBar)
            return;
        menuBar->setGeometry(0, 0, width(), barHeight);
        client->setGeometry(0, barHeight, width(), height() - barHeight);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QDialog::resizeEvent(event);
        LayOutBars();
    }

    void reject() override { m_dialog.Notify(Event::Clicked, IDCANCEL); }
};

CDialog::CDialog(int templateId, CDialog* parent)
    : m_template(FindDialogTemplate(templateId)), m_parent(parent) {
    if (!m_template)
        qFatal("no dialog template %d", templateId);
}

CDialog::CDialog(const DialogTemplate& dialogTemplate, CDialog* parent)
    : m_template(&dialogTemplate), m_parent(parent) {}

CDialog::~CDialog() {
    if (g_mainWnd == this)
        g_mainWnd = nullptr;
    delete m_window;
}

bool CDialog::Create(int templateId, CDialog* parent) {
    if (templateId != m_template->id)
        qFatal("dialog %d created from template %d", m_template->id, templateId);
    CDialog* owner = OwnerFor(parent);
    if (m_window || ((m_template->style & WS_CHILD) && !owner))
        return false;
    BuildWindow(owner);
    OnInitDialog();
    if (m_template->style & WS_VISIBLE)
        m_window->show();
    return true;
}

int CDialog::DoModal() {
    if (m_window || (m_template->style & WS_CHILD))
        return -1;
    BuildWindow(OwnerFor(nullptr));
    OnInitDialog();
    m_bModal = true;
    const int result = GetModalServices().RunModal(*this);
    m_bModal = false;
    delete m_window;
    return result;
}

void CDialog::EndDialog(int result) {
    if (auto* dialog = qobject_cast<QDialog*>(m_window))
        dialog->done(result);
    else if (m_window)
        m_window->hide();
}

bool CDialog::DestroyWindow() {
    if (!m_window)
        return false;
    if (m_bModal)
        EndDialog(-1);
    else
        delete m_window;
    return true;
}

bool CDialog::UpdateData(bool saveAndValidate) {
    CDataExchange dx(*this, saveAndValidate);
    DoDataExchange(dx);
    return !dx.Failed();
}

QWidget* CDialog::GetDlgItem(int id) const {
    for (const Control& control : m_controls)
        if (control.item->id == id)
            return control.widget;
    return nullptr;
}

void CDialog::NoDlgItem(int id, const char* kind) const {
    qFatal("dialog %d has no %s control %d", m_template->id, kind, id);
}

void CDialog::SetWindowPos(ZOrder, int x, int y, int cx, int cy, unsigned flags) {
    if (!m_window)
        return;
    m_window->move(x, y);
    if (!(flags & SWP_NOSIZE))
        m_window->resize(cx, cy);
    m_window->raise();
    if (flags & SWP_SHOWWINDOW) {
        m_window->show();
        if (m_owner && m_owner->m_bFocusHandedOn) {
            m_owner->m_bFocusHandedOn = false;
            TakeFocus();
        }
    }
    if (flags & SWP_HIDEWINDOW) {
        GiveUpFocus();
        m_window->hide();
    }
}

// Before the pane hides: Qt would leave the focus on the hidden control when nothing else in the
// window can take it yet, and keys would still reach it.
void CDialog::GiveUpFocus() {
    QWidget* focus = m_window->window()->focusWidget();
    if (!focus || !m_window->isAncestorOf(focus) || !m_owner)
        return;
    m_lastFocus = focus;
    focus->clearFocus();
    // To a pane already shown beside this one, else to the next one shown.
    for (QObject* child : m_owner->m_client->children()) {
        auto* pane = dynamic_cast<DialogHost<QWidget>*>(child);
        if (pane && pane != m_window && !pane->isHidden()) {
            pane->Dialog().TakeFocus();
            return;
        }
    }
    m_owner->m_bFocusHandedOn = true;
}

void CDialog::TakeFocus() {
    const auto canTake = [this](QWidget* w) {
        return w && w->isVisibleTo(m_window) && w->isEnabled();
    };
    QWidget* to = m_lastFocus;
    for (auto c = m_controls.begin(); !canTake(to) && c != m_controls.end(); ++c)
        to = (c->item->style & WS_TABSTOP) ? c->widget : nullptr;
    if (canTake(to))
        to->setFocus(Qt::OtherFocusReason);
}

void CDialog::SetWindowText(const QString& text) {
    if (m_window)
        m_window->setWindowTitle(text);
}

QRect CDialog::GetWindowRect() const {
    if (!m_window)
        return {};
    if (m_window->isWindow())
        return m_window->frameGeometry();
    return {m_window->mapToGlobal(QPoint(0, 0)), m_window->size()};
}

QRect CDialog::GetClientRect() const {
    return m_client ? m_client->rect() : QRect();
}

void CDialog::MoveWindow(const QRect& rect) {
    if (!m_window)
        return;
    if (!m_window->isWindow()) {
        m_window->setGeometry(rect);
        return;
    }
    // The window has a fixed size; the frame around it is the window system's.
    const QSize frame = m_window->frameGeometry().size() - m_window->size();
    m_window->setFixedSize(rect.size() - frame);
    m_window->move(rect.topLeft());
    KeepFocusInSight(m_window);
}

void CDialog::MessageBox(const QString& text, const QString& caption) {
    GetModalServices().MessageBox(m_window ? m_window->window() : nullptr, text,
                                  caption.isEmpty() ? QCoreApplication::applicationName()
                                                    : caption);
}

bool CDialog::AskYesNo(const QString& text) {
    return GetModalServices().AskYesNo(m_window ? m_window->window() : nullptr, text,
                                       QCoreApplication::applicationName());
}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::DoDataExchange(CDataExchange&) {}

bool CDialog::OnMessage(Event event, int id) {
    if (event != Event::Clicked)
        return false;
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
    else
        return false;
    return true;
}

void CDialog::OnOK() {
    if (UpdateData(true))
        EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::OnSysCommand(unsigned id, long) {
    if (id == SC_CLOSE)
        Notify(Event::Clicked, IDCANCEL);
    else if (id == SC_MOVE && m_window->windowHandle())
        m_window->windowHandle()->startSystemMove();
}

CDialog* CDialog::OwnerFor(CDialog* parent) const {
    CDialog* owner = parent ? parent : m_parent;
    if (!owner && g_mainWnd != this)
        owner = g_mainWnd;
    return owner && owner->m_window ? owner : nullptr;
}

void CDialog::BuildWindow(CDialog* owner) {
    m_owner = owner;
    const DialogFont& font = DialogFontFor(*m_template);
    BuildHost(font);
    const std::vector<QWidget*> widgets = BuildControls(font);
    SetTabOrder(widgets);
    BindAccelerators();
}

// The window the controls go in: a pane inside its owner's client area, or a top-level window
// with its menu bar and system menu.
void CDialog::BuildHost(const DialogFont& font) {
    const QRect size = MapDialogRect(font, 0, 0, m_template->cx, m_template->cy);
    if (m_template->style & WS_CHILD) {
        auto* pane = new DialogHost<QWidget>(*this, m_owner->m_client);
        pane->setFont(QFontFor(font));
        pane->hide();
        pane->resize(size.size());
        m_window = m_client = pane;
        return;
    }
    auto* window = new TopLevelHost(*this, m_owner ? m_owner->m_window->window() : nullptr);
    window->setWindowTitle(QString::fromUtf8(m_template->caption));
    window->setFont(QFontFor(font));
    m_window = m_client = window;
    if (m_template->menu) {
        window->client = m_client = new QWidget(window);
        m_menu = std::make_unique<CMenu>(*m_template->menu, window,
                                         [this](int id) { Notify(Event::Clicked, id); });
        window->menuBar = m_menu->MenuBar();
        window->barHeight = window->menuBar->sizeHint().height();
    }
    window->setFixedSize(size.width(), size.height() + window->barHeight);
    window->LayOutBars();
    if (m_template->style & WS_SYSMENU)
        m_sysMenu =
            std::make_unique<CSystemMenu>(window, [this](unsigned id) { OnSysCommand(id, 0); });
}

// Group boxes first: a control drawn inside one is made its child, so that it belongs to the
// group (for a screen reader too) and lies above the frame. The widgets come in template order.
std::vector<QWidget*> CDialog::BuildControls(const DialogFont& font) {
    const std::span<const ControlTemplate> controls = m_template->controls;
    std::vector<QWidget*> widgets(controls.size());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].kind != ControlKind::GroupBox)
            continue;
        QButtonGroup* none = nullptr;
        widgets[i] = BuildControl(controls[i], m_client, none);
        widgets[i]->setGeometry(ControlRect(controls[i], font, *widgets[i]));
    }
    QButtonGroup* radioGroup = nullptr;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (widgets[i])
            continue;
        QWidget* parent = m_client;
        for (std::size_t box = 0; box < controls.size(); ++box)
            if (controls[box].kind == ControlKind::GroupBox && Frames(controls[box], controls[i]))
                parent = widgets[box];
        widgets[i] = BuildControl(controls[i], parent, radioGroup);
        QRect rect = ControlRect(controls[i], font, *widgets[i]);
        const int baseline = TextBaseline(controls[i], font) - rect.top(); // in the control
        if (parent != m_client)
            rect.translate(-parent->pos());
        widgets[i]->setGeometry(rect);
        if (auto* edit = qobject_cast<QLineEdit*>(widgets[i]))
            PlaceEditText(*edit, baseline);
    }
    return widgets;
}

// Tab order is template order; a radio group that is one tab stop takes its place whole.
void CDialog::SetTabOrder(const std::vector<QWidget*>& widgets) {
    const std::span<const ControlTemplate> controls = m_template->controls;
    QWidget* previousTabStop = nullptr;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        m_controls.push_back({&controls[i], widgets[i]});
        QButtonGroup* group = TabStopGroup(widgets[i]);
        if (!(controls[i].style & WS_TABSTOP) && !group)
            continue;
        if (previousTabStop)
            QWidget::setTabOrder(previousTabStop, widgets[i]);
        previousTabStop = widgets[i];
        if (group)
            UpdateTabStop(*group);
    }
}

// A key of the template's presses its button anywhere in the window.
void CDialog::BindAccelerators() {
    for (const AcceleratorTemplate& key : m_template->accelerators) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromUtf8(key.key)), m_window);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        auto* button = &DlgItem<QAbstractButton>(key.id);
        QObject::connect(shortcut, &QShortcut::activated, button, [button] { button->click(); });
    }
}

QWidget* CDialog::BuildControl(const ControlTemplate& item, QWidget* parent,
                               QButtonGroup*& radioGroup) {
    QWidget* widget = BuildControlWidget(item, parent, radioGroup);
    // What ties a control to its dialog: edits tell it when they lose the focus, buttons when
    // they are clicked.
    if (item.kind == ControlKind::Edit || item.kind == ControlKind::RichEdit ||
        TabStopGroup(widget))
        widget->installEventFilter(m_window);
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        QObject::connect(button, &QAbstractButton::clicked, button,
                         [this, id = item.id] { Notify(Event::Clicked, id); });
    if (item.kind == ControlKind::PushButton && (item.style & BS_DEFPUSHBUTTON))
        m_defaultButton = static_cast<QPushButton*>(widget);
    const bool takesFocus = item.kind != ControlKind::GroupBox && item.kind != ControlKind::Static;
    if (takesFocus)
        widget->setFocusPolicy((item.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    return widget;
}

void CDialog::Notify(Event event, int id) {
    if (m_window)
        OnMessage(event, id);
}

// The handler may close the window, and m_controls with it: nothing is looked at after it.
void CDialog::NotifyKillFocus(QWidget* control) {
    for (const Control& c : m_controls) {
        if (c.widget == control) {
            Notify(Event::KillFocus, c.item->id);
            return;
        }
    }
}

bool CDialog::HandleKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (focused && m_client->isAncestorOf(focused))
            focused->click();
        else if (m_defaultButton)
            m_defaultButton->click();
        return true;
    }
    case Qt::Key_Escape:
        // A pane never closes or hides itself by a key.
        if (!(m_template->style & WS_CHILD))
            Notify(Event::Clicked, IDCANCEL);
        return true;
    default:
        return false;
    }
}

void CDialog::WindowGone() {
    m_window = m_client = nullptr;
    m_owner = nullptr;
    m_defaultButton = nullptr;
    m_controls.clear();
    m_menu.reset();
    m_sysMenu.reset();
}

CDialog* AfxGetMainWnd() {
    return g_mainWnd;
}

void AfxSetMainWnd(CDialog* dialog) {
    g_mainWnd = dialog;
}
