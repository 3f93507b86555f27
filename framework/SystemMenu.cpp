#include "SystemMenu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QShortcut>

namespace {

// Opens the menu on a right-click that reaches the window itself: the controls that have menus of
// their own (text boxes) take theirs first.
class BackgroundClick final : public QObject {
public:
    BackgroundClick(QWidget* window, QMenu* menu) : QObject(window), m_menu(menu) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ContextMenu)
            return false;
        m_menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }

private:
    QMenu* m_menu;
};

} // namespace

CSystemMenu::CSystemMenu(QWidget* window, std::function<void(unsigned id)> onSysCommand)
    : m_menu(new QMenu(window)), m_onSysCommand(std::move(onSysCommand)) {
    AppendMenu(MF_STRING, SC_MOVE, QStringLiteral("移動(&M)"));
    AppendMenu(MF_STRING, SC_CLOSE, QStringLiteral("閉じる(&C)"));
    // Alt+Space as on other systems, which many window managers keep to themselves; the Menu key
    // and Shift+F10, the keyboard's right-click, reach it wherever the focus is in the window.
    for (const QKeySequence& key :
         {QKeySequence(Qt::ALT | Qt::Key_Space), QKeySequence(Qt::Key_Menu),
          QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        auto* shortcut = new QShortcut(key, window);
        QObject::connect(shortcut, &QShortcut::activated, m_menu, [menu = m_menu, window] {
            menu->popup(window->mapToGlobal(QPoint(0, 0)));
        });
    }
    new BackgroundClick(window, m_menu);
}

void CSystemMenu::AppendMenu(unsigned flags, unsigned id, const QString& text) {
    if (flags & MF_SEPARATOR) {
        m_menu->addSeparator();
        return;
    }
    QAction* action = m_menu->addAction(text);
    QObject::connect(action, &QAction::triggered, action, [this, id] { m_onSysCommand(id); });
}
