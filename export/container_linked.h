// The container library's exports as linked into the program (qbk links libOmbrevix.so).
#pragma once

#include "container_api.h"
#include "ombrevix.h"

namespace qbkexport {

// Fills the same table as LoadContainerApi, but from addresses the linker resolves, so there is no
// path to give and no failure to report. The compiler checks each signature against its member
// here, which a lookup by name cannot do. A member left unassigned stays null through its default,
// and calling it would crash.
inline ContainerApi LinkedContainerApi() {
    ContainerApi api;
    api.GetMatType = &::GetMatType;
    api.GetFileStatic = &::GetFileStatic;
    api.GetBookName = &::GetBookName;
    api.GetAutorName = &::GetAutorName;
    api.GetBookType = &::GetBookType;
    api.GetReadDirection = &::GetReadDirection;
    api.GetFontName = &::GetFontName;
    api.GetFontSize = &::GetFontSize;
    api.GetLineSpace = &::GetLineSpace;
    api.GetCharacterSpace = &::GetCharacterSpace;
    api.GetDispMode = &::GetDispMode;
    api.GetMusicLen = &::GetMusicLen;
    api.GetCoverImage = &::GetCoverImage;
    api.GetBackCoverImage = &::GetBackCoverImage;
    api.GetBackgroundImage = &::GetBackgroundImage;
    api.GetData = &::GetData;
    api.NewGetData = &::NewGetData;
    api.UnTarSingleFile = &::UnTarSingleFile;
    api.CopyQBKFile = &::CopyQBKFile;
    api.GeteBookDriver = &::GeteBookDriver;
    api.DownQBKFile = &::DownQBKFile;
    return api;
}

}  // namespace qbkexport
