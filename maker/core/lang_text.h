// Language resources: the user-interface language, its resource file and skin folders, and
// LangText, the lookup of every visible text by key.
#pragma once

#include <QString>
#include <cstdint>

namespace maker {

// The three user-interface languages the resource files, skins and menu movies come in.
enum class UiLanguage { Traditional, Simplified, English };

// 1028 traditional Chinese, 2052 simplified Chinese, anything else English.
UiLanguage UiLanguageOf(std::int32_t languageId);
// "Big", "GB" or "En": the suffix of the language's files and folders.
QString LanguageSuffix(std::int32_t languageId);
// "QBK_Big.RES", "QBK_GB.RES" or "QBK_En.RES".
QString LanguageFileName(std::int32_t languageId);

// Chooses the language for the rest of the run: LangText reads appDir + the language's
// resource file, and the skin folders are appDir + "Img_Button_<suffix>/" and
// "Img_Back_<suffix>/". appDir ends with '/'.
void SetUiLanguage(const QString& appDir, std::int32_t languageId);
std::int32_t UiLanguageId();
QString LanguageFile();
QString ButtonSkinDir();
QString BackSkinDir();

// The value defined for key in the language file, or def when the file is missing or no line
// defines key. Keys are compared without case (A-Z); when several lines define a key the last
// one wins; the value keeps blanks after "=". Each file is read in its own language's code page
// (936, 950 or windows-1252) whatever the system language; a file starting with a UTF-8 byte
// order mark is read as UTF-8. The file's content is cached while its size and time stay.
QString LangText(const QString& key, const QString& def);

}  // namespace maker
