// Notebook_TxtPage page 7: video import and capture. Three sections, each a button with its
// panel: video recording (not available: no camera is supported), screen capture into the
// capture list, whose pictures are dragged onto the pages, and the import of a video file.
#pragma once

#include <QTimer>

#include "maker_page.h"

class QLineEdit;

namespace maker {

class TQBKImageList;
class TQBKImageItem;

class TTxtPageVideo : public TMakerPage {
    Q_OBJECT

public:
    // Section tags.
    enum SectionTag { kSectionRecord = 1, kSectionScreen = 2, kSectionImport = 3 };
    // Pictures taken by the capture buttons: one, or five in a row.
    static constexpr int kPhotoSeries = 5;
    static constexpr int kPhotoIntervalMs = 5000;

    explicit TTxtPageVideo(TFrmMain& main, QWidget* parent = nullptr);

    // The three section buttons: the section's panel shows under its button, the other two
    // panels hide and the buttons below move under the shown panel.
    void SectionClick(int tag);
    // The buttons of the video recording panel (tags 0..4): recording video is not available.
    void RecordVideoClick(int tag);
    // "PhotoOnePicture" (tag 0) and "PhotofivePicture" (tag 1): one or five pictures of the
    // screen, one on each tick of Timer_photo. Ignored while a series is being taken.
    void PhotoClick(int tag);
    // One tick of Timer_photo: a picture of the screen into Tmp2Dir and the capture list.
    void Timer_photoTimer();
    int PhotosLeft() const { return photosLeft_; }
    // The scratch folder is emptied: the capture list goes with its files, and a series of
    // pictures still running ends.
    void ClearCaptures();
    // The capture list's drop: the picture at the drop point on the editor, 100 × 100.
    // The browse button of the import panel.
    void Btn_ImportVideoFileClick();

    TsuiImageButton* imgBtn_Record;   // "RecordVideo", tag 1
    TsuiImageButton* imgBtn_Screen;   // "PhotoPicture", tag 2
    TsuiImageButton* imgBtn_Import;   // "ImportVideoFile", tag 3
    QWidget* PRecord;
    QLineEdit* Edit_RecordVideo_Time;
    TsuiImageButton* Btn_PreViewVideo;      // tag 2
    TsuiImageButton* Btn_RecodingVideo;     // tag 0
    TsuiImageButton* Btn_PuaseRecordVideo;  // tag 1
    TsuiImageButton* Btn_Video_Import;      // tag 3
    TsuiImageButton* Btn_VideoDelete;       // "PicDelete_Tag", tag 4
    QWidget* PScreen;
    TsuiImageButton* Btn_PhotoOnePicture;   // tag 0
    TsuiImageButton* Btn_PhotofivePicture;  // tag 1
    QWidget* PScreenInner;
    TQBKImageList* QBKImageList_Capture;
    TsuiImageButton* Btn_CaptureLeft;   // "Arrow_Left"
    TsuiImageButton* Btn_CaptureRight;  // "Arrow_Right"
    QWidget* PImport;
    QLineEdit* Edit_ImportVideoFile;
    TsuiImageButton* Btn_ImportVideoFile;  // "SystemSet_Broswer"
    QTimer Timer_Video;  // kept for the recording panel; never started
    QTimer Timer_photo;

signals:
    // A video file was handed to the editor (AddVideo).
    void VideoAdded(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    int photosLeft_ = 0;
};

}  // namespace maker
