#include "config_tool/app_icon.h"

#include <cmath>
#include <cstdint>

#include <QBuffer>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>

QImage DrawVantoIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Everything is drawn on a 64-unit grid and scaled to the wanted size.
    painter.scale(size / 64.0, size / 64.0);

    QLinearGradient sky(0, 0, 0, 64);
    sky.setColorAt(0.0, QColor(0x1d, 0x2b, 0x53));
    sky.setColorAt(1.0, QColor(0x0b, 0x10, 0x24));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sky);
    painter.drawRoundedRect(QRectF(1, 1, 62, 62), 12, 12);

    // The outline the hook holds on to, and the rope down to the ball.
    const QPointF hook(20, 13);
    const QPointF ball(40, 42);
    painter.setPen(QPen(QColor(0x7f, 0xd6, 0xff), 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(8, 11), QPointF(34, 11));
    painter.setPen(QPen(QColor(0xe8, 0xe8, 0xf0), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(hook, ball);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xe8, 0xe8, 0xf0));
    painter.drawEllipse(hook, 2.5, 2.5);

    // The swing's trail: an arc around the hook, fading out behind the ball.
    const double rope = std::hypot(ball.x() - hook.x(), ball.y() - hook.y());
    const QRectF swing(hook.x() - rope, hook.y() - rope, 2 * rope, 2 * rope);
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        QPainterPath trail;
        trail.arcMoveTo(swing, -118 + 15 * i);
        trail.arcTo(swing, -118 + 15 * i, 10);
        painter.setPen(QPen(QColor(0xff, 0xb3, 0x47, 60 + 50 * i), 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(trail);
    }

    QRadialGradient shine(ball + QPointF(-4, -4), 14);
    shine.setColorAt(0.0, QColor(0xff, 0xf3, 0xc4));
    shine.setColorAt(0.35, QColor(0xff, 0xa2, 0x1f));
    shine.setColorAt(1.0, QColor(0xc2, 0x4a, 0x00));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shine);
    painter.drawEllipse(ball, 11, 11);
    return image;
}

QIcon VantoIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(QPixmap::fromImage(DrawVantoIcon(size)));
    return icon;
}

QByteArray VantoIconFile() {
    std::vector<QByteArray> pictures;
    for (int size : kIconFileSizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        DrawVantoIcon(size).save(&buffer, "PNG");
        pictures.push_back(png);
    }
    QByteArray file;
    const auto put16 = [&file](uint32_t value) {
        file.append(static_cast<char>(value & 0xff)).append(static_cast<char>((value >> 8) & 0xff));
    };
    const auto put32 = [&put16](uint32_t value) {
        put16(value & 0xffff);
        put16(value >> 16);
    };
    // The directory: reserved, type 1 (icon), the count; then one entry per
    // picture (a side of 256 is written as 0), the pictures after it.
    put16(0);
    put16(1);
    put16(static_cast<uint32_t>(pictures.size()));
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        const int side = kIconFileSizes[i] >= 256 ? 0 : kIconFileSizes[i];
        file.append(static_cast<char>(side)).append(static_cast<char>(side)).append('\0').append('\0');
        put16(1);   // colour planes
        put16(32);  // bits per pixel
        put32(static_cast<uint32_t>(pictures[i].size()));
        put32(offset);
        offset += static_cast<uint32_t>(pictures[i].size());
    }
    for (const QByteArray& picture : pictures) file.append(picture);
    return file;
}
