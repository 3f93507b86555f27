#include "LoadResource.h"

#include "Template.h"

#include <QFileInfo>
#include <QGuiApplication>

namespace {

// A picture is drawn for each of these screens, in device pixels a pixel; the 1x one is the
// resource's own file, the others PNGs beside it.
struct Variant {
    qreal ratio;
    const char* suffix;
};
constexpr Variant kSharper[] = {{1.5, "@1.5x.png"}, {2.0, "@2x.png"}};

} // namespace

QIcon LoadIcon(int id) {
    const QString base = QStringLiteral(":/res/icon/%1").arg(id);
    // Decoded once, when it is first drawn.
    if (!QFileInfo::exists(base + QStringLiteral(".ico")))
        return {};
    QIcon icon(base + QStringLiteral(".ico"));
    // Qt picks among the sizes the one for the screen's device pixel ratio.
    for (const Variant& variant : kSharper)
        if (const QString path = base + QLatin1StringView(variant.suffix); QFileInfo::exists(path))
            icon.addFile(path);
    return icon;
}

QPixmap LoadBitmap(int id, qreal ratio) {
    const QString base = QStringLiteral(":/res/bitmap/%1").arg(id);
    // The one drawn for the smallest ratio that is at least the screen's, else the sharpest.
    QPixmap best(base + QStringLiteral(".bmp"));
    for (const Variant& variant : kSharper) {
        if (ratio <= 1)
            break;
        QPixmap pixmap(base + QLatin1StringView(variant.suffix));
        if (pixmap.isNull())
            continue;
        pixmap.setDevicePixelRatio(variant.ratio);
        best = pixmap;
        if (variant.ratio >= ratio)
            break;
    }
    return best;
}

QPixmap LoadBitmap(int id) {
    return LoadBitmap(id, qApp->devicePixelRatio());
}

QString LoadString(int id) {
    return QString::fromUtf8(FindString(id));
}

QPoint IconOrigin(QSize area, QSize icon) {
    return {(area.width() - icon.width() + 1) / 2, (area.height() - icon.height() + 1) / 2};
}
