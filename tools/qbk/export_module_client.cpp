// qbk's side of the export module: loaded from the program's own folder on first use.
#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "export_module.h"

namespace qbk {
namespace {

constexpr const char* kModuleName = "libqbkexport.so";

using ExportFn = void (*)(const qbkexport::ContainerApi*, const qbkexport::ExportRequest*,
                          qbkexport::ExportResult*);
using ImportFn = bool (*)(const std::string*, qbkexport::ImportedText*, std::string*);

// Either both entry points are set and problem is empty, or both are null and problem holds the
// reason, so a caller tests only the one it uses.
struct Module {
    ExportFn exportBook = nullptr;
    ImportFn importText = nullptr;
    std::string problem;  // why it is not there
};

// The static is built by the first call and kept, failure included: a module that could not be
// loaded is not tried again. The handle is never closed, which keeps the entry points valid.
const Module& Loaded() {
    static const Module module = [] {
        Module loaded;
        std::error_code error;
        // The link names the running program's own file, so the current folder plays no part in
        // finding the module.
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
        void* handle = error ? nullptr
                             : ::dlopen((program.parent_path() / kModuleName).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle != nullptr) {
            loaded.exportBook = reinterpret_cast<ExportFn>(::dlsym(handle, "QbkExportBook"));
            loaded.importText = reinterpret_cast<ImportFn>(::dlsym(handle, "QbkImportText"));
        }
        if (loaded.exportBook == nullptr || loaded.importText == nullptr) {
            // May be null, as when the link could not be read and dlopen was skipped; the message
            // then has no bracketed reason.
            const char* why = ::dlerror();
            loaded.problem = std::string(kModuleName) + " is missing beside qbk or cannot be loaded" +
                             (why != nullptr ? std::string(" (") + why + ")" : std::string());
            loaded.exportBook = nullptr;
            loaded.importText = nullptr;
        }
        return loaded;
    }();
    return module;
}

}  // namespace

qbkexport::ExportResult ExportBookInModule(const qbkexport::ContainerApi& api,
                                           const qbkexport::ExportRequest& request) {
    qbkexport::ExportResult result;
    const Module& module = Loaded();
    if (module.exportBook == nullptr) {
        result.error = module.problem;
        return result;
    }
    module.exportBook(&api, &request, &result);
    return result;
}

bool ImportTextInModule(const std::string& path, qbkexport::ImportedText& imported, std::string& error) {
    const Module& module = Loaded();
    if (module.importText == nullptr) {
        // The path goes in front because problem speaks only of the module.
        error = path + ": cannot be read: " + module.problem;
        return false;
    }
    return module.importText(&path, &imported, &error);
}

}  // namespace qbk
