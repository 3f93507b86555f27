#include "Dialog.h"

#include "DataExchange.h"
#include "DialogUnits.h"
#include "LoadResource.h"
#include "Menu.h"
#include "ModalServices.h"
#include "RichEdit.h"
#include "SystemMenu.h"
#include "WholeFrames.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTextEdit>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

CDialog* g_mainWnd = nullptr;

// A control that the window no longer shows (the comment area, as the window shortens) does not
// keep the focus: it goes to the first control in tab order that the window still shows.
void KeepFocusInSight(QWidget* window) {
    const QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != window || !focused->visibleRegion().isEmpty())
        return;
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() &&
            !w->visibleRegion().isEmpty()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// A WS_VSCROLL bar is always there, greyed while there is nothing to scroll, as in an edit
// control; a bar that came and went would also lay the whole text out twice on each change.
Qt::ScrollBarPolicy VerticalScrollBar(const ControlTemplate& item) {
    return (item.style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
}

// One builder per control kind: the widget as the template describes it, inside `parent`.

QWidget* BuildEdit(const ControlTemplate& item, QWidget* parent) {
    if (item.style & ES_MULTILINE) {
        if (!(item.style & ES_WANTRETURN))
            qFatal("control %d: a multi-line edit must take Enter (ES_WANTRETURN)", item.id);
        auto* edit = new QPlainTextEdit(parent);
        edit->setTabChangesFocus(true);
        edit->setVerticalScrollBarPolicy(VerticalScrollBar(item));
        KeepFrameWhole(*edit);
        return edit;
    }
    auto* edit = new QLineEdit(parent);
    edit->setFrame(item.style & WS_BORDER || item.exStyle & WS_EX_STATICEDGE);
    if (item.exStyle & WS_EX_RIGHT)
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

// Plain text only: pasting takes the text of the clipboard, never its formatting.
QWidget* BuildRichEdit(const ControlTemplate& item, QWidget* parent) {
    auto* edit = new RichEditBox(parent);
    edit->setAcceptRichText(false);
    edit->setTabChangesFocus(true);
    edit->setVerticalScrollBarPolicy(VerticalScrollBar(item));
    KeepFrameWhole(*edit);
    return edit;
}

// A dialog's default button (BS_DEFPUSHBUTTON) looks like one: the style draws it as Enter's
// button. What Enter presses stays ours to decide (CDialog::HandleKey).
class DefaultLookButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void initStyleOption(QStyleOptionButton* option) const override {
        QPushButton::initStyleOption(option);
        option->features |= QStyleOptionButton::DefaultButton;
    }
};

QWidget* BuildPushButton(const ControlTemplate& item, QWidget* parent) {
    const QString text = QString::fromUtf8(item.text);
    auto* button = (item.style & BS_DEFPUSHBUTTON) ? new DefaultLookButton(text, parent)
                                                   : new QPushButton(text, parent);
    // Enter is ours to route: Qt's default-button logic would reach across panes.
    button->setAutoDefault(false);
    return button;
}

// A radio group whose first button has WS_TABSTOP is one tab stop.
const char* const kOneTabStop = "oneTabStop";

QButtonGroup* TabStopGroup(QObject* control) {
    auto* button = qobject_cast<QRadioButton*>(control);
    QButtonGroup* group = button ? button->group() : nullptr;
    return group && group->property(kOneTabStop).toBool() ? group : nullptr;
}

// Where Tab stops in such a group: at the focused button while the focus is inside, so that Tab
// leaves the group from there; else at the checked one, or the first when none is.
void UpdateTabStop(QButtonGroup& group) {
    const QList<QAbstractButton*> buttons = group.buttons();
    QAbstractButton* stop = group.checkedButton() ? group.checkedButton() : buttons.front();
    if (auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        focused && focused->group() == &group)
        stop = focused;
    for (QAbstractButton* button : buttons)
        button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

// Exclusive within its WS_GROUP group, not among all radio buttons of the window: a button in a
// QButtonGroup follows the group. Auto-exclusive lets the arrow keys move the choice inside the
// group, and makes the button a radio button to a screen reader.
QWidget* BuildRadioButton(const ControlTemplate& item, QWidget* parent, QButtonGroup*& group) {
    auto* button = new QRadioButton(QString::fromUtf8(item.text), parent);
    button->setAutoExclusive(true);
    if (!group) {
        group = new QButtonGroup(button);
        if (item.style & WS_TABSTOP) {
            group->setProperty(kOneTabStop, true);
            QObject::connect(group, &QButtonGroup::buttonToggled, group,
                             [group] { UpdateTabStop(*group); });
        }
    }
    group->addButton(button);
    return button;
}

QWidget* BuildGroupBox(const ControlTemplate& item, QWidget* parent) {
    return new QGroupBox(QString::fromUtf8(item.text), parent);
}

// What a screen reader calls the control: the template's name for it, else its text (Qt's
// default), a radio button's without the blanks and the colon that set it beside its choice.
void NameControl(const ControlTemplate& item, QWidget* widget) {
    if (item.name) {
        widget->setAccessibleName(QString::fromUtf8(item.name));
    } else if (item.kind == ControlKind::AutoRadioButton) {
        QString name = QString::fromUtf8(item.text).trimmed();
        if (name.endsWith(u'：') || name.endsWith(u':'))
            name.chop(1);
        widget->setAccessibleName(name);
    }
}

// Whether `box` (a group box) frames `item`, in dialog units.
bool Frames(const ControlTemplate& box, const ControlTemplate& item) {
    return box.x <= item.x && box.y <= item.y && item.x + item.cx <= box.x + box.cx &&
           item.y + item.cy <= box.y + box.cy;
}

// A static text that its width cuts ends in "…", so that nobody takes the shown part for all of
// it; the label's text stays whole.
class StaticText final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override {
        const QRect area = contentsRect();
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
        if (shown == text() || !pixmap().isNull()) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        style()->drawItemText(&painter, area,
                              QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                              isEnabled(), shown, foregroundRole());
    }
};

QWidget* BuildStatic(const ControlTemplate& item, QWidget* parent) {
    auto* label = new StaticText(parent);
    label->setTextFormat(Qt::PlainText);
    const QString text = QString::fromUtf8(item.text);
    if (item.style & SS_ICON)
        label->setPixmap(LoadIcon(text.toInt()).pixmap(kIconSize));
    else
        label->setText(text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// Where a one-line text's baseline lies, in pixels from the top of the client area: on an 8-unit
// line centred in the control (at the top of a static text, which is as high as that line or a
// unit more), seven tenths down the line, which centres the letters and their descenders in a
// 12-unit field. Texts that the template centres on one row so share one baseline.
int TextBaseline(const ControlTemplate& item, const DialogFont& font) {
    constexpr int kLine = 8;
    const QRect line = MapDialogRect(font, 0, item.y + std::max(0, item.cy - kLine) / 2, 0, kLine);
    return line.top() + (line.height() * 7 + 5) / 10;
}

// Where the control goes in the client area, in pixels.
QRect ControlRect(const ControlTemplate& item, const DialogFont& font, const QWidget& widget) {
    QRect rect = MapDialogRect(font, item.x, item.y, item.cx, item.cy);
    const QFontMetrics metrics = widget.fontMetrics();
    // An icon keeps its own size, centred on its template place.
    if (item.style & SS_ICON)
        return {rect.topLeft() + IconOrigin(rect.size(), kIconSize), kIconSize};
    // A static text gets the drawn font's whole line, which is taller than the template's, so
    // that no stroke of it is cut off; a radio button's text, which the style centres in the
    // button, goes onto the baseline with it.
    const int baseline = TextBaseline(item, font);
    if (item.kind == ControlKind::Static)
        rect = {rect.left(), baseline - metrics.ascent(), rect.width(), metrics.height()};
    else if (item.kind == ControlKind::AutoRadioButton)
        rect.moveTop(baseline - metrics.ascent() - (rect.height() - metrics.height()) / 2);
    return rect;
}

// A one-line edit's text clears its frame: two pixels at each side, and its line lies on the
// baseline given (in the edit's pixels), which leaves room below it for the descenders.
void PlaceEditText(QLineEdit& edit, int baseline) {
    QStyleOptionFrame frame;
    frame.initFrom(&edit);
    frame.rect = edit.rect();
    frame.lineWidth = edit.hasFrame()
                          ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &edit)
                          : 0;
    const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &frame, &edit);
    // With the line exactly as high as the font's, Qt puts its top at the top margin.
    const QFontMetrics metrics = edit.fontMetrics();
    const int top = baseline - contents.top() - metrics.ascent();
    edit.setTextMargins(2, top, 2, contents.height() - top - metrics.height());
}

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
    const QRect size = MapDialogRect(font, 0, 0, m_template->cx, m_template->cy);
    if (m_template->style & WS_CHILD) {
        auto* pane = new DialogHost<QWidget>(*this, owner->m_client);
        pane->setFont(QFontFor(font));
        pane->hide();
        pane->resize(size.size());
        m_window = m_client = pane;
    } else {
        auto* window = new TopLevelHost(*this, owner ? owner->m_window->window() : nullptr);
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
    // group (for a screen reader too) and lies above the frame.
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

    // Tab order is template order; a radio group that is one tab stop takes its place whole.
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

    for (const AcceleratorTemplate& key : m_template->accelerators) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromUtf8(key.key)), m_window);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        auto* button = &DlgItem<QAbstractButton>(key.id);
        QObject::connect(shortcut, &QShortcut::activated, button, [button] { button->click(); });
    }
}

QWidget* CDialog::BuildControl(const ControlTemplate& item, QWidget* parent,
                               QButtonGroup*& radioGroup) {
    if (item.style & WS_GROUP)
        radioGroup = nullptr;
    QWidget* widget = nullptr;
    switch (item.kind) {
    case ControlKind::Edit:
        widget = BuildEdit(item, parent);
        break;
    case ControlKind::RichEdit:
        widget = BuildRichEdit(item, parent);
        break;
    case ControlKind::PushButton:
        widget = BuildPushButton(item, parent);
        break;
    case ControlKind::AutoRadioButton:
        widget = BuildRadioButton(item, parent, radioGroup);
        break;
    case ControlKind::GroupBox:
        widget = BuildGroupBox(item, parent);
        break;
    case ControlKind::Static:
        widget = BuildStatic(item, parent);
        break;
    }
    NameControl(item, widget);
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

void CDialog::NotifyKillFocus(QWidget* control) {
    for (const Control& c : m_controls)
        if (c.widget == control)
            Notify(Event::KillFocus, c.item->id);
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
