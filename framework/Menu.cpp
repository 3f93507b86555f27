#include "Menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

CMenu::CMenu(const MenuTemplate& menu, QWidget* window, std::function<void(int id)> onCommand)
    : m_bar(new QMenuBar(window)) {
    for (const MenuItemTemplate& popup : menu.popups) {
        QMenu* qmenu = m_bar->addMenu(QString::fromUtf8(popup.text));
        for (const MenuItemTemplate& item : popup.items) {
            QAction* action = qmenu->addAction(QString::fromUtf8(item.text));
            action->setData(item.id);
            // Shown beside the item's text, which stays as it is.
            if (item.shortcut)
                action->setShortcut(QKeySequence(QString::fromUtf8(item.shortcut)));
            QObject::connect(action, &QAction::triggered, action,
                             [action, onCommand, id = item.id] {
                                 // Qt flips a checkable item when it is chosen; here only
                                 // CheckMenuItem does, and only checked items are checkable.
                                 if (action->isCheckable())
                                     action->setChecked(true);
                                 onCommand(id);
                             });
        }
    }
}

void CMenu::CheckMenuItem(int id, unsigned flags) {
    const bool checked = flags & MF_CHECKED;
    if (QAction* action = Item(id)) {
        // An unchecked item is not checkable, so that no style draws an empty box beside it.
        action->setCheckable(checked);
        action->setChecked(checked);
    }
}

QString CMenu::GetMenuString(int id) const {
    const QAction* action = Item(id);
    return action ? action->text() : QString();
}

QAction* CMenu::Item(int id) const {
    for (QAction* popup : m_bar->actions())
        for (QAction* action : popup->menu()->actions())
            if (action->data().toInt() == id)
                return action;
    return nullptr;
}
