// The backslash escapes texts are kept with in the XML files of the editor's document and of the
// maker's project description: every UTF-16 unit comes back, also those XML cannot hold.
//   \\ backslash, \r \n \t, \s the soft line break U+FFFF, \uXXXX (four hex digits) any other
//   unit XML cannot hold (control characters, U+FFFE, an unpaired surrogate).
// A pair of surrogates is kept as it is. Header only: platform/core itself does not link Qt.
#pragma once

#include <QString>
#include <QStringView>

namespace platform {

inline QString EscapeXmlText(const QString& text) {
    const auto xmlCharacter = [](char16_t c) {
        return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD);
    };
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out.append(text[i]).append(text[i + 1]);
            ++i;
        } else if (c == u'\\') {
            out.append(QLatin1String("\\\\"));
        } else if (c == u'\r') {
            out.append(QLatin1String("\\r"));
        } else if (c == u'\n') {
            out.append(QLatin1String("\\n"));
        } else if (c == u'\t') {
            out.append(QLatin1String("\\t"));
        } else if (c == 0xFFFF) {
            out.append(QLatin1String("\\s"));
        } else if (!xmlCharacter(c)) {
            out.append(QStringLiteral("\\u%1").arg(static_cast<uint>(c), 4, 16, QChar(u'0')));
        } else {
            out.append(QChar(c));
        }
    }
    return out;
}

// False (out untouched) when text holds an escape that is not one of the above.
inline bool UnescapeXmlText(const QString& text, QString* out) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            result.append(text[i]);
            continue;
        }
        if (++i >= text.size()) return false;
        switch (text[i].unicode()) {
        case u'\\': result.append(u'\\'); break;
        case u'r': result.append(u'\r'); break;
        case u'n': result.append(u'\n'); break;
        case u't': result.append(u'\t'); break;
        case u's': result.append(QChar(0xFFFF)); break;
        case u'u': {
            if (i + 4 >= text.size()) return false;
            bool ok = false;
            const uint unit = QStringView(text).mid(i + 1, 4).toUInt(&ok, 16);
            if (!ok) return false;
            result.append(QChar(static_cast<char16_t>(unit)));
            i += 4;
            break;
        }
        default: return false;
        }
    }
    *out = std::move(result);
    return true;
}

}  // namespace platform
