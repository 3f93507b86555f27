/*
 * Moves the focus off a control that has gone out of sight and keeps a marked radio group down to
 * one Tab stop. A toggle refreshes that stop by itself; a focus change does not, so it needs a
 * call to UpdateTabStop.
 */
#include "FocusRules.h"

#include <QAbstractButton>
#include <QApplication>
#include <QRadioButton>

void KeepFocusInSight(QWidget* window) {
    const QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != window || !focused->visibleRegion().isEmpty())
        return;
    // The focus chain is a ring, so the walk ends back at the window; if no control qualifies, the
    // focus stays put.
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() &&
            !w->visibleRegion().isEmpty()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

namespace {

const char* const kOneTabStop = "oneTabStop";

} // namespace

void MakeOneTabStop(QButtonGroup& group) {
    group.setProperty(kOneTabStop, true);
    QObject::connect(&group, &QButtonGroup::buttonToggled, &group,
                     [&group] { UpdateTabStop(group); });
}

QButtonGroup* TabStopGroup(QObject* control) {
    auto* button = qobject_cast<QRadioButton*>(control);
    QButtonGroup* group = button ? button->group() : nullptr;
    return group && group->property(kOneTabStop).toBool() ? group : nullptr;
}

// Tab leaves the group from the focused button.
void UpdateTabStop(QButtonGroup& group) {
    const QList<QAbstractButton*> buttons = group.buttons();
    // With nothing checked the first button stands in, so the group must not be empty.
    QAbstractButton* stop = group.checkedButton() ? group.checkedButton() : buttons.front();
    if (auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        focused && focused->group() == &group)
        stop = focused;
    for (QAbstractButton* button : buttons)
        button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
}
