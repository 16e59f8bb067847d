// TFrm_BookMade: the message box that says a book was made, with what the author can do with it
// next: open it in the reader, show it in its folder, export it (EPUB, CBZ, PDF or the movie)
// and send it to the reading device (with the device's page index first for a text book).
#pragma once

#include <functional>

#include "frm_message_box.h"

class QProgressBar;

namespace maker {

struct TBookMadeInfo {
    QString BookPath;          // the made book
    int MaterialType = 0;      // 2 pictures, 3 text, 4 single file
    QString LibraryPath;       // the container library
    QString ReaderPath;        // the registered reader program, or empty
    QString AppDir;            // the program folder (QBKReader, category files)
    // Opens a folder's address for "Show in folder"; the desktop's file manager when empty.
    std::function<void(const QString& url)> OpenUrl;
};

class TFrm_BookMade : public TFrm_MessageBox {
    Q_OBJECT

public:
    TFrm_BookMade(const QString& message, TBookMadeInfo info, QWidget* parent = nullptr);

    QPushButton* Btn_OpenInReader;
    QPushButton* Btn_ShowInFolder;
    QPushButton* Btn_ExportBook;
    QPushButton* Btn_SendToDevice;
    QProgressBar* ProgressBar_Send;

private:
    void OpenInReaderClick();
    void ShowInFolderClick();
    void ExportBookClick();
    void SendToDeviceClick();

    TBookMadeInfo info_;
};

}  // namespace maker
