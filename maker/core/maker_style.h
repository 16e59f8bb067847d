// The look the maker's windows give check boxes and radio buttons (small, flat, in the window's
// blue), drawn over the platform's own style for the whole program: a style sheet on the main
// window would give the same look at the price of polishing every widget through it at start.
#pragma once

#include <QProxyStyle>

namespace maker {

class TMakerStyle : public QProxyStyle {
public:
    TMakerStyle();  // on the platform's default style

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

}  // namespace maker
