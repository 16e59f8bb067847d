// device_delivery.cpp -- finding the reading device's two disks and copying a book onto one.
#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "book_header.h"
#include "ombrevix.h"
#include "book_body.h"
#include "platform/codepage.h"
#include "platform/message_sink.h"
#include "platform/text.h"

namespace ombrevix {
namespace {

constexpr std::size_t kRootSize = 260;
constexpr std::size_t kIdSize = 1024;
constexpr char kEnumLibraryName[] = "libEnumUSB.so";

using EnumUsbDiskFunction = int (*)(char*, char*, char*, char*);

// The 16-character model the device's storage-card disk reports.
std::string CardModel() {
    const char* value = std::getenv("OMBREVIX_DEVICE_CARD_MODEL");
    return value != nullptr && std::strlen(value) == 16 ? value : "QBKReader SDCard";
}

// The enumeration library is loaded from the folder this library was loaded from, never from
// the current folder (any folder a user stands in could otherwise inject code).
std::filesystem::path EnumLibraryPath() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&CardModel), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return std::filesystem::path(info.dli_fname).parent_path() / kEnumLibraryName;
}

// Loads the enumeration library, calls EnumUsbDisk with the four buffers (their first four
// bytes cleared) and releases the library. Nothing when the library or function is missing.
std::optional<int> EnumerateDisks(char* firstRoot, char* firstId, char* secondRoot,
                                  char* secondId) {
    void* library = ::dlopen(EnumLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        platform::ShowMessageBox(u"Cann't Find EnumUSB.Dll", kLibraryCaption, platform::kMbOk);
        return std::nullopt;
    }
    auto enumerate = reinterpret_cast<EnumUsbDiskFunction>(::dlsym(library, "EnumUsbDisk"));
    std::optional<int> count;
    if (enumerate != nullptr) {
        for (char* buffer : {firstRoot, firstId, secondRoot, secondId})
            if (buffer != nullptr) std::memset(buffer, 0, 4);
        count = enumerate(firstRoot, firstId, secondRoot, secondId);
    }
    ::dlclose(library);
    return count;
}

// A name on the device is one plain file name: no folders, no way out of the target folder.
bool IsPlainFileName(std::u16string_view name) {
    return !name.empty() && name != u"." && name != u".." &&
           name.find(u'/') == std::u16string_view::npos && name.find(u'\0') == std::u16string_view::npos;
}

int Deliver(const char16_t* bookText, const char16_t* nameText, int kind) {
    char firstRoot[kRootSize], firstId[kIdSize], secondRoot[kRootSize], secondId[kIdSize];
    std::memset(firstRoot, 0, sizeof(firstRoot));
    std::memset(firstId, 0, sizeof(firstId));
    std::memset(secondRoot, 0, sizeof(secondRoot));
    std::memset(secondId, 0, sizeof(secondId));
    const auto count = EnumerateDisks(firstRoot, firstId, secondRoot, secondId);
    if (!count || *count != 2) return 0;
    firstId[kIdSize - 1] = secondRoot[kRootSize - 1] = firstRoot[kRootSize - 1] = '\0';

    // The disk that reports the card's model is the storage card; the other is main storage.
    const bool firstIsCard = CardModel() == firstId;
    const char* mainRoot = firstIsCard ? secondRoot : firstRoot;
    const char* cardRoot = firstIsCard ? firstRoot : secondRoot;
    const std::u16string name(nameText == nullptr ? u"" : nameText);

    if (kind != 1 && kind != 2) return 0;
    // The disk's root must already be there: a root that is not mounted (or whose name had no
    // form in code page 936, so is no absolute path) is a failed delivery, never a new local
    // folder.
    const auto root = platform::PathFromUtf16(
        platform::DecodeCodePage(kind == 1 ? mainRoot : cardRoot, platform::kCodePageGbk)
            .value_or(u""));
    if (!IsPlainFileName(name)) {
        ReportProblem(u"The name on the device must be a plain file name: " + name);
        return 0;
    }
    std::error_code error;
    if (!root.is_absolute() || !std::filesystem::is_directory(root, error)) {
        ReportFileError(root, ENOENT);
        return 0;
    }
    // Main storage keeps its books in "book/", made on first delivery.
    const auto folder = kind == 1 ? root / "book" : root;
    const auto bookPath = platform::PathFromUtf16(bookText);
    const auto target = folder / platform::PathFromUtf16(name);

    platform::File book;
    if (!book.Open(bookPath, platform::File::Mode::Read)) {
        ReportFileError(bookPath, errno);
        return 0;
    }
    if (kind == 1 && !std::filesystem::is_directory(folder, error) &&
        !std::filesystem::create_directory(folder, error)) {
        ReportFileError(folder, error.value());
        return 0;
    }
    const std::int64_t size = book.Size();
    if (size < 0) {
        ReportFileError(bookPath, errno);
        return 0;
    }
    return ExtractRange(book, bookPath, 0, size, target) ? 1 : 0;
}

}  // namespace
}  // namespace ombrevix

extern "C" {

OMBREVIX_API int GeteBookDriver(char* firstRoot, char* firstId, char* secondRoot, char* secondId) {
    return ombrevix::Guarded(0, [&] {
        return ombrevix::EnumerateDisks(firstRoot, firstId, secondRoot, secondId).value_or(0);
    });
}

OMBREVIX_API int DownQBKFile(const char16_t* bookPath, const char16_t* nameOnDevice, void* unused,
                             int kind) {
    (void)unused;
    return ombrevix::Guarded(0, [&] { return ombrevix::Deliver(bookPath, nameOnDevice, kind); });
}

}  // extern "C"
