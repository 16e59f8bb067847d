// Profile (INI) files with the Windows rules: sections and keys compared without regard to case,
// file order kept, the last definition of a key wins, and everything else in the file (comments,
// blank lines, other keys, their spelling) left as it was when a value is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A whole number as profile readers take it: blanks around it ignored, an optional sign, decimal
// digits or hexadecimal after "0x" / "$"; nothing else may follow. nullopt when the text is not
// such a number or does not fit 32 bits.
std::optional<std::int32_t> ParseProfileInteger(std::u16string_view text);

// Sections and keys compared the way the profile functions compare them (letter case ignored).
bool ProfileNamesEqual(std::u16string_view a, std::u16string_view b);

// One profile file, read when constructed; every write goes straight to the file.
//
// Bytes are read as UTF-8 when the whole file is valid UTF-8 (an optional byte-order mark is
// kept), else line by line through the code page given at construction (936, 950, 1252), so a
// broken line never hides the lines after it. Written lines use the file's encoding; lines that
// are not rewritten keep their bytes. When a written text cannot be held by the file's code page
// the file is turned into UTF-8 instead of losing characters (readers take valid UTF-8 first).
class ProfileFile {
public:
    // codePage: how a file that is not valid UTF-8 is read; 0 means the legacy code page of the
    // system default language. A missing or unreadable file gives an empty profile.
    explicit ProfileFile(std::filesystem::path path, int codePage = 0);

    const std::filesystem::path& Path() const { return path_; }
    // True when the file existed when read, or has been written since.
    bool Exists() const { return exists_; }

    // Section names in file order, each once (a section defined twice counts at its first place).
    std::vector<std::u16string> Sections() const;
    // Key names of a section in file order, each once; empty for a missing section.
    std::vector<std::u16string> Keys(std::u16string_view section) const;
    bool SectionExists(std::u16string_view section) const;
    bool ValueExists(std::u16string_view section, std::u16string_view key) const;

    // The value with blanks around it removed and one pair of enclosing quotes (" or ') taken off;
    // fallback when the section or key is missing.
    std::u16string ReadString(std::u16string_view section, std::u16string_view key,
                              std::u16string_view fallback = {}) const;
    // fallback also when the value is not a whole number (ParseProfileInteger).
    std::int32_t ReadInteger(std::u16string_view section, std::u16string_view key,
                             std::int32_t fallback) const;
    // A whole number other than 0 is true.
    bool ReadBool(std::u16string_view section, std::u16string_view key, bool fallback) const;

    // Replaces the winning definition of the key, else adds the key at the end of the section,
    // else adds the section at the end of the file; then rewrites the file (through a temporary
    // file beside it, so a failure leaves the old file). False when the file cannot be written
    // or a name or value would break the file's structure (a line break, "=" in a key, "]" in a
    // section name, an empty name).
    bool WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view value);
    bool WriteInteger(std::u16string_view section, std::u16string_view key, std::int32_t value);
    bool WriteBool(std::u16string_view section, std::u16string_view key, bool value);

private:
    enum class LineKind { Other, Section, Key };
    struct Line {
        std::string raw;       // the line's bytes without its line break
        bool cr = false;       // the line ended in CR LF
        LineKind kind = LineKind::Other;
        std::u16string name;   // section or key name, blanks trimmed
        std::u16string value;  // the key's value as stored, blanks trimmed
    };

    void Parse(const std::string& bytes);
    // A line of the given bytes; a new line takes the file's line-break style.
    Line MakeLine(std::string raw) const;
    std::string Encode(std::u16string_view text) const;
    bool CanEncode(std::u16string_view text) const;
    void ConvertToUtf8();
    bool Save() const;
    // Index of the winning definition of the key, or -1.
    std::ptrdiff_t FindKey(std::u16string_view section, std::u16string_view key) const;

    std::filesystem::path path_;
    int codePage_ = 0;
    bool utf8_ = true;
    bool bom_ = false;
    bool exists_ = false;
    bool crlf_ = false;  // new lines end in CR LF (the first line break of the file decides)
    bool endsWithBreak_ = true;
    std::vector<Line> lines_;
};

}  // namespace platform
