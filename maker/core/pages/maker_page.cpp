#include "maker_page.h"

#include <QLabel>

#include "widgets.h"

namespace maker {

TMakerPage::TMakerPage(TFrmMain& main, const char* name, QWidget* parent)
    : QWidget(parent), main_(main) {
    setObjectName(QString::fromLatin1(name));
}

QLabel* TMakerPage::AddLabel(const char* name, const char* keyword, const QString& caption,
                             int left, int top, int width) {
    auto* label = Named(new QLabel(caption, this), name, QLatin1String(keyword));
    label->setGeometry(left, top, width, 20);
    return label;
}

TsuiImageButton* TMakerPage::AddButton(const char* name, const char* keyword,
                                       const QString& caption, const QRect& geometry,
                                       const QString& hint) {
    auto* button = Named(new TsuiImageButton(this), name, QLatin1String(keyword));
    button->setText(caption);
    button->SetHint(hint);
    button->setGeometry(geometry);
    return button;
}

}  // namespace maker
