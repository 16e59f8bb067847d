/*
 * Keeps the reader's wordings in one constant table, a row for each key with its English,
 * simplified and traditional Chinese forms, and looks them up by key. A lookup asks the platform
 * for the default language id, walks the rows until the key matches and converts that row's UTF-8
 * bytes to a QString. Nothing is cached between calls. Wordings with %1 or %2 are templates that
 * come back unfilled, and the caller completes them with arg().
 */
#include "reader_texts.h"

#include "platform/language.h"

namespace reader {
namespace {

// The strings are UTF-8 literals that live as long as the program, so a row holds bare pointers
// and frees nothing. A placeholder such as %1 has to stand in all three wordings, because the
// caller fills it without knowing which language it got.
struct Entry {
    // Rows are found by this key and not by their position, so the table need not follow the order
    // of the enum.
    Text key;
    const char* english;
    const char* simplified;
    const char* traditional;
};

// clang-format off
constexpr Entry kTexts[] = {
    {Text::WindowTitle, "Tolvo Reader", "Tolvo 阅读器", "Tolvo 閱讀器"},
    {Text::Library, "Library", "书柜", "書櫃"},
    {Text::Open, "Open…", "打开…", "開啟…"},
    {Text::OpenTitle, "Open a book", "打开书籍", "開啟書籍"},
    {Text::OpenFilter, "QBK books (*.qbk *.QBK)", "QBK 书籍 (*.qbk *.QBK)", "QBK 書籍 (*.qbk *.QBK)"},
    {Text::Previous, "Previous page", "上一页", "上一頁"},
    {Text::Next, "Next page", "下一页", "下一頁"},
    {Text::GoToPage, "Go to page", "跳至页", "跳至頁"},
    {Text::Find, "Find text", "查找文字", "尋找文字"},
    {Text::FindNext, "Find next", "查找下一个", "尋找下一個"},
    {Text::FontSize, "Font size", "字号", "字號"},
    {Text::FontSizeLabel, "Font size:", "字号：", "字號："},
    {Text::BookFontSize, "Book (%1)", "书籍 (%1)", "書籍 (%1)"},
    {Text::DevicePages, "Device pages", "设备分页", "裝置分頁"},
    {Text::DevicePagesTip, "Show the pages exactly as the reading device lays them out",
     "按阅读器设备的排版逐页显示", "按閱讀器裝置的排版逐頁顯示"},
    {Text::ZoomIn, "Zoom in", "放大", "放大"},
    {Text::ZoomOut, "Zoom out", "缩小", "縮小"},
    {Text::ZoomFit, "Fit to window", "适合窗口", "適合視窗"},
    {Text::PauseMusic, "Pause music", "暂停音乐", "暫停音樂"},
    {Text::Mute, "Mute", "静音", "靜音"},
    {Text::FullScreen, "Full screen", "全屏", "全螢幕"},
    {Text::KindText, "Text book", "文本书", "文字書"},
    {Text::KindPictures, "Picture book", "图片书", "圖片書"},
    {Text::KindMagazine, "Magazine", "杂志", "雜誌"},
    {Text::KindFlash, "Flash book", "Flash 书", "Flash 書"},
    {Text::KindDamaged, "Damaged book", "损坏的书籍", "損壞的書籍"},
    {Text::FileMissing, "The file %1 does not exist.", "文件 %1 不存在。", "檔案 %1 不存在。"},
    {Text::NameAmbiguous,
     "Several files in this folder have names shown as %1, so the book you chose cannot be told apart. Rename them and choose again.",
     "这个文件夹中有几个文件的名称都显示为 %1，无法分辨选的是哪一本书。请先改名，再重新选择。",
     "這個資料夾中有幾個檔案的名稱都顯示為 %1，無法分辨選的是哪一本書。請先改名，再重新選擇。"},
    {Text::NotABook, "%1 is not a QBK book, or it is damaged.", "%1 不是 QBK 书籍，或已损坏。",
     "%1 不是 QBK 書籍，或已損壞。"},
    {Text::Damaged, "The book %1 is damaged and cannot be shown.", "书籍 %1 已损坏，无法显示。",
     "書籍 %1 已損壞，無法顯示。"},
    {Text::UnknownKind, "%1 is a kind of book this reader cannot show.",
     "本阅读器无法显示 %1 这种书籍。", "本閱讀器無法顯示 %1 這種書籍。"},
    {Text::NoScratch, "No temporary folder could be made for the book.", "无法为书籍建立临时文件夹。",
     "無法為書籍建立暫存資料夾。"},
    {Text::LibraryMissing, "The container library cannot be loaded: %1", "无法加载书籍容器库：%1",
     "無法載入書籍容器庫：%1"},
    {Text::NotFound, "\"%1\" was not found.", "未找到“%1”。", "找不到「%1」。"},
    {Text::PageOf, "Page %1 of %2", "第 %1 页，共 %2 页", "第 %1 頁，共 %2 頁"},
    {Text::CoverPage, "Cover", "封面", "封面"},
    {Text::BackCoverPage, "Back cover", "封底", "封底"},
    {Text::EmptyLibrary, "No books yet. Open one with Open…", "还没有书籍。请用“打开…”打开一本。",
     "還沒有書籍。請用「開啟…」開啟一本。"},
    {Text::NoAuthor, "Unknown author", "未知作者", "未知作者"},
    {Text::ActionOpen, "Open", "打开", "開啟"},
    {Text::ActionShowInFolder, "Show in folder", "打开所在文件夹", "開啟所在資料夾"},
    {Text::ActionExport, "Export…", "导出…", "匯出…"},
    {Text::ActionSend, "Send to the reading device", "发送到阅读器设备", "傳送到閱讀器裝置"},
    {Text::ExportTitle, "Export a book", "导出书籍", "匯出書籍"},
    {Text::Exported, "Exported to %1", "已导出到 %1", "已匯出到 %1"},
    {Text::ExportFailed, "The export failed: %1", "导出失败：%1", "匯出失敗：%1"},
    {Text::Sent, "The book is on the reading device.", "已发送到阅读器设备", "已傳送到閱讀器裝置"},
    {Text::NoDevice, "No reading device is attached.", "没有连接阅读器设备", "沒有連接閱讀器裝置"},
    {Text::SendFailed, "The book could not be sent to the reading device: %1", "发送到阅读器设备失败：%1",
     "傳送到閱讀器裝置失敗：%1"},
};
// clang-format on

}  // namespace

QString Tr(Text text) {
    // Read once before the loop, so a single lookup cannot mix two languages. Widgets keep the
    // text they were given, even if a later call would answer in another language.
    const std::uint16_t language = platform::SystemDefaultLanguageId();
    for (const Entry& entry : kTexts) {
        if (entry.key != text) continue;
        // Only these two exact ids select Chinese; any other id falls through to the English
        // wording.
        if (language == platform::kLangSimplifiedChinese) return QString::fromUtf8(entry.simplified);
        if (language == platform::kLangTraditionalChinese) return QString::fromUtf8(entry.traditional);
        return QString::fromUtf8(entry.english);
    }
    // Reached only if no row has the key: a key added to the enum without a row shows as blank
    // text and raises no error.
    return QString();
}

}  // namespace reader
