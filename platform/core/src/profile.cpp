// Profile (INI) files: parsing into lines, lookups, and writing back line by line.
#include "platform/profile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/codepage.h"
#include "platform/language.h"
#include "platform/text.h"

namespace platform {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view Trim(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Folds ASCII and Latin-1 capitals only: 0xC0 becomes 0xE0, while a Greek or Cyrillic capital
// stays as it is and differs from its small letter.
char16_t FoldCase(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    // Latin-1 capitals (but not the multiplication sign).
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
    return c;
}

bool IsQuotedPair(std::u16string_view text) {
    // The length test keeps a single quote character from pairing with itself.
    return text.size() >= 2 && text.front() == text.back() &&
           (text.front() == u'"' || text.front() == u'\'');
}

bool HasLineBreak(std::u16string_view text) {
    return text.find_first_of(u"\r\n") != std::u16string_view::npos;
}

}  // namespace

bool ProfileNamesEqual(std::u16string_view a, std::u16string_view b) {
    // Folding maps one unit to one unit, so names of different length cannot be equal.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

// Takes an optional sign, then decimal digits, or hexadecimal ones after 0x or $; one foreign
// character refuses the whole text. "-$10" gives -16, and a bare "0x" fails because it is read as
// decimal and stops at the x.
std::optional<std::int32_t> ParseProfileInteger(std::u16string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() > 1 && text[0] == u'$') {
        base = 16;
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char16_t c : text) {
        int digit;
        if (c >= u'0' && c <= u'9') digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
        else return std::nullopt;
        value = value * base + digit;
        // Tested after each digit, so the 64-bit value cannot overflow however long the text is.
        // Decimal numbers from 2147483648 to 4294967295 pass here and are left to the range test
        // at the end.
        if (value > 0xFFFFFFFFLL) return std::nullopt;
    }
    if (base == 16) {
        // Hexadecimal spells the 32-bit pattern: $FFFFFFFF is -1.
        auto bits = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
        // Negating in unsigned arithmetic avoids signed overflow: -$80000000 stays -2147483648.
        return negative ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(bits)) : bits;
    }
    // The sign goes on before the range test, so -2147483648 is accepted while 2147483648 is not.
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// A codePage of 0 stands for the legacy page of the system language. When the path is no regular
// file or cannot be read, the object simply has no lines: reads give their fallbacks and a write
// can still create the file.
ProfileFile::ProfileFile(std::filesystem::path path, int codePage)
    : path_(std::move(path)),
      codePage_(codePage != 0 ? codePage : LegacyCodePageOf(SystemDefaultLanguageId())) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path_, error)) return;
    std::ifstream in(path_, std::ios::binary);
    if (!in) return;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return;
    exists_ = true;
    Parse(bytes);
}

// bom_, utf8_ and crlf_ must be settled before the loop, since MakeLine decodes by utf8_ and takes
// its default line break from crlf_.
void ProfileFile::Parse(const std::string& bytes) {
    std::string_view rest(bytes);
    if (rest.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        bom_ = true;
        rest.remove_prefix(kUtf8Bom.size());
    }
    // Plain ASCII is valid UTF-8 too, so such a file counts as UTF-8 and codePage_ has no effect
    // on what is later written to it.
    utf8_ = IsValidUtf8(rest);
    // The first break alone decides the style of lines added later.
    const std::size_t firstBreak = rest.find('\n');
    if (firstBreak != std::string_view::npos && firstBreak > 0 && rest[firstBreak - 1] == '\r')
        crlf_ = true;
    endsWithBreak_ = rest.empty() || rest.back() == '\n';
    // A line feed never occurs inside a GBK or Big5 character, so lines split on raw bytes.
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        const bool cr = !line.empty() && line.back() == '\r';
        if (cr) line.remove_suffix(1);
        lines_.push_back(MakeLine(std::string(line)));
        lines_.back().cr = cr;  // every line keeps its own line break
    }
}

// Keeps raw byte for byte, so lines nobody changes are saved as they were read. Blank lines,
// comments and lines without a usable key return early with the default kind, and the lookups pass
// over them.
ProfileFile::Line ProfileFile::MakeLine(std::string raw) const {
    Line line;
    line.raw = std::move(raw);
    line.cr = crlf_;
    // Brackets and "=" may be trail bytes of a double-byte character: look at decoded text only.
    const std::u16string decoded =
        utf8_ ? Utf8ToUtf16(line.raw) : DecodeCodePage(line.raw, codePage_).value_or(u"");
    const std::u16string_view text = Trim(decoded);
    if (text.empty() || text.front() == u';') return line;
    if (text.front() == u'[') {
        std::u16string_view name = text.substr(1);
        // Without a closing bracket the rest of the line is the name; with one, text after it is
        // ignored, so "[ Main ] x" names Main.
        name = name.substr(0, name.find(u']'));
        line.kind = LineKind::Section;
        line.name = Trim(name);
        return line;
    }
    // The first "=" splits the line: "a=b=c" is key a with value "b=c".
    const std::size_t equals = text.find(u'=');
    if (equals == std::u16string_view::npos) return line;
    const std::u16string_view key = Trim(text.substr(0, equals));
    if (key.empty()) return line;
    line.kind = LineKind::Key;
    line.name = key;
    line.value = Trim(text.substr(equals + 1));
    return line;
}

// Names come in order of first appearance; a repeated section is listed once, in its first
// spelling.
std::vector<std::u16string> ProfileFile::Sections() const {
    std::vector<std::u16string> names;
    for (const Line& line : lines_) {
        if (line.kind != LineKind::Section) continue;
        bool known = false;
        for (const auto& name : names) known = known || ProfileNamesEqual(name, line.name);
        if (!known) names.push_back(line.name);
    }
    return names;
}

// Sections of the same name are read as one, so their keys are gathered from the whole file. Keys
// above the first header belong to no section and are not found.
std::vector<std::u16string> ProfileFile::Keys(std::u16string_view section) const {
    std::vector<std::u16string> names;
    bool inSection = false;
    for (const Line& line : lines_) {
        if (line.kind == LineKind::Section) inSection = ProfileNamesEqual(line.name, section);
        if (line.kind != LineKind::Key || !inSection) continue;
        bool known = false;
        for (const auto& name : names) known = known || ProfileNamesEqual(name, line.name);
        if (!known) names.push_back(line.name);
    }
    return names;
}

bool ProfileFile::SectionExists(std::u16string_view section) const {
    for (const Line& line : lines_)
        if (line.kind == LineKind::Section && ProfileNamesEqual(line.name, section)) return true;
    return false;
}

bool ProfileFile::ValueExists(std::u16string_view section, std::u16string_view key) const {
    return FindKey(section, key) >= 0;
}

// Gives an index into lines_, or -1. It searches all sections of that name and holds only until
// lines are inserted or replaced.
std::ptrdiff_t ProfileFile::FindKey(std::u16string_view section, std::u16string_view key) const {
    std::ptrdiff_t found = -1;
    bool inSection = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind == LineKind::Section) inSection = ProfileNamesEqual(line.name, section);
        else if (line.kind == LineKind::Key && inSection && ProfileNamesEqual(line.name, key))
            found = static_cast<std::ptrdiff_t>(i);  // the last definition wins
    }
    return found;
}

// The fallback is for a missing key only: a key with nothing after "=" gives an empty text. One
// enclosing pair of quotes is taken off.
std::u16string ProfileFile::ReadString(std::u16string_view section, std::u16string_view key,
                                       std::u16string_view fallback) const {
    const std::ptrdiff_t index = FindKey(section, key);
    if (index < 0) return std::u16string(fallback);
    std::u16string_view value = lines_[static_cast<std::size_t>(index)].value;
    if (IsQuotedPair(value)) value = value.substr(1, value.size() - 2);
    return std::u16string(value);
}

std::int32_t ProfileFile::ReadInteger(std::u16string_view section, std::u16string_view key,
                                      std::int32_t fallback) const {
    const std::ptrdiff_t index = FindKey(section, key);
    if (index < 0) return fallback;
    // Going through ReadString lets a quoted number count as a number; a value that does not parse
    // gives the fallback.
    return ParseProfileInteger(ReadString(section, key)).value_or(fallback);
}

// A nonzero integer is true. Words such as "true" do not parse and give the fallback.
bool ProfileFile::ReadBool(std::u16string_view section, std::u16string_view key,
                           bool fallback) const {
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

std::string ProfileFile::Encode(std::u16string_view text) const {
    if (utf8_) return Utf16ToUtf8(text);
    return EncodeCodePage(text, codePage_).value_or(std::string());
}

bool ProfileFile::CanEncode(std::u16string_view text) const {
    if (utf8_) return true;
    const auto encoded = EncodeCodePage(text, codePage_);
    // EncodeCodePage puts "?" for what the page lacks and still succeeds, so only decoding again
    // shows a loss: a Chinese character in the Western page comes back as "?" and differs from
    // text.
    return encoded && DecodeCodePage(*encoded, codePage_) == text;
}

// Must run while raw still holds code page bytes, so once at most. Name and value are decoded
// already and need no change; bytes the page cannot decode end up as U+FFFD.
void ProfileFile::ConvertToUtf8() {
    for (Line& line : lines_)
        line.raw = Utf16ToUtf8(DecodeCodePage(line.raw, codePage_).value_or(u""));
    utf8_ = true;
}

// Sets one key and saves the whole file at once. Names that would read back differently, such as a
// section with "]" or a key starting with ";", are refused before anything changes, as are line
// breaks, which would split the line.
bool ProfileFile::WriteString(std::u16string_view section, std::u16string_view key,
                              std::u16string_view value) {
    section = Trim(section);
    key = Trim(key);
    if (section.empty() || key.empty() || HasLineBreak(section) || HasLineBreak(key) ||
        HasLineBreak(value) || section.find(u']') != std::u16string_view::npos ||
        key.find(u'=') != std::u16string_view::npos || key.front() == u';' || key.front() == u'[')
        return false;
    // Blanks around a value and enclosing quotes are taken off when read: quote such a value
    // so that it reads back as written.
    std::u16string stored(value);
    // Reading removes one pair of quotes, so a value that is already quoted gets a second pair:
    // "x" is stored as ""x"" and comes back as "x".
    if (Trim(value).size() != value.size() || IsQuotedPair(value)) stored = u'"' + stored + u'"';

    // A conversion to UTF-8 rewrites every line, so undoing a failed save needs the full list.
    const std::vector<Line> before = lines_;
    const bool wasUtf8 = utf8_;
    const bool endedWithBreak = endsWithBreak_;
    std::u16string probe(section);
    probe.append(key).append(stored);
    // Has to come before the new line is built, because Encode follows utf8_. The section is part
    // of the probe since it may be written as a new header.
    if (!CanEncode(probe)) ConvertToUtf8();

    const std::ptrdiff_t existing = FindKey(section, key);
    if (existing >= 0) {
        Line& line = lines_[static_cast<std::size_t>(existing)];
        // MakeLine gives the line the file's default break, so the line's own is put back
        // afterwards.
        const bool cr = line.cr;
        // Keeps the spelling of the key found in the file, but blanks around "=" and before the
        // key are not kept.
        line = MakeLine(Encode(line.name + u"=" + stored));
        line.cr = cr;
    } else {
        // After the last key of the section (or its last header), else a new section at the end.
        std::ptrdiff_t anchor = -1;
        bool inSection = false;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const Line& line = lines_[i];
            if (line.kind == LineKind::Section) {
                // A header becomes the anchor only while no key has been found, so an empty repeat
                // of the section does not draw the new key away from the others. With [A], x=1, a
                // blank line and [B], the anchor for A is x=1 and the new key goes above the blank
                // line.
                inSection = ProfileNamesEqual(line.name, section);
                if (inSection && (anchor < 0 || lines_[static_cast<std::size_t>(anchor)].kind ==
                                                    LineKind::Section))
                    anchor = static_cast<std::ptrdiff_t>(i);
            } else if (line.kind == LineKind::Key && inSection) {
                anchor = static_cast<std::ptrdiff_t>(i);
            }
        }
        Line added = MakeLine(Encode(std::u16string(key) + u"=" + stored));
        if (anchor >= 0) {
            lines_.insert(lines_.begin() + anchor + 1, std::move(added));
            // The new line sits at anchor + 1 and is the last one when anchor + 2 equals the new
            // size: three lines with anchor 2 become four. It then ends with a break even if the
            // old last line had none.
            if (static_cast<std::size_t>(anchor) + 2 == lines_.size()) endsWithBreak_ = true;
        } else {
            lines_.push_back(MakeLine(Encode(u"[" + std::u16string(section) + u"]")));
            lines_.push_back(std::move(added));
            endsWithBreak_ = true;
        }
    }
    if (!Save()) {
        lines_ = before;
        utf8_ = wasUtf8;
        endsWithBreak_ = endedWithBreak;
        return false;
    }
    exists_ = true;
    return true;
}

bool ProfileFile::WriteInteger(std::u16string_view section, std::u16string_view key,
                               std::int32_t value) {
    const std::string digits = std::to_string(value);
    return WriteString(section, key, std::u16string(digits.begin(), digits.end()));
}

bool ProfileFile::WriteBool(std::u16string_view section, std::u16string_view key, bool value) {
    return WriteString(section, key, value ? u"1" : u"0");
}

// Puts the lines together with their own breaks, writes them to a temporary file and renames it
// over the target. Until the rename the old file is untouched, so a failure leaves it whole.
bool ProfileFile::Save() const {
    std::string content;
    if (bom_) content.append(kUtf8Bom);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        content.append(lines_[i].raw);
        if (lines_[i].cr) content.push_back('\r');
        if (i + 1 < lines_.size() || endsWithBreak_) content.push_back('\n');
    }
    // Write through a link to the file it names, and replace the file in one step.
    std::error_code error;
    std::filesystem::path target = path_;
    // Renaming onto a link would replace the link itself. A link whose target does not exist
    // cannot be resolved, and the save fails.
    if (std::filesystem::is_symlink(path_, error)) {
        target = std::filesystem::canonical(path_, error);
        if (error) return false;
    }
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    // The temporary file lies beside the target because rename works only within one file system.
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    struct stat info {};
    // mkstemp creates the file with mode 0600, so the mode of the file being replaced is carried
    // over; 0644 serves a new one.
    const mode_t mode = ::stat(target.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0644;
    bool ok = ::fchmod(fd, mode) == 0;
    std::size_t written = 0;
    while (ok && written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // Counting a write of 0 bytes as failure keeps the loop from running forever.
        ok = n > 0;
        if (ok) written += static_cast<std::size_t>(n);
    }
    // close stands first so that it runs even after a failed write; an error it reports also stops
    // the rename.
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = std::rename(pattern.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(pattern.c_str());
    return ok;
}

}  // namespace platform
