// enum_usb.cpp -- USB mass-storage disks from sysfs, their mount points from the mounts table.
#include "enum_usb.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/text.h"

namespace {

namespace fs = std::filesystem;

// An empty variable counts as unset, so a blank export gives the fallback, not an empty path or
// model name.
std::string Setting(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : fallback;
}

// The first erase empties a text made only of spaces, and the second then has nothing to remove.
// The unsigned char parameter matters because isspace is undefined for negative char values.
std::string Trim(std::string text) {
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    return text;
}

// A file that is missing or cannot be read gives an empty string, so FindDeviceDisks passes over
// that disk instead of failing.
std::string ReadLine(const fs::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The mounts table escapes space, tab, newline and backslash as \ooo.
std::string Unescape(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // An escape needs three characters after the backslash; a shorter tail is copied as it
        // stands. "My\040Books" becomes "My Books": 040 read in octal is 32, a space, and i skips
        // the three digits.
        if (field[i] == '\\' && i + 3 < field.size() && std::isdigit(static_cast<unsigned char>(field[i + 1]))) {
            out.push_back(static_cast<char>(std::strtol(field.substr(i + 1, 3).c_str(), nullptr, 8)));
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

// The first mount point of the disk or of one of its partitions ("/dev/sdb", "/dev/sdb1").
std::string MountPointOf(const std::string& disk, const fs::path& mountsFile) {
    std::ifstream in(mountsFile);
    std::string device, mountPoint, rest;
    const std::string prefix = "/dev/" + disk;
    while (in >> device >> mountPoint && std::getline(in, rest)) {
        if (device.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string tail = device.substr(prefix.size());
        // The prefix alone also fits other disks: for "sdb", "/dev/sdb1" leaves "1" and is
        // accepted, while "/dev/sdba1" leaves "a1" and is not. The letter p allows names such as
        // "mmcblk0p1".
        const bool partition = !tail.empty() && std::all_of(tail.begin(), tail.end(), [](unsigned char c) {
            return std::isdigit(c) || c == 'p';
        });
        if (tail.empty() || partition) return Unescape(mountPoint);
    }
    return {};
}

struct Disk {
    std::string root;  // code page 936, ending in '/'
    std::string id;
};

// The result is in order of block device name, not main storage before card, so callers must tell
// the two apart by id.
std::vector<Disk> FindDeviceDisks() {
    const fs::path sysfs = Setting("QBK_ENUMUSB_SYSFS", "/sys");
    const fs::path mounts = Setting("QBK_ENUMUSB_MOUNTS", "/proc/self/mounts");
    const std::string vendor = Setting("OMBREVIX_DEVICE_VENDOR", "Tolvo");
    const std::string mainModel = Setting("OMBREVIX_DEVICE_MODEL", "QBKReader Memory");
    const std::string cardModel = Setting("OMBREVIX_DEVICE_CARD_MODEL", "QBKReader SDCard");

    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a missing block folder gives an empty loop and so no disks, not an
    // exception.
    for (const auto& entry : fs::directory_iterator(sysfs / "block", error))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting keeps first and second disk stable between calls.
    std::sort(names.begin(), names.end());

    std::vector<Disk> disks;
    for (const std::string& name : names) {
        const fs::path block = sysfs / "block" / name;
        // A USB disk's sysfs entry resolves to a path through its USB host and port.
        const std::string resolved = fs::weakly_canonical(block, error).string();
        if (resolved.find("/usb") == std::string::npos) continue;
        if (Trim(ReadLine(block / "removable")) != "1") continue;
        if (Trim(ReadLine(block / "device" / "vendor")) != vendor) continue;
        const std::string model = Trim(ReadLine(block / "device" / "model"));
        if (model != mainModel && model != cardModel) continue;
        std::string root = MountPointOf(name, mounts);
        if (root.empty()) continue;
        if (root.back() != '/') root.push_back('/');
        auto encoded = platform::EncodeCodePage(platform::Utf8ToUtf16(root), platform::kCodePageGbk);
        // The length must leave room for the NUL, so 259 bytes is the longest root kept. Fill
        // would cut a longer one into a different path.
        if (!encoded || encoded->size() >= ENUMUSB_PATH_SIZE) continue;
        disks.push_back({*encoded, model});
    }
    return disks;
}

// size must be at least 1, or size - 1 wraps around. A null buffer is skipped, so a caller may
// leave out results it does not need.
void Fill(char* buffer, std::size_t size, const std::string& text) {
    if (buffer == nullptr) return;
    const std::size_t count = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
}

}  // namespace

// The result can exceed 2, though only the first two disks are filled in. Buffers of disks not
// found are left untouched, so check the count before reading them.
extern "C" int EnumUsbDisk(char* firstRoot, char* firstId, char* secondRoot, char* secondId) {
    // No exception may cross the C interface; a failure here counts as no disks found.
    try {
        const std::vector<Disk> disks = FindDeviceDisks();
        if (disks.size() >= 1) {
            Fill(firstRoot, ENUMUSB_PATH_SIZE, disks[0].root);
            Fill(firstId, ENUMUSB_ID_SIZE, disks[0].id);
        }
        if (disks.size() >= 2) {
            Fill(secondRoot, ENUMUSB_PATH_SIZE, disks[1].root);
            Fill(secondId, ENUMUSB_ID_SIZE, disks[1].id);
        }
        return static_cast<int>(disks.size());
    } catch (...) {
        return 0;
    }
}
