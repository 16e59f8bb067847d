/*
 * Builds a fixed-size, frameless progress window with a background picture, a hint, a gauge and a
 * file-name line, and can centre it over another window. It does not advance the gauge itself; the
 * controls are public for the importing code to set.
 */
#include "frm_prompt.h"

#include <QLabel>
#include <QProgressBar>

#include "widgets.h"

namespace maker {

TFrm_Prompt::TFrm_Prompt(QWidget* parent)
    : TFrm_Base(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Frm_Prompt"));
    setFixedSize(279, 102);
    setStyleSheet(QStringLiteral("QDialog#Frm_Prompt { background: #f4f8fc; border: 1px solid #7a96b4; }"
                                 "QLabel { background: transparent; }"));
    // Created before the other controls, so it lies beneath them.
    Image_Back = Named(new TImage(this), "Image_Back", QStringLiteral("Prompt_Back.jpg"));
    Image_Back->setGeometry(rect());
    Lab_ImportPicHint = Named(new QLabel(QStringLiteral("正在导入文件 . . ."), this),
                              "Lab_ImportPicHint", QStringLiteral("UntPrompt_Lab_ImportPicHint"));
    Lab_ImportPicHint->setGeometry(6, 10, 268, 20);
    Gauge1 = NewGauge(this, "Gauge1", QRect(5, 38, 268, 17));
    Lab_FileName = Named(new QLabel(QStringLiteral("文件名："), this), "Lab_FileName",
                         QStringLiteral("UntPrompt_Lab_FileName"));
    Lab_FileName->setGeometry(6, 66, 70, 20);  // "檔案名稱：" in full-width characters
    Lbl_filename = Named(new QLabel(this), "Lbl_filename");
    Lbl_filename->setGeometry(78, 66, 196, 20);
    FormCreate();
}

void TFrm_Prompt::CentreOn(const QWidget* owner) {
    if (owner == nullptr) return;
    const QRect frame = owner->frameGeometry();
    // Half of 279 × 102 is 139 and 51 in whole numbers, so a frame centred at (500, 400) puts the
    // corner at (361, 349).
    move(frame.center() - QPoint(width() / 2, height() / 2));
}

}  // namespace maker
