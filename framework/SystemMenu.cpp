#include "SystemMenu.h"

#include "LayerTexts.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QShortcut>

namespace {

void OpenAtWindow(QMenu* menu, QWidget* window) {
    if (!menu->isVisible())
        menu->popup(window->mapToGlobal(QPoint(0, 0)));
}

// Opens the menu on a right-click that reaches the window itself (the controls that have menus of
// their own, text boxes, take theirs first), and on the keyboard's context menu request anywhere
// in the window: the window system makes one of the Menu key and hands it to the focused control,
// a text box too, whose own menu would take the key.
class ContextMenuRequests final : public QObject {
public:
    ContextMenuRequests(QWidget* window, QMenu* menu)
        : QObject(window), m_window(window), m_menu(menu) {
        qApp->installEventFilter(this); // the window's controls are made later
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ContextMenu)
            return false;
        const auto* request = static_cast<QContextMenuEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (request->reason() == QContextMenuEvent::Keyboard) {
            if (!widget || widget->window() != m_window)
                return false;
            OpenAtWindow(m_menu, m_window);
            return true;
        }
        if (watched != m_window)
            return false;
        m_menu->popup(request->globalPos());
        return true;
    }

private:
    QWidget* m_window;
    QMenu* m_menu;
};

} // namespace

CSystemMenu::CSystemMenu(QWidget* window, std::function<void(unsigned id)> onSysCommand)
    : m_menu(new QMenu(window)), m_onSysCommand(std::move(onSysCommand)) {
    AppendMenu(MF_STRING, SC_MOVE, LoadLayerText(LayerText::MenuMove));
    AppendMenu(MF_STRING, SC_CLOSE, LoadLayerText(LayerText::MenuClose));
    // Alt+Space as on other systems, which many window managers keep to themselves; Shift+F10 and
    // the Menu key, the keyboard's right-click, wherever the focus is in the window (where the
    // window system makes no context menu request of the Menu key, its shortcut opens the menu).
    for (const QKeySequence& key :
         {QKeySequence(Qt::ALT | Qt::Key_Space), QKeySequence(Qt::Key_Menu),
          QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        auto* shortcut = new QShortcut(key, window);
        QObject::connect(shortcut, &QShortcut::activated, m_menu,
                         [menu = m_menu, window] { OpenAtWindow(menu, window); });
    }
    new ContextMenuRequests(window, m_menu);
}

void CSystemMenu::AppendMenu(unsigned flags, unsigned id, const QString& text) {
    if (flags & MF_SEPARATOR) {
        m_menu->addSeparator();
        return;
    }
    QAction* action = m_menu->addAction(text);
    QObject::connect(action, &QAction::triggered, action, [this, id] { m_onSysCommand(id); });
}
