// qbk's side of the page-picture module: the module is loaded from the program's own folder
// the first time a picture is prepared, so commands without pictures start without Qt.
#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "page_pictures.h"

namespace qbk {
namespace {

constexpr const char* kModuleName = "libqbkpictures.so";

using PrepareFn = void (*)(const char* path, PagePicture* page);

PrepareFn LoadPrepare() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return nullptr;
    void* module = ::dlopen((program.parent_path() / kModuleName).c_str(), RTLD_NOW | RTLD_LOCAL);
    return module == nullptr ? nullptr
                             : reinterpret_cast<PrepareFn>(::dlsym(module, "QbkPreparePagePicture"));
}

}  // namespace

PagePicture PreparePagePicture(const std::string& path) {
    static const PrepareFn prepare = LoadPrepare();
    PagePicture page;
    if (prepare == nullptr) {
        page.problem = std::string("cannot be decoded: ") + kModuleName + " is missing beside qbk";
        return page;
    }
    prepare(path.c_str(), &page);
    return page;
}

bool WritePicture(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file.flush());
}

}  // namespace qbk
