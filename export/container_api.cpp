/*
 * Fills the table of container functions from a shared library at run time. LoadContainerApi opens
 * the library and looks up each export by name, while Complete tests a table however it was
 * filled. A new export needs a member, a test in Complete and a bind line here, plus an assignment
 * in LinkedContainerApi.
 */
#include "container_api.h"

#include <dlfcn.h>

namespace qbkexport {

bool ContainerApi::Complete() const {
    return GetMatType && GetFileStatic && GetBookName && GetAutorName && GetBookType &&
           GetReadDirection && GetFontName && GetFontSize && GetLineSpace && GetCharacterSpace &&
           GetDispMode && GetMusicLen && GetCoverImage && GetBackCoverImage && GetBackgroundImage &&
           GetData && NewGetData && UnTarSingleFile && CopyQBKFile && GeteBookDriver && DownQBKFile;
}

bool LoadContainerApi(const std::string& libraryPath, ContainerApi& api, std::string& error) {
    // RTLD_NOW makes unresolved symbols fail here and not at a later call. The handle is never
    // closed, since the table's pointers are valid only while the library stays loaded.
    void* library = ::dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        error = "cannot load the container library " + libraryPath;
        return false;
    }
    bool complete = true;
    const auto bind = [&](auto& slot, const char* name) {
        // dlsym returns an untyped address, so nothing checks that the member's signature agrees
        // with the export.
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(::dlsym(library, name));
        // Binding goes on after a miss, but error keeps the first missing name.
        if (slot == nullptr && complete) {
            error = libraryPath + " has no export " + name;
            complete = false;
        }
    };
    bind(api.GetMatType, "GetMatType");
    bind(api.GetFileStatic, "GetFileStatic");
    bind(api.GetBookName, "GetBookName");
    bind(api.GetAutorName, "GetAutorName");
    bind(api.GetBookType, "GetBookType");
    bind(api.GetReadDirection, "GetReadDirection");
    bind(api.GetFontName, "GetFontName");
    bind(api.GetFontSize, "GetFontSize");
    bind(api.GetLineSpace, "GetLineSpace");
    bind(api.GetCharacterSpace, "GetCharacterSpace");
    bind(api.GetDispMode, "GetDispMode");
    bind(api.GetMusicLen, "GetMusicLen");
    bind(api.GetCoverImage, "GetCoverImage");
    bind(api.GetBackCoverImage, "GetBackCoverImage");
    bind(api.GetBackgroundImage, "GetBackgroundImage");
    bind(api.GetData, "GetData");
    bind(api.NewGetData, "NewGetData");
    bind(api.UnTarSingleFile, "UnTarSingleFile");
    bind(api.CopyQBKFile, "CopyQBKFile");
    bind(api.GeteBookDriver, "GeteBookDriver");
    bind(api.DownQBKFile, "DownQBKFile");
    return complete;
}

}  // namespace qbkexport
