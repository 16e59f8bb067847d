/*
 * Paints the check box and radio button indicators itself and passes every other primitive and
 * metric on to the proxied style. The size that pixelMetric reports for layout is the size
 * drawPrimitive later centres in the option's rectangle, so both must keep using the same
 * constant. Nothing is stored between calls: the state flags, direction and rectangle in the
 * option decide what is drawn.
 */
#include "maker_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

namespace maker {
namespace {

constexpr int kIndicator = 14;  // 12 inside a one-pixel border
const QColor kBorder(0x6f, 0x84, 0x99);
const QColor kBlue(0x1b, 0x67, 0x9b);
const QColor kDisabled(0xe4, 0xe9, 0xee);

}  // namespace

TMakerStyle::TMakerStyle() : QProxyStyle() {}

int TMakerStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight: return kIndicator;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

void TMakerStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // From here on option is dereferenced, so a caller must supply one for these two elements.
    const bool enabled = option->state & State_Enabled;
    const bool on = option->state & State_On;
    const QSize size(kIndicator, kIndicator);
    // Half a pixel off each side puts the one-pixel pen on pixel centres: a rectangle from 0 to 14
    // becomes 0.5 to 13.5, 13 wide, and the border fills exactly the outer ring of pixels instead
    // of blurring over two.
    const QRectF box = QRectF(QStyle::alignedRect(option->direction, Qt::AlignCenter, size, option->rect))
                           .adjusted(0.5, 0.5, -0.5, -0.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (element == PE_IndicatorRadioButton) {
        painter->setPen(kBorder);
        painter->setBrush(enabled ? QColor(Qt::white) : kDisabled);
        painter->drawEllipse(box);
        if (on) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(kBlue);
            // A radius: 13 * 0.3 = 3.9, so the dot is 7.8 across.
            const double dot = box.width() * 0.3;
            painter->drawEllipse(box.center(), dot, dot);
        }
    } else if (on || (option->state & State_NoChange)) {
        // Checked and partly checked share the filled box; when both flags are set the tick wins.
        // Disabled swaps the contrast, a blue mark on a pale fill.
        painter->setPen(kBlue);
        painter->setBrush(enabled ? kBlue : kDisabled);
        painter->drawRoundedRect(box, 2, 2);
        QPen mark(enabled ? QColor(Qt::white) : kBlue, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->setPen(mark);
        // drawPath fills even an open path, so a brush left set would turn the tick into a filled
        // triangle.
        painter->setBrush(Qt::NoBrush);
        // Leaves a 7 by 7 area from 3.5 to 10.5; the tick runs from (3.5, 7.35) through (6.3,
        // 10.5) to (10.5, 3.5).
        const QRectF in = box.adjusted(3, 3, -3, -3);
        if (on) {
            QPainterPath tick;
            tick.moveTo(in.left(), in.top() + in.height() * 0.55);
            tick.lineTo(in.left() + in.width() * 0.4, in.bottom());
            tick.lineTo(in.right(), in.top());
            painter->drawPath(tick);
        } else {
            painter->drawLine(QPointF(in.left(), in.center().y()), QPointF(in.right(), in.center().y()));
        }
    } else {
        painter->setPen(kBorder);
        painter->setBrush(enabled ? QColor(Qt::white) : kDisabled);
        painter->drawRoundedRect(box, 2, 2);
    }
    painter->restore();
}

}  // namespace maker
