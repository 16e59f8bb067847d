#include "script_parser.h"

#include <limits>

namespace qbkscript {
namespace {

using platform::automation::Variant;

bool IsNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

class Scanner {
public:
    Scanner(const QString& line, const Variables& variables, QString* error)
        : text_(line), variables_(variables), error_(error) {}

    void SkipSpace() {
        while (at_ < text_.size() && text_[at_].isSpace()) ++at_;
    }
    // At the end of the line or at a comment.
    bool AtEnd() {
        SkipSpace();
        return at_ >= text_.size() || text_[at_] == u'#';
    }
    bool Take(QChar c) {
        SkipSpace();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    std::optional<QString> Name() {
        SkipSpace();
        if (at_ >= text_.size() || !IsNameStart(text_[at_])) return Fail("expected a name");
        const qsizetype start = at_;
        while (at_ < text_.size() && IsNameChar(text_[at_])) ++at_;
        if (at_ < text_.size() && !text_[at_].isSpace() && text_[at_] != u'=' && text_[at_] != u'#')
            return Fail(QStringLiteral("unexpected '%1' after the name").arg(text_[at_]));
        return text_.mid(start, at_ - start);
    }
    std::optional<Variant> Value() {
        SkipSpace();
        if (at_ >= text_.size()) return Fail("expected a value");
        if (text_[at_] == u'"') return String();
        return Number();
    }

private:
    // Records the first error; the caller answers nothing.
    std::nullopt_t Fail(const QString& message) {
        if (error_->isEmpty()) *error_ = message;
        return std::nullopt;
    }
    std::nullopt_t Fail(const char* message) { return Fail(QString::fromUtf8(message)); }

    std::optional<Variant> String() {
        ++at_;  // the opening quote
        QString value;
        while (at_ < text_.size()) {
            const QChar c = text_[at_++];
            if (c == u'"') {
                if (at_ < text_.size() && !text_[at_].isSpace() && text_[at_] != u'#')
                    return Fail("expected a space after the closing quote");
                return Variant(value);
            }
            if (c == u'\\') {
                if (at_ >= text_.size()) break;
                const QChar escaped = text_[at_++];
                if (escaped == u'n') {
                    value += u'\n';  // a line break, for TypeText
                    continue;
                }
                if (escaped != u'"' && escaped != u'\\' && escaped != u'$')
                    return Fail(QStringLiteral("unknown escape \\%1 (use \\\" \\\\ \\$ or \\n)")
                                    .arg(escaped));
                value += escaped;
            } else if (c == u'$' && at_ < text_.size() && text_[at_] == u'{') {
                const qsizetype close = text_.indexOf(u'}', at_);
                if (close < 0) return Fail("unclosed ${");
                const QString name = text_.mid(at_ + 1, close - at_ - 1);
                if (!variables_.contains(name))
                    return Fail(QStringLiteral("unknown variable ${%1}").arg(name));
                value += variables_.value(name);
                at_ = close + 1;
            } else {
                value += c;
            }
        }
        return Fail("unclosed string");
    }

    std::optional<Variant> Number() {
        const qsizetype start = at_;
        while (at_ < text_.size() && !text_[at_].isSpace() && text_[at_] != u'#') ++at_;
        const QString token = text_.mid(start, at_ - start);
        bool ok = false;
        if (token.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
            const qulonglong value = token.mid(2).toULongLong(&ok, 16);
            if (ok && value <= std::numeric_limits<std::uint32_t>::max())
                return Variant(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
        } else {
            const qlonglong value = token.toLongLong(&ok, 10);
            if (ok && value >= std::numeric_limits<std::int32_t>::min() &&
                value <= std::numeric_limits<std::int32_t>::max())
                return Variant(static_cast<std::int32_t>(value));
        }
        if (ok) return Fail(QStringLiteral("%1 does not fit a long").arg(token));
        return Fail(QStringLiteral("'%1' is neither a number nor a \"string\"").arg(token));
    }

    const QString& text_;
    const Variables& variables_;
    QString* error_;
    qsizetype at_ = 0;
};

}  // namespace

std::optional<ScriptLine> ParseLine(const QString& line, const Variables& variables,
                                    QString* error) {
    error->clear();
    Scanner scanner(line, variables, error);
    if (scanner.AtEnd()) return std::nullopt;
    ScriptLine parsed;
    const auto name = scanner.Name();
    if (!name) return std::nullopt;
    parsed.name = *name;
    if (scanner.Take(u'=')) {
        parsed.form = ScriptLine::Form::Assign;
        auto value = scanner.Value();
        if (!value) return std::nullopt;
        parsed.args.push_back(std::move(*value));
        if (!scanner.AtEnd()) {
            *error = QStringLiteral("one value after '='");
            return std::nullopt;
        }
        return parsed;
    }
    while (!scanner.AtEnd()) {
        auto value = scanner.Value();
        if (!value) return std::nullopt;
        parsed.args.push_back(std::move(*value));
        parsed.form = ScriptLine::Form::Call;
    }
    return parsed;
}

}  // namespace qbkscript
