// The container library's exports that export and import read books through, as a table of
// functions: bound by name from a library loaded by path (the maker and the reader load it so),
// or the linked ones (container_linked.h, for programs that link the library).
#pragma once

#include <string>

namespace qbkexport {

struct ContainerApi {
    int (*GetMatType)(const char16_t* book, int* materialType) = nullptr;
    int (*GetFileStatic)(const char16_t* book) = nullptr;
    int (*GetBookName)(const char16_t* book, char16_t* name) = nullptr;
    int (*GetAutorName)(const char16_t* book, char16_t* author) = nullptr;
    int (*GetBookType)(const char16_t* book, int* bookType) = nullptr;
    int (*GetReadDirection)(const char16_t* book) = nullptr;
    int (*GetFontName)(const char16_t* book, char16_t* fontName) = nullptr;
    int (*GetFontSize)(const char16_t* book, int* fontSize) = nullptr;
    int (*GetLineSpace)(const char16_t* book, int* lineSpace) = nullptr;
    int (*GetCharacterSpace)(const char16_t* book, int* characterSpace) = nullptr;
    int (*GetDispMode)(const char16_t* book) = nullptr;
    int (*GetMusicLen)(const char16_t* book) = nullptr;
    int (*GetCoverImage)(const char16_t* book, const char16_t* output) = nullptr;
    int (*GetBackCoverImage)(const char16_t* book, const char16_t* output) = nullptr;
    int (*GetBackgroundImage)(const char16_t* book, const char16_t* left, const char16_t* right) = nullptr;
    int (*GetData)(const char16_t* book, const char16_t* output, int first, int count) = nullptr;
    int (*NewGetData)(const char16_t* book, const char16_t* output, int first, int count) = nullptr;
    int (*UnTarSingleFile)(const char16_t* book, const char16_t* output) = nullptr;
    int (*CopyQBKFile)(const char16_t* existing, const char16_t* copy) = nullptr;
    int (*GeteBookDriver)(char* firstRoot, char* firstId, char* secondRoot, char* secondId) = nullptr;
    int (*DownQBKFile)(const char16_t* book, const char16_t* nameOnDevice, void* unused, int kind) = nullptr;

    // True when every export is bound.
    bool Complete() const;
};

// Binds the exports of the container library at libraryPath (loaded once and kept). False, with
// error naming the library or the missing export, when it cannot.
bool LoadContainerApi(const std::string& libraryPath, ContainerApi& api, std::string& error);

}  // namespace qbkexport
