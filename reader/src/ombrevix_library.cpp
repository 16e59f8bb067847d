/*
 * Wraps a shared library opened with dlopen in calls that take and return Qt types. Queries look
 * their export up by name at the moment of the call, cast it to one of the signatures below and
 * answer a fallback value when it is missing. Paths go out as UTF-16 pointers; results come back
 * as return values, through fixed buffers or as files. Besides the handle and the last load error
 * there is one process-wide presenter, which has to be taken out of the library before the handle
 * is closed.
 */
#include "ombrevix_library.h"

#include <dlfcn.h>

#include <QFile>
#include <bit>
#include <cstring>
#include <memory>

namespace reader {
namespace {

using PathFn = int (*)(const char16_t*);
using PathIntFn = int (*)(const char16_t*, int*);
using PathTextFn = int (*)(const char16_t*, char16_t*);
using PathPathFn = int (*)(const char16_t*, const char16_t*);
using PathPathPathFn = int (*)(const char16_t*, const char16_t*, const char16_t*);
using PathSetFn = int (*)(const char16_t*, int);
using GetDataFn = int (*)(const char16_t*, const char16_t*, int, int);
using PresenterFn = int (*)(void*, const char16_t*, const char16_t*, unsigned);
using SetPresenterFn = void (*)(PresenterFn, void*);

// The pointer belongs to text and is valid only while that string lives unchanged, so it is taken
// right in the argument list of each call.
const char16_t* U(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }

// The presenter the library calls; one per process, as the library keeps one.
OmbrevixLibrary::Presenter& CurrentPresenter() {
    // Static because PresentMessage is a plain function and gets a null context: it has no object
    // to find the presenter through.
    static OmbrevixLibrary::Presenter presenter;
    return presenter;
}

int PresentMessage(void*, const char16_t* caption, const char16_t* text, unsigned) {
    // Calling an empty std::function throws, so a cleared presenter is skipped and the message
    // dropped.
    if (CurrentPresenter())
        CurrentPresenter()(QString::fromUtf16(caption), QString::fromUtf16(text));
    return 1;
}

}  // namespace

OmbrevixLibrary::~OmbrevixLibrary() {
    // An object that never loaded anything leaves the shared presenter alone; another instance may
    // have set it.
    if (handle_ == nullptr) return;
    // The library must let go of PresentMessage before the handle closes; this also frees whatever
    // the presenter captured.
    SetPresenter({});
    dlclose(handle_);
}

bool OmbrevixLibrary::Load(const QString& path) {
    // The old library goes before the new one is tried, so a failed Load leaves none loaded. The
    // presenter is cleared as well and has to be set again after loading.
    if (handle_ != nullptr) {
        SetPresenter({});
        dlclose(handle_);
        handle_ = nullptr;
    }
    // RTLD_NOW makes unresolved symbols fail here rather than in some later call; RTLD_LOCAL keeps
    // the library's symbols from serving other libraries.
    handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* reason = dlerror();
        error_ = reason != nullptr ? QString::fromLocal8Bit(reason) : path;
        return false;
    }
    error_.clear();
    return true;
}

void* OmbrevixLibrary::Export(const char* name) const {
    // With glibc a null handle is RTLD_DEFAULT, and dlsym would search the whole process instead
    // of failing.
    return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

void OmbrevixLibrary::SetPresenter(Presenter presenter) {
    // Read before the move, which leaves presenter in an unspecified state.
    const bool installed = static_cast<bool>(presenter);
    CurrentPresenter() = std::move(presenter);
    // Installed only after the presenter is stored, so a message finds it in place. Without this
    // export the presenter is stored but not installed.
    if (auto set = reinterpret_cast<SetPresenterFn>(Export("OmbrevixSetMessagePresenter")))
        set(installed ? &PresentMessage : nullptr, nullptr);
}

int OmbrevixLibrary::Version(const QString& book) const {
    auto fn = reinterpret_cast<PathFn>(Export("GetQBKVersion"));
    return fn != nullptr ? fn(U(book)) : -1;
}

int OmbrevixLibrary::MaterialType(const QString& book) const {
    auto fn = reinterpret_cast<PathIntFn>(Export("GetMatType"));
    int type = 0;
    // The value counts only when the call answers 1; otherwise whatever was written to type is
    // ignored.
    return fn != nullptr && fn(U(book), &type) == 1 ? type : 0;
}

QString OmbrevixLibrary::BookName(const QString& book) const {
    auto fn = reinterpret_cast<PathTextFn>(Export("GetBookName"));
    // Zero-filled, so fromUtf16 finds a terminator behind a name of up to 127 units.
    char16_t buffer[128] = {};
    return fn != nullptr && fn(U(book), buffer) == 1 ? QString::fromUtf16(buffer) : QString();
}

QString OmbrevixLibrary::Author(const QString& book) const {
    // The name is looked up exactly as spelled here.
    auto fn = reinterpret_cast<PathTextFn>(Export("GetAutorName"));
    char16_t buffer[64] = {};
    return fn != nullptr && fn(U(book), buffer) == 1 ? QString::fromUtf16(buffer) : QString();
}

// A missing export reads as 0, which LoadPictures takes as right-to-left.
int OmbrevixLibrary::ReadDirection(const QString& book) const {
    auto fn = reinterpret_cast<PathFn>(Export("GetReadDirection"));
    return fn != nullptr ? fn(U(book)) : 0;
}

int OmbrevixLibrary::LastPageRead(const QString& book) const {
    auto fn = reinterpret_cast<PathFn>(Export("GetLastPageRead"));
    return fn != nullptr ? fn(U(book)) : 0;
}

bool OmbrevixLibrary::SetLastPageRead(const QString& book, int page) const {
    auto fn = reinterpret_cast<PathSetFn>(Export("SetLastPageRead"));
    return fn != nullptr && fn(U(book), page) == 1;
}

int OmbrevixLibrary::Category(const QString& book) const {
    auto fn = reinterpret_cast<PathIntFn>(Export("GetBookType"));
    int type = 0;
    // The mask keeps results within 0 to 255, apart from the -1 of failure: 0x0105 gives 5.
    return fn != nullptr && fn(U(book), &type) == 1 ? type & 0xFF : -1;
}

// The unit depends on the book: Text passes it on as a byte count, LoadPictures as a number of
// pictures.
int OmbrevixLibrary::ContentLength(const QString& book) const {
    auto fn = reinterpret_cast<PathFn>(Export("GetFileStatic"));
    return fn != nullptr ? fn(U(book)) : 0;
}

bool OmbrevixLibrary::TextAttributesOf(const QString& book, TextAttributes& attributes) const {
    auto name = reinterpret_cast<PathTextFn>(Export("GetFontName"));
    auto size = reinterpret_cast<PathIntFn>(Export("GetFontSize"));
    auto line = reinterpret_cast<PathIntFn>(Export("GetLineSpace"));
    auto character = reinterpret_cast<PathIntFn>(Export("GetCharacterSpace"));
    auto mode = reinterpret_cast<PathFn>(Export("GetDispMode"));
    // Nothing is written to attributes unless all five exports exist. A call failing further down
    // can leave it partly filled, so callers ignore it on false.
    if (!name || !size || !line || !character || !mode) return false;
    char16_t face[64] = {};
    if (name(U(book), face) != 1 || size(U(book), &attributes.fontSize) != 1 ||
        line(U(book), &attributes.lineSpace) != 1 ||
        character(U(book), &attributes.characterSpace) != 1)
        return false;
    attributes.fontName = QString::fromUtf16(face);
    attributes.displayMode = mode(U(book));
    // A library without the colour, or a book without one: the reader's own ink.
    auto color = reinterpret_cast<PathIntFn>(Export("GetTextColor"));
    int value = -1;
    attributes.textColor = color != nullptr && color(U(book), &value) == 1 ? value : -1;
    return true;
}

bool OmbrevixLibrary::Text(const QString& book, const QString& scratchFile, QString& text) const {
    auto fn = reinterpret_cast<GetDataFn>(Export("NewGetData"));
    const int length = ContentLength(book);
    if (fn == nullptr || length <= 0) return false;
    // Any positive result is success here, unlike the exports that answer exactly 1.
    if (fn(U(book), U(scratchFile), 0, length) <= 0) return false;
    QFile file(scratchFile);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    file.close();
    // The bytes are in memory by now, so the file goes even when the check below rejects them.
    QFile::remove(scratchFile);
    // FF FE, then UTF-16LE.
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xFE)
        return false;
    // Without the two mark bytes, 10 bytes hold 4 units; an odd last byte is dropped, so 11 bytes
    // also give 4.
    const qsizetype units = (bytes.size() - 2) / 2;
    text.resize(units);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(text.data(), bytes.constData() + 2, static_cast<std::size_t>(units) * 2);
    } else {
        char16_t* out = reinterpret_cast<char16_t*>(text.data());
        const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData()) + 2;
        // Low byte first: 2D 4E becomes 0x4E2D. Reading through unsigned char avoids sign
        // extension.
        for (qsizetype i = 0; i < units; ++i)
            out[i] = static_cast<char16_t>(in[2 * i] | in[2 * i + 1] << 8);
    }
    return true;
}

bool OmbrevixLibrary::Pictures(const QString& book, const QString& folder, int first,
                               int count) const {
    auto fn = reinterpret_cast<GetDataFn>(Export("GetData"));
    // Success does not tell how many pictures were written; LoadPictures counts the files itself.
    return fn != nullptr && fn(U(book), U(folder), first, count) == 1;
}

bool OmbrevixLibrary::Cover(const QString& book, const QString& output) const {
    auto fn = reinterpret_cast<PathPathFn>(Export("GetCoverImage"));
    // The file must also exist, because callers read it straight away.
    return fn != nullptr && fn(U(book), U(output)) == 1 && QFile::exists(output);
}

bool OmbrevixLibrary::BackCover(const QString& book, const QString& output) const {
    auto fn = reinterpret_cast<PathPathFn>(Export("GetBackCoverImage"));
    return fn != nullptr && fn(U(book), U(output)) == 1 && QFile::exists(output);
}

bool OmbrevixLibrary::Background(const QString& book, const QString& left,
                                 const QString& right) const {
    auto fn = reinterpret_cast<PathPathPathFn>(Export("GetBackgroundImage"));
    return fn != nullptr && fn(U(book), U(left), U(right)) == 1;
}

int OmbrevixLibrary::MusicType(const QString& book) const {
    auto fn = reinterpret_cast<PathFn>(Export("GetMusicType"));
    return fn != nullptr ? fn(U(book)) : 0;
}

bool OmbrevixLibrary::Music(const QString& book, const QString& output) const {
    auto fn = reinterpret_cast<PathPathFn>(Export("GetMusic"));
    return fn != nullptr && fn(U(book), U(output)) == 1;
}

bool OmbrevixLibrary::EmbeddedFile(const QString& book, const QString& output) const {
    auto fn = reinterpret_cast<PathPathFn>(Export("UnTarSingleFile"));
    // An empty output still passes here; ReaderBook::Open checks the size.
    return fn != nullptr && fn(U(book), U(output)) == 1;
}

}  // namespace reader
