#include "app/AgendaPicture.h"

#include <QPainter>
#include <QPainterPath>

QPixmap agendaPicture(const QSize& size)
{
    QPixmap pix(size);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor teal(0, 128, 128);
    QPen pen(teal, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);

    const qreal w = size.width(), h = size.height();
    // the book: cover, page and spiral rings on top
    const QRectF book(w * 0.08, h * 0.12, w * 0.70, h * 0.66);
    p.drawRoundedRect(book, 8, 8);
    p.drawLine(QPointF(book.left(), book.top() + h * 0.16), QPointF(book.right(), book.top() + h * 0.16));
    for (int i = 0; i < 4; ++i) {
        const qreal x = book.left() + book.width() * (0.2 + 0.2 * i);
        p.drawLine(QPointF(x, book.top() - h * 0.06), QPointF(x, book.top() + h * 0.05));
    }
    // lines under the day
    QPen thin(teal, 1.5);
    p.setPen(thin);
    for (int i = 0; i < 2; ++i) {
        const qreal y = book.bottom() - h * (0.10 + 0.07 * i);
        p.drawLine(QPointF(book.left() + 10, y), QPointF(book.right() - w * 0.22, y));
    }
    // the clock over the lower right corner
    p.setPen(pen);
    const qreal r = w * 0.2;
    const QPointF c(book.right() - r * 0.15, book.bottom() - r * 0.2);
    p.setBrush(Qt::white);
    p.drawEllipse(c, r, r);
    p.setBrush(Qt::NoBrush);
    p.drawLine(c, c + QPointF(0, -r * 0.65));
    p.drawLine(c, c + QPointF(r * 0.45, 0));
    return pix;
}
