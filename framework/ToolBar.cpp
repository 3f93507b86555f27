#include "ToolBar.h"

#include "Dialog.h"
#include "LoadResource.h"
#include "Menu.h"
#include "Template.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>

#include <span>

namespace {

// Sizes in pixels: a button is its image and a frame around it; the bar holds its buttons with a
// margin, and a gripper at its left end when it has one.
constexpr QSize kButtonFrame{7, 7};
constexpr int kSeparatorWidth = 8;
constexpr int kGripperWidth = 8;
constexpr int kMargin = 2;
constexpr int kBorderHeight = 2;

// The background of a bitmap without transparency: the classic grey of a button face, which the
// bar leaves out so that the images sit on the window's colour.
constexpr QColor kFace{192, 192, 192};

constexpr std::uint32_t kBarStyles = CBRS_ALIGN_ANY | CBRS_BORDER_BOTTOM | CBRS_FLYBY |
                                     CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC | CBRS_GRIPPER;

} // namespace

// The bar's window: lays its buttons out and draws the gripper, the separators and the border.
class CToolBar::Bar final : public QWidget {
public:
    Bar(CDialog& dialog, std::uint32_t barStyle, bool flat)
        : QWidget(dialog.GetClientArea()), m_dialog(dialog), m_flat(flat) {
        setAutoFillBackground(true);
        SetStyle(barStyle);
    }

    void SetStyle(std::uint32_t barStyle) {
        m_gripper = barStyle & CBRS_GRIPPER;
        m_border = barStyle & CBRS_BORDER_BOTTOM;
        LayOut();
        update();
    }

    // Buttons for `commands` (ID_SEPARATOR for a gap), without images yet.
    void SetButtons(std::span<const int> commands, QSize imageSize) {
        for (const Item& item : m_items)
            delete item.button;
        m_items.clear();
        m_imageSize = imageSize;
        for (const int id : commands) {
            QToolButton* button = nullptr;
            if (id != ID_SEPARATOR) {
                button = new QToolButton(this);
                button->setAutoRaise(m_flat);
                button->setIconSize(imageSize);
                button->setFocusPolicy(Qt::NoFocus); // a bar's buttons never take the focus
                button->setProperty("command", id);
                // A screen reader says the command's name, as its menu item has it.
                if (const CMenu* menu = m_dialog.GetMenu())
                    button->setAccessibleName(menu->GetMenuString(id));
                QObject::connect(button, &QToolButton::clicked, button,
                                 [&dialog = m_dialog, id] { dialog.SendCommand(id); });
                button->show();
            }
            m_items.push_back({id, button});
        }
        LayOut();
    }

    // The bitmap holds the images side by side, each m_imageSize pixels at its device pixel
    // ratio.
    void SetImages(QPixmap bitmap) {
        if (!bitmap.hasAlphaChannel())
            bitmap.setMask(bitmap.createMaskFromColor(kFace));
        const QSize size = m_imageSize * bitmap.devicePixelRatio();
        int image = 0;
        for (const Item& item : m_items) {
            if (!item.button)
                continue;
            item.button->setIcon(QIcon(bitmap.copy(QRect(QPoint(image * size.width(), 0), size))));
            ++image;
        }
    }

    QToolButton* Button(int id) const {
        for (const Item& item : m_items)
            if (item.id == id && item.button)
                return item.button;
        return nullptr;
    }

    QSize FixedSize() const {
        return {LayOut(), kMargin * 2 + ButtonSize().height() + (m_border ? kBorderHeight : 0)};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QStyleOption option;
        option.initFrom(this);
        option.state |= QStyle::State_Horizontal;
        const int height = ButtonSize().height();
        if (m_gripper) {
            option.rect = QRect(kMargin, kMargin, kGripperWidth - 2, height);
            style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &option, &painter, this);
        }
        int x = LeftEnd();
        for (const Item& item : m_items) {
            if (item.button) {
                x += ButtonSize().width();
                continue;
            }
            option.rect = QRect(x, kMargin, kSeparatorWidth, height);
            style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &option, &painter, this);
            x += kSeparatorWidth;
        }
        if (m_border) {
            const int bottom = this->height() - kBorderHeight;
            painter.setPen(palette().color(QPalette::Dark));
            painter.drawLine(0, bottom, width(), bottom);
            painter.setPen(palette().color(QPalette::Light));
            painter.drawLine(0, bottom + 1, width(), bottom + 1);
        }
    }

private:
    struct Item {
        int id;
        QToolButton* button; // null for a separator
    };

    QSize ButtonSize() const { return m_imageSize + kButtonFrame; }
    int LeftEnd() const { return kMargin + (m_gripper ? kGripperWidth : 0); }

    // Puts every button in its place; gives the width they take, margins included.
    int LayOut() const {
        int x = LeftEnd();
        for (const Item& item : m_items) {
            if (!item.button) {
                x += kSeparatorWidth;
                continue;
            }
            item.button->setGeometry(QRect(QPoint(x, kMargin), ButtonSize()));
            x += ButtonSize().width();
        }
        return x + kMargin;
    }

    CDialog& m_dialog;
    const bool m_flat;
    bool m_gripper = false;
    bool m_border = false;
    QSize m_imageSize;
    std::vector<Item> m_items;
};

CToolBar::CToolBar() = default;

CToolBar::~CToolBar() = default;

bool CToolBar::CreateEx(CDialog* parent, std::uint32_t ctrlStyle, std::uint32_t style) {
    if (m_bar || !parent || !parent->GetClientArea())
        return false;
    m_barStyle = style & kBarStyles;
    m_bar = new Bar(*parent, m_barStyle, ctrlStyle & TBSTYLE_FLAT);
    m_bar->move(0, 0);
    m_bar->setVisible(style & WS_VISIBLE);
    return true;
}

bool CToolBar::LoadToolBar(int id) {
    const ToolBarTemplate* toolBar = FindToolBarTemplate(id);
    if (!m_bar || !toolBar)
        return false;
    m_bar->SetButtons(toolBar->items, QSize(toolBar->imageWidth, toolBar->imageHeight));
    SetBitmap(LoadBitmap(id));
    return true;
}

void CToolBar::SetBitmap(const QPixmap& bitmap) {
    if (m_bar)
        m_bar->SetImages(bitmap);
}

void CToolBar::SetBarStyle(std::uint32_t style) {
    m_barStyle = style & kBarStyles;
    if (m_bar)
        m_bar->SetStyle(m_barStyle);
}

QSize CToolBar::CalcFixedLayout(bool stretch, bool horz) const {
    if (!horz)
        qFatal("toolbars are laid out across only");
    if (!m_bar)
        return {};
    QSize size = m_bar->FixedSize();
    if (stretch)
        size.setWidth(m_bar->parentWidget()->width());
    return size;
}

void CToolBar::MoveWindow(const QRect& rect) {
    if (m_bar)
        m_bar->setGeometry(rect);
}

QWidget* CToolBar::GetSafeHwnd() const {
    return m_bar;
}

QToolButton* CToolBar::GetButton(int id) const {
    return m_bar ? m_bar->Button(id) : nullptr;
}
