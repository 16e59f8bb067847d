/*
 * Picks the font family the attribute controls start with and builds the entries of their size and
 * spacing lists. The choice goes through a list of well-known families for the system's language,
 * then asks a coverage test about the installed families in turn. The two-argument form makes that
 * test from Qt's font database and hands over to the other form, which does the choosing.
 */
#include "font_lists.h"

#include <QFontDatabase>

#include "lang_text.h"

namespace maker {
namespace {

// Case-blind lookup; the installed spelling.
QString Find(const QStringList& installed, const QString& family) {
    // The result keeps the installed spelling, so an exact search in a list filled from the same
    // names finds it: "SimSun" wanted and "simsun" installed gives "simsun".
    for (const QString& name : installed)
        if (name.compare(family, Qt::CaseInsensitive) == 0) return name;
    return {};
}

}  // namespace

QString DefaultFontFamily(std::uint16_t systemLanguageId, const QStringList& installed,
                          const std::function<bool(const QString&)>& covers) {
    const UiLanguage language = UiLanguageOf(systemLanguageId);
    QStringList wanted;
    switch (language) {
    case UiLanguage::Traditional:
        wanted = {QStringLiteral("新細明體"), QStringLiteral("PMingLiU"), QStringLiteral("MingLiU"),
                  QStringLiteral("Noto Serif CJK TC"), QStringLiteral("Noto Sans CJK TC"),
                  QStringLiteral("AR PL UMing TW"), QStringLiteral("WenQuanYi Micro Hei"),
                  QStringLiteral("WenQuanYi Zen Hei")};
        break;
    case UiLanguage::Simplified:
        wanted = {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                  QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                  QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Micro Hei"),
                  QStringLiteral("WenQuanYi Zen Hei")};
        break;
    case UiLanguage::English:
        wanted = {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                  QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans")};
        break;
    }
    // The order of wanted decides, not that of installed: with "Arimo" installed ahead of "Arial",
    // English still gets "Arial".
    for (const QString& family : wanted)
        if (const QString found = Find(installed, family); !found.isEmpty()) return found;
    // covers is asked only when no well-known name matched; the first installed family that passes
    // wins.
    for (const QString& family : installed)
        if (covers(family)) return family;
    return {};
}

QString DefaultFontFamily(std::uint16_t systemLanguageId, const QStringList& installed) {
    QFontDatabase::WritingSystem script = QFontDatabase::Latin;
    switch (UiLanguageOf(systemLanguageId)) {
    case UiLanguage::Traditional: script = QFontDatabase::TraditionalChinese; break;
    case UiLanguage::Simplified: script = QFontDatabase::SimplifiedChinese; break;
    case UiLanguage::English: break;
    }
    return DefaultFontFamily(systemLanguageId, installed, [script](const QString& family) {
        return QFontDatabase::writingSystems(family).contains(script);
    });
}

QStringList FontSizeList() {
    QStringList sizes;
    // 16 stands at index 6, which kDefaultFontSizeIndex relies on; a size added before it would
    // move the default.
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        sizes << QString::number(size);
    return sizes;
}

QStringList SpacingList() {
    QStringList spacing;
    for (int i = 0; i <= 16; ++i) spacing << QString::number(i);
    return spacing;
}

}  // namespace maker
