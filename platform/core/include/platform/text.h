// UTF-8 / UTF-16 conversion and paths given as UTF-16 strings.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Ill-formed sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
// Strict conversion: stops at the first ill-formed or truncated sequence and returns what
// came before it (no replacement characters).
std::u16string Utf8ToUtf16UntilIllFormed(std::string_view utf8);
// The UTF-16 of bytes that are well-formed UTF-8 (see IsValidUtf8); nothing otherwise.
std::optional<std::u16string> Utf8ToUtf16IfValid(std::string_view utf8);
// Decodes the well-formed UTF-8 at the start of utf8 into out + written (room for one unit a
// byte), adding to written; returns where it stopped: utf8.size(), or the first sequence that
// is ill-formed or cut by the end of utf8 (a reader going through a file in parts carries such
// a cut sequence over to the next part).
std::size_t Utf8ToUtf16Prefix(std::string_view utf8, char16_t* out, std::size_t& written);
// The index of the first U+0000 in text, four units at a time; npos when there is none.
std::size_t FindNul(std::u16string_view text);

// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// Length of a NUL-terminated UTF-16 string; 0 for null.
std::size_t Utf16Length(const char16_t* text);

// --- Paths as UTF-16 text, byte for byte ---
//
// Linux file names are bytes, and many are not UTF-8 (GBK names from Windows archives). A path
// crosses a UTF-16 interface (the library's exports, the editor's automation strings, QString)
// in the surrogate-escape form: well-formed UTF-8 is decoded as usual, and every byte of an
// ill-formed sequence becomes the lone surrogate U+DC00 + byte (U+DC80..U+DCFF), which no
// well-formed UTF-8 ever yields. Turning the text back gives the same bytes again. Use these two
// (or the QString pair of platform/qstring_path.h) for every path that reaches the file system;
// show a path to the author with PathDisplayText.

// The path's bytes as UTF-16 text, undecodable bytes escaped as U+DC80..U+DCFF.
std::u16string PathBytesToUtf16(std::string_view bytes);
// The bytes of a path given as UTF-16 text: escaped bytes come back as they were; other lone
// surrogates (no file name holds them) become U+FFFD.
std::string Utf16ToPathBytes(std::u16string_view text);

// A file-system path from a NUL-terminated UTF-16 string (null gives an empty path).
std::filesystem::path PathFromUtf16(const char16_t* path);
std::filesystem::path PathFromUtf16(std::u16string_view path);
// The path as UTF-16 text that PathFromUtf16 turns back into the same bytes.
std::u16string PathToUtf16(const std::filesystem::path& path);

// A path for the author to read (messages, lists): valid UTF-8 as it is, other names in the
// legacy code page of the system language where they decode (GBK, Big5), else with U+FFFD for
// the bytes that do not. For display only: never open a file by this text.
std::u16string PathDisplayText(std::string_view bytes);
inline std::u16string PathDisplayText(const std::filesystem::path& path) {
    return PathDisplayText(std::string_view(path.native()));
}

}  // namespace platform
