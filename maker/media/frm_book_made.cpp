/*
 * Lays four action buttons and a progress bar over the plain message box and runs one action per
 * click. The handlers work from info_, the copy of the book's details kept since construction.
 * Exporting and sending each load the container library into a local table of functions first and
 * stop if that fails, while opening and showing do without it. Failures, and the success of an
 * export or a send, are told in a second message box through Say. No handler closes this box, so
 * several actions can follow one another.
 */
#include "frm_book_made.h"

#include "file_names.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "book_actions.h"
#include "book_delivery.h"
#include "book_export.h"
#include "dialogs.h"
#include "lang_text.h"
#include "picture_pdf.h"

namespace maker {
namespace {
// The bytes of a path, as the export library opens it.
std::string Bytes(const QString& path) { return platform::PathBytesFromQString(path).toStdString(); }
}  // namespace
namespace {
constexpr int kWidth = 400, kHeight = 230;
constexpr int kActionWidth = 170, kActionHeight = 24;

// The %S in the translated text gives way to value, so "已导出到 %S" with "/b/a.epub" reads "已导出到
// /b/a.epub". A null value, the default, leaves the text untouched, which suits messages without a
// placeholder.
void Say(const QString& key, const QString& fallback, const QString& value = QString()) {
    QString text = LangText(key, fallback);
    if (!value.isNull()) text.replace(QLatin1String("%S"), value);
    ShowMessageBox(text, false, 0);
}

// Reports a failed load itself, so a caller only has to return on false. On true, api is ready for
// the export or send call that follows.
bool Api(const QString& library, qbkexport::ContainerApi& api) {
    std::string error;
    if (qbkexport::LoadContainerApi(library.toStdString(), api, error)) return true;
    Say(QStringLiteral("BookMade_Fail"), QStringLiteral("操作失败：%S"), QString::fromStdString(error));
    return false;
}
}  // namespace

// The base constructor has already built the memo, OK and Cancel for its smaller size; the body
// resizes and rearranges them. The details are moved into info_, so from here on info_ must be
// read and not the parameter.
TFrm_BookMade::TFrm_BookMade(const QString& message, TBookMadeInfo info, QWidget* parent)
    : TFrm_MessageBox(parent), info_(std::move(info)) {
    // Replaces the base's object name before the look is applied again, because the style sheet
    // selects the dialog by that name.
    setObjectName(QStringLiteral("Frm_BookMade"));
    ApplyMessageBoxLook(*this);
    setFixedSize(kWidth, kHeight);
    // Hides Cancel and puts OK at the small box's position, where it would overlap the second
    // button row. The move further down corrects that, so it has to come after this call.
    SetButtons(0);
    SetMessage(message);
    Memo1->setGeometry(22, 14, kWidth - 44, 64);
    // Places a button in a grid of two columns. Column 1, row 1 gives x = 22 + 186 = 208 and y =
    // 86 + 32 = 118; its right edge, 378, leaves the same 22 pixel margin as on the left.
    const auto action = [this](const char* name, const char* key, const QString& fallback, int column, int row) {
        auto* button = new QPushButton(LangText(QLatin1String(key), fallback), this);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(22 + column * (kActionWidth + 16), 86 + row * (kActionHeight + 8), kActionWidth,
                            kActionHeight);
        return button;
    };
    Btn_OpenInReader = action("Btn_OpenInReader", "BookMade_Btn_Open", QStringLiteral("在阅读器中打开"), 0, 0);
    Btn_ShowInFolder = action("Btn_ShowInFolder", "BookMade_Btn_Folder", QStringLiteral("打开所在文件夹"), 1, 0);
    Btn_ExportBook = action("Btn_ExportBook", "BookMade_Btn_Export", QStringLiteral("导出…"), 0, 1);
    Btn_SendToDevice = action("Btn_SendToDevice", "BookMade_Btn_Send", QStringLiteral("发送到阅读器设备"), 1, 1);
    ProgressBar_Send = new QProgressBar(this);
    ProgressBar_Send->setObjectName(QStringLiteral("ProgressBar_Send"));
    ProgressBar_Send->setGeometry(22, 158, kWidth - 44, 14);
    ProgressBar_Send->setTextVisible(false);
    ProgressBar_Send->hide();
    // With a 62 × 22 button this gives (316, 196), the lower right corner below the progress bar.
    Btn_OK->move(kWidth - 22 - Btn_OK->width(), kHeight - 12 - Btn_OK->height());
    // A material type without export formats leaves the button visible but disabled.
    Btn_ExportBook->setEnabled(!qbkexport::FormatsFor(info_.MaterialType).empty());
    connect(Btn_OpenInReader, &QPushButton::clicked, this, &TFrm_BookMade::OpenInReaderClick);
    connect(Btn_ShowInFolder, &QPushButton::clicked, this, &TFrm_BookMade::ShowInFolderClick);
    connect(Btn_ExportBook, &QPushButton::clicked, this, &TFrm_BookMade::ExportBookClick);
    connect(Btn_SendToDevice, &QPushButton::clicked, this, &TFrm_BookMade::SendToDeviceClick);
}

// An empty result from ReaderProgram means there is nothing to start and gets its own message; a
// reader that was found but did not start is named in the failure text.
void TFrm_BookMade::OpenInReaderClick() {
    const QString reader = qbkexport::ReaderProgram(info_.ReaderPath, info_.AppDir);
    if (reader.isEmpty()) {
        Say(QStringLiteral("BookMade_NoReader"), QStringLiteral("找不到阅读器程序"));
        return;
    }
    if (!qbkexport::OpenInReader(reader, info_.BookPath))
        Say(QStringLiteral("BookMade_Fail"), QStringLiteral("操作失败：%S"), reader);
}

void TFrm_BookMade::ShowInFolderClick() {
    // A caller's OpenUrl replaces the desktop's file manager entirely. It returns nothing, so no
    // failure can be reported on this path.
    if (info_.OpenUrl) {
        info_.OpenUrl(PlayableUrl(FolderPartOf(AbsolutePathOf(info_.BookPath))).toString());
        return;
    }
    if (!qbkexport::ShowInFolder(info_.BookPath))
        Say(QStringLiteral("BookMade_Fail"), QStringLiteral("操作失败：%S"), DisplayPath(FolderPartOf(AbsolutePathOf(info_.BookPath))));
}

// The order of formats matters: its first entry supplies the extension of the suggested name and
// is the fallback when the chosen name does not settle the format.
void TFrm_BookMade::ExportBookClick() {
    const auto formats = qbkexport::FormatsFor(info_.MaterialType);
    if (formats.empty()) return;
    // Where the author exported last, else beside the book.
    const QString start = StartFolderFor(FileKind::Export, FolderPartOf(AbsolutePathOf(info_.BookPath)));
    QString target = SaveFileDialog(this, qbkexport::ExportFilter(info_.MaterialType, true),
                                    start + u'/' + DisplayPath(CompleteBaseNameOf(info_.BookPath)) +
                                        QString::fromLatin1(qbkexport::FormatExtension(formats.front())),
                                    FileKind::Export);
    if (target.isEmpty()) return;
    // The format follows from the name the author chose, not from the filter picked in the dialog.
    // The test for an empty result must come first, since *format is read right after it.
    auto format = qbkexport::FormatOfPath(Bytes(target));
    if (!format || std::find(formats.begin(), formats.end(), *format) == formats.end()) {
        format = formats.front();
        // The extension is added after the whole name and replaces nothing: if the first format's
        // extension is ".epub", "a.xyz" becomes "a.xyz.epub".
        target += QString::fromLatin1(qbkexport::FormatExtension(*format));
    }
    qbkexport::ContainerApi api;
    if (!Api(info_.LibraryPath, api)) return;
    qbkexport::ExportRequest request;
    request.book = Bytes(info_.BookPath);
    request.output = Bytes(target);
    request.format = *format;
    request.replace = true;  // the save dialog asked before a file was named again
    request.categoryFolder = Bytes(info_.AppDir);
    request.pdfWriter = qbkexport::WritePicturePdf;
    const qbkexport::ExportResult result = qbkexport::ExportBook(api, request);
    if (!result.ok) {
        Say(QStringLiteral("BookMade_ExportFail"), QStringLiteral("导出失败：%S"), QString::fromStdString(result.error));
        return;
    }
    QString said = DisplayPath(target);
    // Notes from a successful export go on lines of their own under the path; the whole block then
    // takes the place of %S.
    for (const std::string& note : result.notes) said += QStringLiteral("\n") + QString::fromStdString(note);
    Say(QStringLiteral("BookMade_ExportOk"), QStringLiteral("已导出到 %S"), said);
}

// The library is loaded before the bar is shown, so a failed load never leaves an empty bar
// behind.
void TFrm_BookMade::SendToDeviceClick() {
    qbkexport::ContainerApi api;
    if (!Api(info_.LibraryPath, api)) return;
    ProgressBar_Send->setValue(0);
    ProgressBar_Send->show();
    std::string error;
    const auto outcome = qbkexport::SendToDevice(api, Bytes(info_.BookPath), [this](int done, int total) {
        // The total arrives with each report, so the range is set every time. With a total of 0
        // the range is 0 to 0, which Qt draws as a busy bar.
        ProgressBar_Send->setRange(0, total);
        ProgressBar_Send->setValue(done);
        // Paints at once; a mere update would wait for the event loop, which this handler holds up
        // until it returns.
        ProgressBar_Send->repaint();
    }, error);
    ProgressBar_Send->hide();
    switch (outcome) {
        case qbkexport::DeliveryOutcome::Sent:
            Say(QStringLiteral("BookMade_SendOk"), QStringLiteral("已发送到阅读器设备"));
            break;
        case qbkexport::DeliveryOutcome::NoDevice:
            Say(QStringLiteral("BookMade_NoDevice"), QStringLiteral("没有连接阅读器设备"));
            break;
        case qbkexport::DeliveryOutcome::Failed:
            Say(QStringLiteral("BookMade_SendFail"), QStringLiteral("发送到阅读器设备失败：%S"), QString::fromStdString(error));
            break;
    }
}

}  // namespace maker
