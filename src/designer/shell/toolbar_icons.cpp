#include "shell/toolbar_icons.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#ifdef AURALIS_NO_QT_SVG
#include <QFile>
#include <QFileInfo>
#else
#include <QSvgRenderer>
#endif

// The images are compiled into the designer's static library; nothing else would
// pull them in.
static void LoadToolbarImages()
{
    static const bool loaded = [] {
        Q_INIT_RESOURCE(toolbar_icons);
        return true;
    }();
    (void)loaded;
}

namespace Icons {

QIcon ToolbarIcon(const QString& resource)
{
    LoadToolbarImages();
#ifdef AURALIS_NO_QT_SVG
    // Built without Qt Svg: the same images, rendered at these sizes when the program
    // was built.
    if (!QFile::exists(resource))
        return {};
    QIcon icon;
    const QString name = QFileInfo(resource).completeBaseName();
    for (int size : {kToolbarSize, kToolbarSize * 3 / 2, kToolbarSize * 2, kToolbarSize * 3}) {
        const QString png = QStringLiteral(":/icons/toolbar-png/%1/%2.png").arg(size).arg(name);
        if (QFile::exists(png))
            icon.addFile(png, QSize(size, size));
    }
    return icon;
#else
    // Drawn from the SVG at each size a screen asks for most (100 %, 150 %, 200 %, 300 %),
    // so that no image plugin is needed; QIcon derives the disabled look.
    QSvgRenderer renderer(resource);
    if (!renderer.isValid())
        return {};
    QIcon icon;
    for (int size : {kToolbarSize, kToolbarSize * 3 / 2, kToolbarSize * 2, kToolbarSize * 3}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
#endif
}

namespace {

void Smooth(QPainter& p) { p.setRenderHint(QPainter::Antialiasing, true); }
void Crisp(QPainter& p) { p.setRenderHint(QPainter::Antialiasing, false); }

} // namespace

QPixmap LockIcon()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    Smooth(p);
    QPainterPath triangle;
    triangle.moveTo(8, 1);
    triangle.lineTo(15.2, 14.5);
    triangle.lineTo(0.8, 14.5);
    triangle.closeSubpath();
    QLinearGradient g(0, 1, 0, 15);
    g.setColorAt(0, QColor(255, 230, 90));
    g.setColorAt(1, QColor(240, 185, 10));
    p.setPen(QPen(QColor(120, 80, 0), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(g);
    p.drawPath(triangle);
    Crisp(p);
    p.fillRect(7, 5, 2, 5, Qt::black);
    p.fillRect(7, 11, 2, 2, Qt::black);
    p.end();
    return QPixmap::fromImage(image);
}

// The program icon is drawn once as an SVG (resources/icons) and rendered into the
// hicolor sizes that are also installed for the desktop; the window icon uses the same files.
constexpr int kProgramIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QPixmap ProgramPixmap(int size)
{
    for (int available : kProgramIconSizes) {
        if (available == size)
            return QPixmap(QStringLiteral(":/icons/program/%1.png").arg(size));
    }
    return ProgramIcon().pixmap(size, size);
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : kProgramIconSizes)
        icon.addFile(QStringLiteral(":/icons/program/%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace Icons
