// The registry store: one text file a root, rewritten whole under a lock.
//
// File format (UTF-8), one line each:
//   QBK registry 1
//   [Software\Ombrevix\QBK Maker]          a key, by its full path
//   "Name"="text"                           a string value of the key above
//   "Count"=dword:0000002a                  a 32-bit value
// In quoted text, '\' escapes '\', '"', and n / r for line breaks.
#include "platform/registry_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/text.h"

namespace platform {
namespace {

// Keeps a tree of named keys and typed values on disk, and builds it afresh from the file on each
// call, so a change by another process is seen at the next one. A read goes through Load and
// Parse, then FindKey and perhaps FindValue; it takes no lock and relies on Save renaming a
// finished file into place. A change goes through Modify, which locks, loads, hands the tree to a
// lambda and saves when the lambda returns true. Names are compared without regard to ASCII case
// but keep their stored spelling.
constexpr const char* kFileMagic = "QBK registry 1";

// isDword picks which of text and dword counts. SetString and SetDword fill the fields by
// position, so their order matters.
struct Value {
    std::u16string name;
    bool isDword = false;
    std::u16string text;
    std::uint32_t dword = 0;
};

// The name is one path segment, not the full path. Children are held by pointer so that a Key
// keeps its address while subKeys grows; Parse holds such an address from line to line.
struct Key {
    std::u16string name;
    std::vector<Value> values;
    std::vector<std::unique_ptr<Key>> subKeys;
};

// Folds A to Z alone: 'Q' (0x51) becomes 'q' (0x71), while accented capitals stay distinct from
// their small letters.
char16_t FoldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? c + (u'a' - u'A') : c; }

bool SameName(std::u16string_view a, std::u16string_view b) {
    // The sizes must be compared first, because std::equal reads as many characters from b as a
    // has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char16_t x, char16_t y) { return FoldAscii(x) == FoldAscii(y); });
}

std::vector<std::u16string> SplitKeyPath(std::u16string_view path) {
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(u'\\', start);
        if (end == std::u16string_view::npos) end = path.size();
        if (end > start) parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

Key* FindChild(Key& key, std::u16string_view name) {
    for (auto& child : key.subKeys)
        if (SameName(child->name, name)) return child.get();
    return nullptr;
}

// An empty path gives top itself. With create set the result is never null; without it the tree is
// left as it was and a missing segment gives null.
Key* FindKey(Key& top, const std::vector<std::u16string>& parts, bool create) {
    Key* key = &top;
    for (const auto& part : parts) {
        Key* child = FindChild(*key, part);
        if (child == nullptr) {
            if (!create) return nullptr;
            key->subKeys.push_back(std::make_unique<Key>());
            child = key->subKeys.back().get();
            child->name = part;
        }
        key = child;
    }
    return key;
}

// The pointer leads into the vector, so adding or erasing a value may leave it dangling.
Value* FindValue(Key& key, std::u16string_view name) {
    for (auto& value : key.values)
        if (SameName(value.name, name)) return &value;
    return nullptr;
}

std::string Quote(std::u16string_view text) {
    std::string out = "\"";
    // Escaping byte by byte after the conversion is sound, since in UTF-8 the bytes of a
    // multi-byte character are all 0x80 or above and cannot match a quote or backslash. The text
    // a"b is written as "a\"b".
    for (char c : Utf16ToUtf8(text)) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out.push_back(c);
        }
    }
    return out + "\"";
}

// Reads a quoted string starting at line[pos] == '"'; pos ends after the closing quote.
bool Unquote(const std::string& line, std::size_t& pos, std::u16string& out) {
    if (pos >= line.size() || line[pos] != '"') return false;
    std::string raw;
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            ++pos;
            // The bytes are converted together at the end, because one character may span several
            // of them.
            out = Utf8ToUtf16(raw);
            return true;
        }
        // Taking the next character here keeps an escaped quote from ending the string. Apart from
        // n and r, an escaped character stands for itself.
        if (c == '\\' && pos + 1 < line.size()) {
            c = line[++pos];
            if (c == 'n') c = '\n';
            else if (c == 'r') c = '\r';
        }
        raw.push_back(c);
    }
    // No closing quote was found; out is left unchanged.
    return false;
}

// Goes depth first and builds the full path on the way down. A key without values still gets its
// header line, or it would be gone after the next load.
void WriteKey(std::ostream& out, const Key& key, const std::u16string& path) {
    if (!path.empty()) {
        out << '[' << Utf16ToUtf8(path) << "]\n";
        for (const auto& value : key.values) {
            out << Quote(value.name) << '=';
            if (value.isDword) {
                char hex[16];
                std::snprintf(hex, sizeof(hex), "%08x", value.dword);
                out << "dword:" << hex << '\n';
            } else {
                out << Quote(value.text) << '\n';
            }
        }
    }
    for (const auto& child : key.subKeys)
        WriteKey(out, *child, path.empty() ? child->name : path + u'\\' + child->name);
}

void Parse(std::istream& in, Key& top) {
    std::string line;
    Key* current = nullptr;
    while (std::getline(in, line)) {
        if (line.empty() || line == kFileMagic) continue;
        // The line is not empty here, and a lone "[" fails the second test, so the length is at
        // least 2 and the subtraction below cannot wrap.
        if (line.front() == '[' && line.back() == ']') {
            // Missing parents are made as well, and a header that comes twice leads back to the
            // same key.
            current = FindKey(top, SplitKeyPath(Utf8ToUtf16(line.substr(1, line.size() - 2))), true);
            continue;
        }
        if (current == nullptr) continue;
        std::size_t pos = 0;
        Value value;
        // A malformed line is passed over and reading goes on. It is not in the tree, so the next
        // save drops it.
        if (!Unquote(line, pos, value.name) || pos >= line.size() || line[pos] != '=') continue;
        ++pos;
        // pos may equal the line's length after the step above; compare accepts that and finds no
        // match.
        if (line.compare(pos, 6, "dword:") == 0) {
            value.isDword = true;
            value.dword = static_cast<std::uint32_t>(std::strtoul(line.c_str() + pos + 6, nullptr, 16));
        } else if (!Unquote(line, pos, value.text)) {
            continue;
        }
        // When a name is repeated under one key, the later line wins, spelling included.
        if (Value* existing = FindValue(*current, value.name)) *existing = std::move(value);
        else current->values.push_back(std::move(value));
    }
}

const char* RootFileName(RegistryRoot root) {
    // ClassesRoot also lands in HKLM, so it shares the file and the lock with the machine root.
    return root == RegistryRoot::CurrentUser ? "HKCU" : "HKLM";
}

// HKEY_CLASSES_ROOT is the "Software\Classes" key of the machine root.
std::vector<std::u16string> RootedParts(RegistryRoot root, std::u16string_view key) {
    std::vector<std::u16string> parts;
    // For ClassesRoot, the key .abc becomes Software, Classes, .abc: the same key the machine root
    // reaches as Software\Classes\.abc.
    if (root == RegistryRoot::ClassesRoot) parts = {u"Software", u"Classes"};
    for (auto& part : SplitKeyPath(key)) parts.push_back(std::move(part));
    return parts;
}

// A missing file gives an empty tree, so the first write needs no special case and reads simply
// find nothing.
Key Load(const std::filesystem::path& file) {
    Key top;
    std::ifstream in(file, std::ios::binary);
    if (in) Parse(in, top);
    return top;
}

// Holds the exclusive lock of one root for a read-modify-write.
class RootLock {
public:
    explicit RootLock(const std::filesystem::path& lockPath) {
        // The lock sits on a file of its own because Save puts a new file in place of the data
        // file, and a lock on the old one would not hold back a writer that opens the new one.
        fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~RootLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    // A copy would close the same descriptor a second time.
    RootLock(const RootLock&) = delete;
    RootLock& operator=(const RootLock&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

bool Save(const std::filesystem::path& file, const Key& top) {
    std::ostringstream text;
    text << kFileMagic << '\n';
    WriteKey(text, top, u"");
    const std::string bytes = text.str();

    // The temporary file is made beside the target because a rename cannot cross file systems.
    // mkstemp fills in the X's in tempName itself.
    std::string tempName = file.string() + ".XXXXXX";
    const int fd = ::mkstemp(tempName.data());
    if (fd < 0) return false;
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        // A write may take fewer bytes than asked, so done moves on by what was accepted.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the name on an
    // incomplete file.
    ok = ok && ::fsync(fd) == 0;
    // close stands first so that it runs even after an earlier failure.
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(tempName.c_str(), file.c_str()) == 0;
    // On failure the old file stays as it was and the temporary one goes.
    if (!ok) ::unlink(tempName.c_str());
    return ok;
}

// The load must happen under the lock: two writers starting from the same tree would each save
// their own change, and the later save would undo the earlier.
template <typename Change>
bool Modify(const std::filesystem::path& folder, RegistryRoot root, Change&& change) {
    std::error_code error;
    // An error here is not reported at once; without the folder the lock file cannot be opened,
    // and Held ends the call.
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path file = folder / RootFileName(root);
    RootLock lock(file.string() + ".lock");
    if (!lock.Held()) return false;
    Key top = Load(file);
    // A change that returns false leaves the file untouched.
    if (!change(top)) return false;
    return Save(file, top);
}

// Creates the key when needed and sets (or replaces) one value, keeping the name's first spelling.
bool SetValue(const std::filesystem::path& folder, RegistryRoot root, std::u16string_view key,
              Value value) {
    const auto parts = RootedParts(root, key);
    return Modify(folder, root, [&](Key& top) {
        Key* target = FindKey(top, parts, true);
        // The type is replaced along with the data, so a string can become a dword under the same
        // name.
        if (Value* slot = FindValue(*target, value.name)) {
            value.name = slot->name;
            *slot = std::move(value);
        } else {
            target->values.push_back(std::move(value));
        }
        return true;
    });
}

}  // namespace

// An empty variable counts as unset. QBK_REGISTRY_DIR is used as given, while the other two get
// subfolders added: HOME=/home/user gives /home/user/.config/Ombrevix/registry.
std::filesystem::path DefaultRegistryFolder() {
    if (const char* dir = std::getenv("QBK_REGISTRY_DIR"); dir != nullptr && dir[0] != '\0')
        return dir;
    std::filesystem::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] != '\0') {
        config = xdg;
    } else {
        const char* home = std::getenv("HOME");
        config = std::filesystem::path(home != nullptr ? home : "/tmp") / ".config";
    }
    return config / "Ombrevix" / "registry";
}

RegistryStore::RegistryStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

bool RegistryStore::CreateKey(RegistryRoot root, std::u16string_view key) {
    const auto parts = RootedParts(root, key);
    // A key that already exists counts as success.
    return Modify(folder_, root, [&](Key& top) { return FindKey(top, parts, true) != nullptr; });
}

bool RegistryStore::KeyExists(RegistryRoot root, std::u16string_view key) const {
    Key top = Load(folder_ / RootFileName(root));
    return FindKey(top, RootedParts(root, key), false) != nullptr;
}

bool RegistryStore::DeleteKey(RegistryRoot root, std::u16string_view key) {
    auto parts = RootedParts(root, key);
    // An empty path names the root itself, which has no parent to be erased from.
    if (parts.empty()) return false;
    const std::u16string last = parts.back();
    parts.pop_back();
    return Modify(folder_, root, [&](Key& top) {
        Key* parent = FindKey(top, parts, false);
        if (parent == nullptr) return false;
        auto& children = parent->subKeys;
        const auto it = std::find_if(children.begin(), children.end(),
                                     [&](const auto& child) { return SameName(child->name, last); });
        if (it == children.end()) return false;
        // The parent owns the child, so everything below the key goes with it.
        children.erase(it);
        return true;
    });
}

bool RegistryStore::SetString(RegistryRoot root, std::u16string_view key, std::u16string_view name,
                              std::u16string_view value) {
    return SetValue(folder_, root, key, Value{std::u16string(name), false, std::u16string(value)});
}

bool RegistryStore::SetDword(RegistryRoot root, std::u16string_view key, std::u16string_view name,
                             std::uint32_t value) {
    return SetValue(folder_, root, key, Value{std::u16string(name), true, {}, value});
}

std::optional<std::u16string> RegistryStore::GetString(RegistryRoot root, std::u16string_view key,
                                                       std::u16string_view name) const {
    Key top = Load(folder_ / RootFileName(root));
    Key* target = FindKey(top, RootedParts(root, key), false);
    if (target == nullptr) return std::nullopt;
    const Value* value = FindValue(*target, name);
    // A value of the other type reads as absent and is not converted; a stored empty string still
    // comes back as a value.
    if (value == nullptr || value->isDword) return std::nullopt;
    return value->text;
}

std::optional<std::uint32_t> RegistryStore::GetDword(RegistryRoot root, std::u16string_view key,
                                                     std::u16string_view name) const {
    Key top = Load(folder_ / RootFileName(root));
    Key* target = FindKey(top, RootedParts(root, key), false);
    if (target == nullptr) return std::nullopt;
    const Value* value = FindValue(*target, name);
    if (value == nullptr || !value->isDword) return std::nullopt;
    return value->dword;
}

// Removing the last value leaves the key in place. A missing key or value gives false and no save.
bool RegistryStore::DeleteValue(RegistryRoot root, std::u16string_view key,
                                std::u16string_view name) {
    const auto parts = RootedParts(root, key);
    return Modify(folder_, root, [&](Key& top) {
        Key* target = FindKey(top, parts, false);
        if (target == nullptr) return false;
        auto& values = target->values;
        const auto it = std::find_if(values.begin(), values.end(),
                                     [&](const Value& v) { return SameName(v.name, name); });
        if (it == values.end()) return false;
        values.erase(it);
        return true;
    });
}

// Gives direct children only, in stored order. A missing key and one without children both give an
// empty list.
std::vector<std::u16string> RegistryStore::SubKeyNames(RegistryRoot root,
                                                        std::u16string_view key) const {
    Key top = Load(folder_ / RootFileName(root));
    std::vector<std::u16string> names;
    if (Key* target = FindKey(top, RootedParts(root, key), false))
        for (const auto& child : target->subKeys) names.push_back(child->name);
    return names;
}

std::vector<std::u16string> RegistryStore::ValueNames(RegistryRoot root,
                                                       std::u16string_view key) const {
    Key top = Load(folder_ / RootFileName(root));
    std::vector<std::u16string> names;
    if (Key* target = FindKey(top, RootedParts(root, key), false))
        for (const auto& value : target->values) names.push_back(value.name);
    return names;
}

}  // namespace platform
