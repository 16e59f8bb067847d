/*
 * Looks up interface texts by key in a language's resource file and derives that file's name and
 * the skin folders from a language id. SetUiLanguage stores the folder and id in one shared state
 * that the path functions and LangText read, so it has to run before them; until then the folder
 * is empty and the language simplified Chinese. LangText parses the file on first use and answers
 * later calls from a hash.
 */
#include "lang_text.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <string>

#include "platform/codepage.h"
#include "platform/language.h"

namespace maker {
namespace {

struct LanguageState {
    QString appDir;
    std::int32_t languageId = platform::kLangSimplifiedChinese;
    // The parsed file and what it was parsed from.
    QString cachedPath;
    qint64 cachedSize = -1;
    QDateTime cachedTime;
    QHash<QString, QString> texts;
};

LanguageState& State() {
    static LanguageState state;
    return state;
}

// Blanks and control characters at both ends go.
QString TrimControls(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20) ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20) --end;
    return text.mid(begin, end - begin);
}

// Lowers A-Z only, as the keys are compared.
QString LowerAscii(QString text) {
    for (QChar& c : text)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    return text;
}

// Has to agree with LanguageSuffix, since the page must fit the file that the suffix selects.
int CodePageOf(std::int32_t languageId) {
    switch (UiLanguageOf(languageId)) {
    case UiLanguage::Traditional: return platform::kCodePageBig5;
    case UiLanguage::Simplified: return platform::kCodePageGbk;
    case UiLanguage::English: break;
    }
    return platform::kCodePageWestern;
}

QString DecodeLine(std::string_view bytes, bool utf8, int codePage) {
    if (utf8) return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // A byte sequence the page cannot decode ends that line only.
    const auto decoded = platform::DecodeCodePage(bytes, codePage);
    // An empty string has no "=", so Parse passes over the line.
    return decoded ? QString::fromStdU16String(*decoded) : QString();
}

void Parse(const QByteArray& content, int codePage, QHash<QString, QString>* texts) {
    std::string_view rest(content.constData(), static_cast<std::size_t>(content.size()));
    bool utf8 = false;
    if (rest.substr(0, 3) == "\xEF\xBB\xBF") {
        utf8 = true;
        rest.remove_prefix(3);
    }
    while (!rest.empty()) {
        // CR LF is cut at the CR; the LF then yields an empty line, which is skipped for want of
        // "=".
        const std::size_t end = rest.find_first_of("\r\n");
        const std::string_view raw = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        const QString line = TrimControls(DecodeLine(raw, utf8, codePage));
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) continue;
        // The line is already trimmed, so " Title = Open " stores key "title" with value " Open":
        // the blank after "=" stays, trailing ones are gone. Only the first "=" splits, so a value
        // may contain more.
        texts->insert(LowerAscii(TrimControls(line.left(equals))), line.mid(equals + 1));
    }
}

}  // namespace

UiLanguage UiLanguageOf(std::int32_t languageId) {
    if (languageId == platform::kLangTraditionalChinese) return UiLanguage::Traditional;
    if (languageId == platform::kLangSimplifiedChinese) return UiLanguage::Simplified;
    return UiLanguage::English;
}

QString LanguageSuffix(std::int32_t languageId) {
    switch (UiLanguageOf(languageId)) {
    case UiLanguage::Traditional: return QStringLiteral("Big");
    case UiLanguage::Simplified: return QStringLiteral("GB");
    case UiLanguage::English: break;
    }
    return QStringLiteral("En");
}

QString LanguageFileName(std::int32_t languageId) {
    return QStringLiteral("QBK_%1.RES").arg(LanguageSuffix(languageId));
}

void SetUiLanguage(const QString& appDir, std::int32_t languageId) {
    LanguageState& state = State();
    state.appDir = appDir;
    state.languageId = languageId;
    // An empty path never equals the language file's path, so the next LangText parses again; size
    // and time need no reset.
    state.cachedPath.clear();
    state.texts.clear();
}

std::int32_t UiLanguageId() { return State().languageId; }
QString LanguageFile() { return State().appDir + LanguageFileName(State().languageId); }
QString ButtonSkinDir() {
    return State().appDir + QStringLiteral("Img_Button_%1/").arg(LanguageSuffix(State().languageId));
}
QString BackSkinDir() {
    return State().appDir + QStringLiteral("Img_Back_%1/").arg(LanguageSuffix(State().languageId));
}

QString LangText(const QString& key, const QString& def) {
    LanguageState& state = State();
    const QString path = LanguageFile();
    const QFileInfo info(path);
    if (!info.isFile()) return def;
    // Compared on each call, so an edit that changes the file's size or time shows at the next
    // lookup.
    if (path != state.cachedPath || info.size() != state.cachedSize ||
        info.lastModified() != state.cachedTime) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return def;
        state.texts.clear();
        Parse(file.readAll(), CodePageOf(state.languageId), &state.texts);
        state.cachedPath = path;
        state.cachedSize = info.size();
        state.cachedTime = info.lastModified();
    }
    // The key gets the same trimming and lowering as in Parse; without both, it could miss the
    // stored one.
    const auto found = state.texts.constFind(LowerAscii(TrimControls(key)));
    return found == state.texts.constEnd() ? def : *found;
}

}  // namespace maker
