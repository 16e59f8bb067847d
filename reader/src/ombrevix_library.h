// The container library as an outside reader meets it: loaded at run time from a path, each
// export looked up by name when it is called.
#pragma once

#include <QString>
#include <functional>

namespace reader {

// Material types of a book's header.
constexpr int kMaterialPictures = 2;
constexpr int kMaterialText = 3;
constexpr int kMaterialSingleFile = 4;

class OmbrevixLibrary {
public:
    OmbrevixLibrary() = default;
    ~OmbrevixLibrary();
    OmbrevixLibrary(const OmbrevixLibrary&) = delete;
    OmbrevixLibrary& operator=(const OmbrevixLibrary&) = delete;

    // Loads the library at path (after unloading the previous one); false with ErrorText().
    bool Load(const QString& path);
    bool IsLoaded() const { return handle_ != nullptr; }
    const QString& ErrorText() const { return error_; }

    // The library's file-error messages go to presenter(caption, text); empty restores the
    // library's own (stderr).
    using Presenter = std::function<void(const QString& caption, const QString& text)>;
    void SetPresenter(Presenter presenter);

    // Header queries; -1 / empty / 0 when the export is missing or fails.
    int Version(const QString& book) const;  // GetQBKVersion: -1 for no book
    int MaterialType(const QString& book) const;
    QString BookName(const QString& book) const;
    QString Author(const QString& book) const;
    int ReadDirection(const QString& book) const;
    int LastPageRead(const QString& book) const;
    bool SetLastPageRead(const QString& book, int page) const;
    int ContentLength(const QString& book) const;  // GetFileStatic
    // The stored category byte (GetBookType); -1 on failure.
    int Category(const QString& book) const;

    // Text attributes; false when the book is no readable text book.
    struct TextAttributes {
        QString fontName;
        int fontSize = 0;
        int lineSpace = 0;
        int characterSpace = 0;
        int displayMode = 0;
        int textColor = -1;  // Windows colour value 0x00BBGGRR; -1: none chosen
    };
    bool TextAttributesOf(const QString& book, TextAttributes& attributes) const;
    // The whole text of a text book as UTF-16 (NewGetData); false on failure.
    bool Text(const QString& book, const QString& scratchFile, QString& text) const;
    // Pictures first .. first + count - 1 into "~TolvoSwap<n>.swp" files of folder.
    bool Pictures(const QString& book, const QString& folder, int first, int count) const;

    // Pictures and music written to files; false when there is none or on failure.
    bool Cover(const QString& book, const QString& output) const;
    bool BackCover(const QString& book, const QString& output) const;
    bool Background(const QString& book, const QString& left, const QString& right) const;
    int MusicType(const QString& book) const;
    bool Music(const QString& book, const QString& output) const;
    // The embedded file of a single-file book (the Flash movie).
    bool EmbeddedFile(const QString& book, const QString& output) const;

private:
    void* Export(const char* name) const;

    void* handle_ = nullptr;
    QString error_;
};

}  // namespace reader
