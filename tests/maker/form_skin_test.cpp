// ApplyFormSkin on a small form with fixture pictures and a fixture language file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>

#include "frm_base.h"
#include "lang_text.h"
#include "maker_app_fixtures.h"
#include "platform/language.h"
#include "widgets.h"

namespace {

using maker::TImage;
using maker::TsuiImageButton;
using maker_test::FolderOf;
using maker_test::WriteFile;
using maker_test::WritePicture;
using Picture = TsuiImageButton::Picture;

// Sets up a form with one widget for each case of the skinning. The third argument of Named is the
// keyword that leads to a language file entry or to picture files. The tests call ApplyFormSkin
// themselves, so they can change the folder first.
class FormSkin : public testing::Test {
protected:
    void SetUp() override {
        app_ = FolderOf(dir_);
        // Main_Lab_Author has an empty text on purpose, and there is no entry for Step_Edit or
        // Window_close.
        WriteFile(app_ + "QBK_En.RES",
                  "Main_Lab_BookName=Name:\nMain_Lab_Author=\nSystemSet_CKAUTOSTART=Start with the system\n"
                  "Main_SetDisMode_Caption=Layout\nPlay=Play it\n");
        const QString buttons = app_ + "Img_Button_En/";
        // Each picture has a width of its own, so a test can tell from the width which file was
        // loaded.
        WritePicture(buttons + "Play_off.bmp", 11, 7);
        WritePicture(buttons + "Play_on.bmp", 12, 7);
        WritePicture(buttons + "Play_down.bmp", 13, 7);
        WritePicture(buttons + "Step_Edit_off.bmp", 21, 7);
        WritePicture(buttons + "Step_Edit_on.bmp", 22, 7);
        WritePicture(app_ + "Img_Back_En/MainBack.jpg", 31, 7);
        // The language is set before any test removes the language file, so what a test sees
        // depends on the files present when it calls ApplyFormSkin.
        maker::SetUiLanguage(app_, platform::kLangEnglishUs);

        label_ = maker::Named(new QLabel("书名:", &form_), "Lab", "Main_Lab_BookName");
        emptied_ = maker::Named(new QLabel("作者:", &form_), "Lab2", "Main_Lab_Author");
        check_ = maker::Named(new QCheckBox("开机", &form_), "CK", "SystemSet_CKAUTOSTART");
        group_ = maker::Named(new QGroupBox("排列方式", &form_), "rg", "Main_SetDisMode_Caption");
        play_ = maker::Named(new TsuiImageButton(&form_), "Btn_Play", " Play ");
        play_->SetHint("播放");
        step_ = maker::Named(new TsuiImageButton(&form_), "Btn_Step", "Step_Edit");
        // The tag -3 marks a step button, which starts with its normal picture alone.
        maker::SetTag(step_, -3);
        // No picture files exist for this keyword, nor for VideoLabel below, so both widgets must
        // stay without a picture.
        unskinned_ = maker::Named(new TsuiImageButton(&form_), "Btn_None", "Window_close");
        back_ = maker::Named(new TImage(&form_), "Image_Back", "MainBack.jpg");
        missing_ = maker::Named(new TImage(&form_), "Image_Missing", "VideoLabel");
    }

    testing_support::ScratchDir dir_;
    QString app_;
    QWidget form_;
    // The widgets are children of form_, which deletes them.
    QLabel* label_;
    QLabel* emptied_;
    QCheckBox* check_;
    QGroupBox* group_;
    TsuiImageButton* play_;
    TsuiImageButton* step_;
    TsuiImageButton* unskinned_;
    TImage* back_;
    TImage* missing_;
};

TEST_F(FormSkin, TextsComeFromTheLanguageFileAndAnEmptyTextKeepsTheCaption) {
    maker::ApplyFormSkin(&form_);
    EXPECT_EQ(label_->text(), "Name:");
    // An entry with an empty text counts as no translation, so the caption set in SetUp stays.
    EXPECT_EQ(emptied_->text(), QStringLiteral("作者:"));
    EXPECT_EQ(check_->text(), "Start with the system");
    EXPECT_EQ(group_->title(), "Layout");
    // The button's keyword " Play " also finds the hint text, and it does so without its spaces.
    EXPECT_EQ(play_->Hint(), "Play it");
    EXPECT_EQ(play_->toolTip(), "Play it");
    EXPECT_EQ(play_->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(FormSkin, ButtonsTakeTheirThreePicturesAndStepButtonsOnlyTheNormalOne) {
    maker::ApplyFormSkin(&form_);
    // The keyword is trimmed before it names the files.
    EXPECT_EQ(play_->PictureOf(Picture::Normal).width(), 11);
    EXPECT_EQ(play_->PictureOf(Picture::Over).width(), 12);
    EXPECT_EQ(play_->PictureOf(Picture::Pressed).width(), 13);
    EXPECT_EQ(step_->PictureOf(Picture::Normal).width(), 21);
    // Step_Edit_on.bmp does exist, so the empty picture comes from the tag and not from a missing
    // file.
    EXPECT_TRUE(step_->PictureOf(Picture::Over).isNull());
    EXPECT_TRUE(unskinned_->PictureOf(Picture::Normal).isNull());
    EXPECT_TRUE(unskinned_->toolTip().isEmpty());  // a button without a hint gets none
    EXPECT_EQ(back_->Picture().width(), 31);
    EXPECT_TRUE(missing_->Picture().isNull());
}

TEST_F(FormSkin, StepButtonChangesPictureOnlyWhenTheFileExists) {
    maker::ApplyFormSkin(&form_);
    EXPECT_TRUE(maker::LoadButtonPicture(step_, "_on.bmp"));
    // The new file replaces the normal picture: its width goes from 21 to 22.
    EXPECT_EQ(step_->PictureOf(Picture::Normal).width(), 22);
    QFile::remove(app_ + "Img_Button_En/Step_Edit_off.bmp");
    EXPECT_FALSE(maker::LoadButtonPicture(step_, "_off.bmp"));
    // A failed load must leave the picture shown before it in place.
    EXPECT_EQ(step_->PictureOf(Picture::Normal).width(), 22);
}

TEST_F(FormSkin, WithoutLanguageFileTheFormsTextsStayAndPicturesStillLoad) {
    // Pictures and texts are loaded independently, so losing this file must not stop the pictures.
    QFile::remove(app_ + "QBK_En.RES");
    maker::ApplyFormSkin(&form_);
    EXPECT_EQ(label_->text(), QStringLiteral("书名:"));
    EXPECT_EQ(play_->Hint(), QStringLiteral("播放"));
    EXPECT_EQ(play_->PictureOf(Picture::Normal).width(), 11);
}

}  // namespace

// A picture that keeps its shape (the make page's cover preview) is drawn whole and centred: a
// landscape movie frame in a portrait place leaves the place's top and bottom free.
TEST(Image, KeepAspectDrawsThePictureWholeAndCentred) {
    TImage image;
    // Without this the image could take the picture's size and the 30 by 60 place would be lost.
    image.SetAutoSize(false);
    image.resize(30, 60);
    QPixmap landscape(40, 20);
    landscape.fill(Qt::red);
    image.SetPicture(landscape);
    // Each call grabs the widget anew, so the result follows the current setting.
    const auto red = [&image](int x, int y) { return image.grab().toImage().pixelColor(x, y) == QColor(Qt::red); };
    EXPECT_TRUE(red(15, 2)) << "filled when the shape is not kept";
    // The 40 by 20 picture now shrinks to 30 by 15 and covers about y 22 to 37 of 60, so y 30 is
    // red up to the side edges while y 2 and y 57 stay free.
    image.SetKeepAspect(true);
    EXPECT_FALSE(red(15, 2));
    EXPECT_TRUE(red(15, 30));
    EXPECT_TRUE(red(1, 30));
    EXPECT_FALSE(red(15, 57));
}
