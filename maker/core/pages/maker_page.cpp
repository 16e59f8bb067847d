/*
 * Creates the labels, skinned buttons and arrow pairs that pages are built from, passing each
 * through Named with its object name and keyword and placing it at fixed coordinates. The controls
 * are children of the page, or of the parent given for arrows, so Qt deletes them with it.
 */
#include "maker_page.h"

#include <QLabel>

#include "media/qbk_image_list.h"
#include "widgets.h"

namespace maker {

TMakerPage::TMakerPage(TFrmMain& main, const char* name, QWidget* parent)
    : QWidget(parent), main_(main) {
    setObjectName(QString::fromLatin1(name));
}

QLabel* TMakerPage::AddLabel(const char* name, const char* keyword, const QString& caption,
                             int left, int top, int width) {
    auto* label = Named(new QLabel(caption, this), name, QLatin1String(keyword));
    // The height is fixed at 20; a page needing more sets the geometry again on the returned
    // label.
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

void TMakerPage::AddListArrows(TQBKImageList* list, const char* leftName, const char* rightName,
                               int left, int top, QWidget* parent) {
    if (parent == nullptr) parent = this;
    const char* names[] = {leftName, rightName};
    const char* keywords[] = {"Arrow_Left", "Arrow_Right"};
    const char* captions[] = {"<", ">"};
    const char* hints[] = {"上一行", "下一行"};
    // tag indexes all four arrays, so their entries must stay in the same order, left before
    // right.
    for (int tag = 0; tag < 2; ++tag) {
        auto* arrow = Named(new TsuiImageButton(parent), names[tag], QLatin1String(keywords[tag]));
        arrow->setText(QLatin1String(captions[tag]));
        // The hints are not Latin-1 text, unlike the captions and keywords, and need the UTF-8
        // conversion.
        arrow->SetHint(QString::fromUtf8(hints[tag]));
        arrow->setGeometry(left + 26 * tag, top, 24, 24);
        SetTag(arrow, tag);
        // list is the receiver, so it must exist already, and the connection ends with it. Both
        // slots need the same signature for the conditional to compile.
        connect(arrow, &QAbstractButton::clicked, list,
                tag == 0 ? &TQBKImageList::ScrollPrior : &TQBKImageList::ScrollNext);
    }
}

}  // namespace maker
