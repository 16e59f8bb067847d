// The maker's own door to the container library's picture-book exports. The library is loaded
// from a full path for the length of one packing; every export is looked up by name at each
// call, and every call is a no-op answering 0 while no library is loaded.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

namespace maker {

// Loads the library at path unless the file is missing or a library is already loaded.
void LoadBookLibrary(const QString& path);
// Releases the loaded library, if any.
void UnloadBookLibrary();
// True while a library is loaded.
bool BookLibraryLoaded();

// The three picture-book exports; 0 without a library (or without the export).
int StartTarJpg();
int AddJpgFile(const QString& picture);
int TarJpg(const QString& book, const QString& author, const QString& bookName,
           const QString& cover, const QString& backCover, int bookType, int readDirection,
           int musicType, const QString& music);

// The largest cover of a picture book; a larger first picture is made smaller to fit.
inline constexpr QSize kCoverSize{600, 800};

// One picture book from the library at libraryPath: the pictures in order (afterEach runs after
// each one, so the window can process input), read direction 1, the first picture as its cover
// (the one the make page shows, fitted into kCoverSize), no back cover or music.
// The library is loaded only for the packing. TarJpg's result: nonzero when the book was written.
int PackPictureBook(const QString& libraryPath, const QStringList& pictures, const QString& book,
                    const QString& author, const QString& bookName, int bookType,
                    const std::function<void()>& afterEach = {});

// The bytes a picture takes in a picture book (a JPEG copy's where the book does not take the
// file as it stands).
qint64 PictureBookPageBytes(const QString& picture);
// The size of the file PackPictureBook writes for these pictures: header, slots, cover, pages.
qint64 PictureBookBytes(const QStringList& pictures);

}  // namespace maker
