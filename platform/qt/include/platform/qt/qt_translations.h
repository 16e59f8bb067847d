// Qt's own translations (standard buttons, file, folder and colour dialogs) for the system
// language. Header-only, so a small program gets it without linking anything beyond Qt Core.
#pragma once

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>
#include <cstdlib>

#include "platform/language.h"

namespace platform::qt {

// The locale Qt's texts follow: both Chinese languages as the program's own texts choose them
// (so zh_SG reads simplified and zh_HK traditional Chinese), any other language from the locale
// environment (LC_ALL, LC_MESSAGES, LANG; the first one set decides). Read anew at every call.
inline QLocale SystemUiLocale() {
    switch (SystemDefaultLanguageId()) {
        case kLangSimplifiedChinese:
            return QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
        case kLangTraditionalChinese:
            return QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan);
        default:
            break;
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || value[0] == '\0') continue;
        QString name = QString::fromLocal8Bit(value);
        name.truncate(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));  // "de_DE"
        name.truncate(name.indexOf(u'@') < 0 ? name.size() : name.indexOf(u'@'));
        if (name == u"C" || name == u"POSIX") return QLocale::c();
        return QLocale(name);
    }
    return QLocale::system();
}

// Loads Qt's translation catalogue ("qt_<language>.qm" of Qt's translations folder, which
// pulls in the module catalogues) for locale and installs it into the running application.
// Answers the installed translator (owned by the application; remove it with
// QCoreApplication::removeTranslator), or nullptr for English or a language Qt has no
// catalogue for.
inline QTranslator* InstallQtTranslations(const QLocale& locale = SystemUiLocale()) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || locale.language() == QLocale::C || locale.language() == QLocale::English)
        return nullptr;
    auto* translator = new QTranslator(app);
    if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

}  // namespace platform::qt
