/*
 * Puts language texts and skin pictures on the widgets of a finished form. A widget's help keyword
 * is the key to both: it looks up the text and forms the picture's file name. The walk covers the
 * children the form has at that moment, so widgets made later stay unskinned until it runs again.
 * Step buttons change their picture afterwards through LoadButtonPicture.
 */
#include "frm_base.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>

#include "lang_text.h"
#include "widgets.h"

namespace maker {
namespace {

void SkinImageButton(TsuiImageButton* button) {
    const QString keyword = HelpKeyword(button).trimmed();
    if (!button->Hint().trimmed().isEmpty())
        button->SetHint(LangText(HelpKeyword(button), button->Hint()));
    else if (!keyword.isEmpty())
        button->SetHint(LangText(keyword, QString()));  // an icon explains itself in a tool tip
    button->setCursor(Qt::PointingHandCursor);
    const QString base = ButtonSkinDir() + keyword;
    const auto load = [&](TsuiImageButton::Picture which, const char* suffix) {
        const QString path = base + QLatin1String(suffix);
        if (QFileInfo(path).isFile()) button->LoadPicture(which, path);
    };
    load(TsuiImageButton::Picture::Normal, "_off.bmp");
    if (TagOf(button) < 0) return;  // step buttons change pictures as their steps change
    load(TsuiImageButton::Picture::Over, "_on.bmp");
    load(TsuiImageButton::Picture::Pressed, "_down.bmp");
}

}  // namespace

bool LoadButtonPicture(TsuiImageButton* button, const QString& suffix) {
    const QString path = ButtonSkinDir() + HelpKeyword(button).trimmed() + suffix;
    // The file test comes first, so a missing file leaves the current picture in place and gives
    // false.
    return QFileInfo(path).isFile() && button->LoadPicture(TsuiImageButton::Picture::Normal, path);
}

void ApplyFormSkin(QWidget* form) {
    const auto text = [](const QObject* component, const QString& caption) {
        const QString t = LangText(HelpKeyword(component), caption);
        return t.isEmpty() ? caption : t;
    };
    // findChildren searches all depths, so widgets inside pages and panels are reached too. Radio
    // buttons match none of the tests below; their owner sets their texts.
    for (QWidget* component : form->findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(component))
            label->setText(text(label, label->text()));
        if (auto* check = qobject_cast<QCheckBox*>(component))
            check->setText(text(check, check->text()));
        if (auto* group = qobject_cast<QGroupBox*>(component))
            group->setTitle(text(group, group->title()));
        if (auto* button = qobject_cast<TsuiImageButton*>(component)) SkinImageButton(button);
        if (auto* image = qobject_cast<TImage*>(component)) {
            const QString path = BackSkinDir() + HelpKeyword(image).trimmed();
            // Without a keyword the path would be the skin folder itself.
            if (!HelpKeyword(image).trimmed().isEmpty() && QFileInfo(path).isFile())
                image->LoadPictureWhenShown(path);
        }
    }
}

TFrm_Base::TFrm_Base(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void TFrm_Base::FormCreate() { ApplyFormSkin(this); }

}  // namespace maker
