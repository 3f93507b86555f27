#include "LoadResource.h"

#include "Template.h"

QIcon LoadIcon(int id) {
    const QString path = QStringLiteral(":/res/icon/%1.ico").arg(id);
    return QPixmap(path).isNull() ? QIcon() : QIcon(path);
}

QPixmap LoadBitmap(int id) {
    return QPixmap(QStringLiteral(":/res/bitmap/%1.bmp").arg(id));
}

QString LoadString(int id) {
    return QString::fromUtf8(FindString(id));
}

QPoint IconOrigin(QSize area, QSize icon) {
    return {(area.width() - icon.width() + 1) / 2, (area.height() - icon.height() + 1) / 2};
}
