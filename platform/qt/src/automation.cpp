/*
 * Turns identifiers, result codes, values and member descriptions into text, and converts between
 * the value types a call can carry. ParseGuid and GuidText are a pair: what one writes, the other
 * reads back. The typed readers of a Variant never convert, so a caller that needs another type
 * goes through ChangeType first and reads the outcome. The lookups and Signature work from the
 * member descriptions, which this code only reads.
 */
#include "platform/qt/automation.h"

#include <cstdio>
#include <limits>

namespace platform::automation {

// Accepts just the 38-character braced form, hex digits in either case. *guid is written only
// after every character has passed, so a caller keeps its old value on failure.
bool ParseGuid(QStringView text, Guid* guid) {
    if (text.size() != 38) return false;
    char ascii[39] = {};
    for (int i = 0; i < 38; ++i) {
        const char16_t unit = text[i].unicode();
        // Index 0 is the opening brace, so the 8-4-4-4-12 digit groups put the dashes at 9, 14, 19
        // and 24 and the closing brace at 37.
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        const bool brace = i == 0 || i == 37;
        if (brace) {
            if (unit != (i == 0 ? u'{' : u'}')) return false;
        } else if (dash) {
            if (unit != u'-') return false;
        } else if (!((unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'f') ||
                     (unit >= u'A' && unit <= u'F'))) {
            return false;
        }
        // The checks above leave only ASCII characters, so narrowing to char loses nothing.
        ascii[i] = static_cast<char>(unit);
    }
    *guid = GuidOf(std::string_view(ascii, 38));
    return true;
}

QString GuidText(const Guid& guid) {
    // 38 characters and the terminating null: 2 braces, 4 dashes and 32 digits.
    char text[39];
    std::snprintf(text, sizeof(text), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  guid.data1, guid.data2, guid.data3, guid.data4[0], guid.data4[1], guid.data4[2],
                  guid.data4[3], guid.data4[4], guid.data4[5], guid.data4[6], guid.data4[7]);
    return QString::fromLatin1(text);
}

QString ResultText(HResult result) {
    struct Known {
        HResult code;
        const char* text;
    };
    static constexpr Known kKnown[] = {
        {kSOk, "done"},
        {kSFalse, "false"},
        {kENoInterface, "no such interface"},
        {kEPointer, "invalid pointer"},
        {kEFail, "failed"},
        {kEUnexpected, "unexpected failure (the control window is gone)"},
        {kEOutOfMemory, "out of memory"},
        {kEInvalidArg, "invalid argument"},
        {kDispEMemberNotFound, "member not found"},
        {kDispETypeMismatch, "type mismatch"},
        {kDispEUnknownName, "unknown name"},
        {kDispEException, "the member failed"},
        {kDispEOverflow, "value out of range"},
        {kDispEBadParamCount, "wrong number of arguments"},
        {kClassENotAvailable, "the module does not offer this class"},
        {kRegdbEClassNotReg, "class not registered"},
        {kCoEClassString, "neither a class identifier nor a registered ProgID"},
        {kCoEDllNotFound, "the registered module cannot be loaded"},
        {kCoEErrorInDll, "the registered module has no DllGetClassObject"},
        {kSelfRegETypeLib, "the type library cannot be registered"},
        {kSelfRegEClass, "a class cannot be registered"},
    };
    // The unsigned cast prints a negative code as its 32-bit pattern, so -1 reads 0xffffffff;
    // shorter numbers are padded to eight digits.
    QString text =
        QStringLiteral("0x%1").arg(static_cast<std::uint32_t>(result), 8, 16, QLatin1Char('0'));
    for (const Known& known : kKnown)
        if (known.code == result) return text + u' ' + QLatin1StringView(known.text);
    // A code outside the table is still reported, as its number alone.
    return text;
}

const char* VarTypeName(VarType type) {
    switch (type) {
        case VarType::Empty:
            return "empty";
        case VarType::I2:
            return "short";
        case VarType::I4:
            return "long";
        case VarType::Bstr:
            return "BSTR";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new type is not handled.
    return "?";
}

// Reads without converting: a Variant holding the long 5 answers 0 here, the same as one holding a
// real short 0. Check Type() or use ChangeType where the difference matters.
std::int16_t Variant::I2() const {
    const auto* value = std::get_if<std::int16_t>(&value_);
    return value ? *value : 0;
}

std::int32_t Variant::I4() const {
    const auto* value = std::get_if<std::int32_t>(&value_);
    return value ? *value : 0;
}

QString Variant::Bstr() const {
    const auto* value = std::get_if<QString>(&value_);
    return value ? *value : QString();
}

// Copies a value that already has the wanted type, and otherwise converts only between short and
// long. Text is never parsed as a number, and Empty does not become 0. On failure *out is left
// untouched.
HResult Variant::ChangeType(VarType type, Variant* out) const {
    if (type == Type()) {
        *out = *this;
        return kSOk;
    }
    const bool fromNumber = Type() == VarType::I2 || Type() == VarType::I4;
    if (!fromNumber || (type != VarType::I2 && type != VarType::I4)) return kDispETypeMismatch;
    const std::int32_t value = Type() == VarType::I2 ? I2() : I4();
    if (type == VarType::I4) {
        *out = Variant(value);
        return kSOk;
    }
    // Only a long becoming a short gets this far. 32767 and -32768 fit; 40000 is refused rather
    // than wrapped to a negative number.
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max())
        return kDispEOverflow;
    *out = Variant(static_cast<std::int16_t>(value));
    return kSOk;
}

QString Variant::Display() const {
    switch (Type()) {
        case VarType::Empty:
            return QStringLiteral("(empty)");
        case VarType::I2:
            return QString::number(I2());
        case VarType::I4:
            return QString::number(I4());
        case VarType::Bstr: {
            QString text = Bstr();
            // Backslashes must be doubled before quotes are escaped; in the other order, the
            // backslash put before each quote would be doubled too.
            text.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
            return u'"' + text + u'"';
        }
    }
    return {};
}

// The pointer refers into members, so it holds only while that container is alive and unchanged.
// Null means no member has this id.
const MemberDesc* InterfaceDesc::Find(DispId id) const {
    for (const MemberDesc& member : members)
        if (member.id == id) return &member;
    return nullptr;
}

// Ignores case, so two names that differ only in case would both find the first one listed.
const MemberDesc* InterfaceDesc::Find(QStringView name) const {
    for (const MemberDesc& member : members)
        if (name.compare(QLatin1StringView(member.name), Qt::CaseInsensitive) == 0) return &member;
    return nullptr;
}

QString Signature(const MemberDesc& member) {
    QString text =
        QLatin1StringView(VarTypeName(member.type)) + u' ' + QLatin1StringView(member.name);
    // A property is shown without parentheses, while a method with no parameters still gets an
    // empty pair.
    if (member.kind == MemberKind::Property) return text;
    text += u'(';
    for (std::size_t i = 0; i < member.params.size(); ++i) {
        if (i > 0) text += QStringLiteral(", ");
        text += QLatin1StringView(VarTypeName(member.params[i].type)) + u' ' +
                QLatin1StringView(member.params[i].name);
    }
    return text + u')';
}

}  // namespace platform::automation
