// The three language variants of the uninstaller's texts.
#include "uninstall_texts.h"

#include "platform/language.h"

namespace uninstall {
namespace {

// Builds constant text tables and hands the caller a reference to the one that matches a language
// id. Each table fills UninstallTexts by position, so its strings must follow the field order of
// that struct. Every field is a string_view, so two swapped entries would still compile and show
// under the wrong control.
constexpr std::u16string_view kChineseQuestion = u"您确定卸载QBK Maker6.0?";

const UninstallTexts kSimplified{
    u"Tolvo卸载",
    kChineseQuestion,
    u"确定",
    u"取消",
    u"卸载程序检测到以前版本的QBK Maker6.0正在运行，安装程序需要关闭当前运行的QBK "
    u"Maker6.0才能正确安装",
    u"QBK Maker6.0安装程序",
    u"Tolvo 卸载完成!",
    u"完成",
    u"程序文件夹不能删除：",
    u"Tolvo 卸载已停止，未删除任何文件。",
    u"以下内容保留在程序文件夹中，因为其中有您自己的文件（草稿、书籍、设置）：",
};

const UninstallTexts kTraditional{
    u"Tolvo",
    kChineseQuestion,
    u"确定",
    u"取消",
    u"卸载程式檢測到以前版本的QBK Maker6.0正在運行，安裝程式需要關閉當前運行的QBK "
    u"Maker6.0才能正確安裝",
    u"QBK Maker6.0安裝程式",
    u"Tolvo 卸载完成!",
    u"完成",
    u"程式資料夾不能刪除：",
    u"Tolvo 解除安裝已停止，未刪除任何檔案。",
    u"以下內容保留在程式資料夾中，因為其中有您自己的檔案（草稿、書籍、設定）：",
};

// The maker question is two adjacent literals joined into one; the space before the first closing
// quote keeps "current" and "program" apart.
const UninstallTexts kEnglish{
    u"Tolvo Uninstall",
    u"Are you sure want to uninstall QBK Maker6.0?",
    u"Yes",
    u"No",
    u"Uninstall program detect old version QBK Maker6.0 in running. Setup will close current "
    u"program to finish this operation",
    u"QBK Maker6.0 Setup",
    u"Tolvo Uninstall Finished!",
    u"Finish",
    u"The program folder cannot be removed: ",
    u"Tolvo Uninstall stopped. Nothing was removed.",
    u"These stay in the program folder, as they hold your own files (drafts, books, settings):",
};

}  // namespace

// The reference points to a table with static lifetime, so callers may keep it and its views.
const UninstallTexts& UninstallTextsFor(std::uint16_t languageId) {
    switch (languageId) {
        case platform::kLangSimplifiedChinese:
            return kSimplified;
        case platform::kLangTraditionalChinese:
            return kTraditional;
        // The whole id is compared, so another Chinese variant such as 3076 (Hong Kong) also gets
        // English.
        default:
            return kEnglish;
    }
}

}  // namespace uninstall
