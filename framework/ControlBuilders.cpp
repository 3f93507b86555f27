#include "ControlBuilders.h"

#include "DialogUnits.h"
#include "FocusRules.h"
#include "LoadResource.h"
#include "RichEdit.h"
#include "WholeFrames.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {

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

// Exclusive within its WS_GROUP group, not among all radio buttons of the window: a button in a
// QButtonGroup follows the group. Auto-exclusive lets the arrow keys move the choice inside the
// group, and makes the button a radio button to a screen reader.
QWidget* BuildRadioButton(const ControlTemplate& item, QWidget* parent, QButtonGroup*& group) {
    auto* button = new QRadioButton(QString::fromUtf8(item.text), parent);
    button->setAutoExclusive(true);
    if (!group) {
        group = new QButtonGroup(button);
        if (item.style & WS_TABSTOP)
            MakeOneTabStop(*group);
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

} // namespace

QWidget* BuildControlWidget(const ControlTemplate& item, QWidget* parent,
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
    return widget;
}

// Whether `box` (a group box) frames `item`, in dialog units.
bool Frames(const ControlTemplate& box, const ControlTemplate& item) {
    return box.x <= item.x && box.y <= item.y && item.x + item.cx <= box.x + box.cx &&
           item.y + item.cy <= box.y + box.cy;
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
