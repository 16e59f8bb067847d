// TFrm_Base: the skinned base form. Its FormCreate gives every label, check box, radio group,
// picture button and picture of the form its language text and skin pictures.
#pragma once

#include <QDialog>

namespace maker {

// Applies texts and skin pictures to every component of form, in creation order:
// - a label, check box or group box: LangText(its help keyword, its caption) when not empty;
// - a TsuiImageButton: a non-blank hint becomes LangText(keyword, hint); the hand cursor; its
//   pictures from ButtonSkinDir() + keyword + "_off.bmp" / "_on.bmp" / "_down.bmp" (only
//   "_off.bmp" for a step button, whose tag is negative), each only when its file exists;
// - a TImage: BackSkinDir() + keyword (the keyword carries the extension) when it exists.
// Other components are left alone; a missing file keeps the built-in picture.
void ApplyFormSkin(QWidget* form);

// Loads one picture of a button from ButtonSkinDir() + keyword + suffix ("_on.bmp", ...),
// only when the file exists; true when it was loaded. The step buttons switch pictures so.
class TsuiImageButton;
bool LoadButtonPicture(TsuiImageButton* button, const QString& suffix);

// The base of the maker's skinned windows. A derived form builds its widgets, then calls
// FormCreate(), which skins them.
class TFrm_Base : public QDialog {
    Q_OBJECT

public:
    explicit TFrm_Base(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

protected:
    virtual void FormCreate();
};

}  // namespace maker
