// What a reader program sees of a book: the container library's exports, bound by name.
#pragma once

#include <dlfcn.h>

#include <QDir>
#include <QString>
#include <QStringList>
#include <string>
#include <utility>

namespace maker_test {

class BookReader {
public:
    BookReader(const QString& library, QString path)
        : path_(std::move(path)), module_(::dlopen(library.toUtf8().constData(), RTLD_NOW | RTLD_LOCAL)) {}
    ~BookReader() {
        if (module_ != nullptr) ::dlclose(module_);
    }
    BookReader(const BookReader&) = delete;
    BookReader& operator=(const BookReader&) = delete;
    bool Loaded() const { return module_ != nullptr; }

    // An export called with the book's path first; -100 when the library or the export is missing.
    template <typename Fn, typename... Args>
    int Call(const char* name, Args... args) const {
        void* entry = module_ != nullptr ? ::dlsym(module_, name) : nullptr;
        if (entry == nullptr) return -100;
        return reinterpret_cast<Fn>(entry)(Path().c_str(), args...);
    }
    int IntOut(const char* name) const {
        int value = -1;
        return Call<int (*)(const char16_t*, int*)>(name, &value) == 1 ? value : -1;
    }
    QString TextOut(const char* name) const {
        char16_t buffer[128] = {};
        if (Call<int (*)(const char16_t*, char16_t*)>(name, buffer) != 1) return QStringLiteral("<failed>");
        return QString::fromUtf16(buffer);
    }
    int Count() const { return Call<int (*)(const char16_t*)>("GetFileStatic"); }
    // Writes one output of the book (cover, music, embedded file) to out; the library's result.
    int Extract(const char* name, const QString& out) const {
        return Call<int (*)(const char16_t*, const char16_t*)>(name, out.toStdU16String().c_str());
    }
    // The page files in book order as the reader unpacks them, each into folder/<page>/; an empty
    // entry where the page's folder does not hold exactly one file. Stops at the first refusal.
    QStringList UnpackPages(const QString& folder) const {
        QStringList pages;
        for (int i = 0; i < Count(); ++i) {
            const QString swap = folder + QString::number(i) + u'/';
            QDir().mkpath(swap);
            if (Call<int (*)(const char16_t*, const char16_t*, int, int)>(
                    "GetData", swap.toStdU16String().c_str(), i, 1) != 1)
                break;
            const QStringList files = QDir(swap).entryList(QDir::Files);
            pages << (files.size() == 1 ? swap + files[0] : QString());
        }
        return pages;
    }

private:
    std::u16string Path() const { return path_.toStdU16String(); }

    QString path_;
    void* module_;
};

}  // namespace maker_test
