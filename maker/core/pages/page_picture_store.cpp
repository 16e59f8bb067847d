#include "page_picture_store.h"

#include "widgets.h"

namespace maker {

TPagePictureStoreHouse::TPagePictureStoreHouse(TFrmMain& main, QWidget* parent)
    : TMakerPage(main, "PictureStoreHouse", parent) {
    auto* disk = Named(new TImage(this), "Image_LocalDisk", QStringLiteral("LocalDisk.bmp"));
    disk->setGeometry(20, 20, 330, 30);
    AddLabel("Main_Lab_PictureLibrary", "Main_Lab_PictureLibrary", QStringLiteral("图库"), 372, 190);
    QBKImageList_Tag = Named(new QWidget(this), "QBKImageList_Tag");
    QBKImageList_Tag->setGeometry(372, 217, 600, 360);
    QBKImageList_MagLib = Named(new QWidget(this), "QBKImageList_MagLib");
    QBKImageList_MagLib->setGeometry(20, 60, 330, 520);
    Image_PictureLibPreview = Named(new TImage(this), "Image_PictureLibPreview");
    Image_PictureLibPreview->SetAutoSize(false);
    Image_PictureLibPreview->setGeometry(372, 20, 220, 160);
    int left = 610;
    const auto tool = [&](const char* name, const char* keyword, const QString& caption,
                          const QString& hint) {
        TsuiImageButton* button = AddButton(name, keyword, caption, QRect(left, 150, 56, 26), hint);
        left += 60;
        return button;
    };
    Btn_AddPicToLibrary = tool("Btn_AddPicToLibrary", "AddPicToLibrary", QStringLiteral("添加"), {});
    Btn_DeleteFromLib = tool("Btn_DeleteFromLib", "deleteFromLib", {}, QStringLiteral("移除"));
    Btn_MoveToFront = tool("Btn_MoveToFront", "MoveToFront", QStringLiteral("↑"), {});
    Btn_MoveToBack = tool("Btn_MoveToBack", "MoveToBack", QStringLiteral("↓"), {});
    Btn_RotateRight = tool("Btn_RotateRight", "RotateRight", {}, QStringLiteral("右转90度"));
    Btn_RotateLeft = tool("Btn_RotateLeft", "RotateLeft", {}, QStringLiteral("左转90度"));
}

}  // namespace maker
