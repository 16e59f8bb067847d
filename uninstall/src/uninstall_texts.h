// The uninstaller's texts: the dialog's own, and the ones chosen by the system language.
#pragma once

#include <cstdint>
#include <string_view>

namespace uninstall {

// The texts the dialog is built with; they stay when the install record cannot be read.
inline constexpr std::u16string_view kResourceCaption = u"Uninstall";
inline constexpr std::u16string_view kResourceQuestion = u"Are you sure want to uninstall Tolvo3.0";
inline constexpr std::u16string_view kResourceYes = u"Yes";
inline constexpr std::u16string_view kResourceNo = u"No";
inline constexpr std::u16string_view kResourceOk = u"OK";
inline constexpr std::u16string_view kResourceCancel = u"Cancel";
inline constexpr std::u16string_view kResourceProgress = u"Progress1";
inline constexpr std::u16string_view kResourceHint = u"Hint";
inline constexpr std::u16string_view kResourceFinish = u"Finish";

// Registry failures, whatever the language; the caption says which step failed.
inline constexpr std::u16string_view kRegisterFailed = u"Register operation failed";
inline constexpr std::u16string_view kCaptionRecordFailed = u"Tolvo Setup";
inline constexpr std::u16string_view kCaptionProgramsFailed = u"QBK Maker6.0 Uninstall";
inline constexpr std::u16string_view kCaptionLaterFailed = u"Tolvo Uninstall";

// The hint before each deleted path.
inline constexpr std::u16string_view kDeletePrefix = u"Delete:";

// Texts of one language: 2052 simplified Chinese, 1028 traditional Chinese, any other English.
// Both Chinese languages ask the confirmation in simplified Chinese.
struct UninstallTexts {
    std::u16string_view caption;
    std::u16string_view question;
    std::u16string_view yes;
    std::u16string_view no;
    std::u16string_view makerQuestion;  // a maker is running: may it be closed?
    std::u16string_view makerCaption;
    std::u16string_view finished;  // the hint once everything is removed
    std::u16string_view finish;    // the button that ends the program
    std::u16string_view refused;   // before a program folder the removal will not touch
    std::u16string_view stopped;   // the hint when the removal stopped before removing anything
    std::u16string_view kept;      // before the list of what stayed for the author
};

const UninstallTexts& UninstallTextsFor(std::uint16_t languageId);

}  // namespace uninstall
