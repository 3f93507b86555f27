#include "WholeFrames.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

#include <cmath>

namespace {

class WholeFrameStyle final : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        const qreal ratio = painter->device()->devicePixelRatioF();
        const QRect rect = option->rect;
        if (element != PE_Frame || ratio == std::floor(ratio) || rect.width() < 2 ||
            rect.height() < 2) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // The style draws its lines on the rect's first and last pixels; they are moved onto the
        // centres of the first and the last device pixel inside the rect.
        const QTransform toDevice = painter->deviceTransform();
        const QPointF start = toDevice.map(QPointF(rect.topLeft()));
        const QPointF end =
            toDevice.map(QPointF(rect.x() + rect.width(), rect.y() + rect.height()));
        const QTransform toLogical = toDevice.inverted();
        const QPointF first =
            toLogical.map(QPointF(std::ceil(start.x()) + 0.5, std::ceil(start.y()) + 0.5));
        const QPointF last =
            toLogical.map(QPointF(std::floor(end.x()) - 0.5, std::floor(end.y()) - 0.5));
        const qreal scaleX = (last.x() - first.x()) / (rect.right() - rect.left());
        const qreal scaleY = (last.y() - first.y()) / (rect.bottom() - rect.top());
        const QTransform move(scaleX, 0, 0, scaleY, first.x() - rect.left() * scaleX,
                              first.y() - rect.top() * scaleY);
        painter->save();
        painter->setTransform(move, true);
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        painter->restore();
    }
};

} // namespace

void KeepFrameWhole(QWidget& box) {
    // One for the program, over the application's style, and gone with the application.
    static QPointer<WholeFrameStyle> style;
    if (!style) {
        style = new WholeFrameStyle;
        style->setParent(qApp);
    }
    box.setStyle(style);
}
