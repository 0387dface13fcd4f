// Logotipo: a price tag carrying the code digits beside the program's name, on a white ground.
#include "updater/qt/Logotipo.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace atualizador {

QPixmap desenharLogotipo(QSize tamanho) {
    QPixmap logo(tamanho);
    logo.fill(Qt::white);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal l = tamanho.width(), a = tamanho.height();

    // The tag: a pentagon pointing left with a hole, in the shop's green.
    const qreal ladoTag = a * 0.9;
    QPainterPath tag;
    tag.moveTo(a * 0.05, a / 2);
    tag.lineTo(a * 0.35, a * 0.08);
    tag.lineTo(ladoTag, a * 0.08);
    tag.lineTo(ladoTag, a * 0.92);
    tag.lineTo(a * 0.35, a * 0.92);
    tag.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1b, 0x7f, 0x4c));
    p.drawPath(tag);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(a * 0.32, a / 2), a * 0.06, a * 0.06);
    QFont digitos("Sans");
    digitos.setPixelSize(static_cast<int>(a * 0.17));
    digitos.setBold(true);
    p.setFont(digitos);
    p.setPen(Qt::white);
    p.drawText(QRectF(a * 0.4, a * 0.1, ladoTag - a * 0.42, a * 0.8), Qt::AlignCenter,
               "NCM\n↓\n2000");

    // The name beside it, when there is room.
    if (l > a * 1.4) {
        QFont nome("Sans");
        nome.setPixelSize(static_cast<int>(a * 0.26));
        nome.setBold(true);
        p.setFont(nome);
        p.setPen(QColor(0x1b, 0x3f, 0x7f));
        const QRectF area(ladoTag + a * 0.08, 0, l - ladoTag - a * 0.08, a);
        p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, "cClass\nTrib");
    }
    return logo;
}

}  // namespace atualizador
