// Header reading: every header query and edit on arbitrary bytes.
#include "fuzz_support.h"
#include "ombrevix.h"

// The two setters run last, so the queries read the input as it came.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string& book = fuzzing::WriteInputBook(data, size);
    // The calls are given no length, so these sizes must cover the longest name and author they
    // write.
    char16_t name[100], author[40];
    int value = 0;
    GetQBKVersion(book.c_str());
    GetBookName(book.c_str(), name);
    GetAutorName(book.c_str(), author);
    GetReadDirection(book.c_str());
    GetLastPageRead(book.c_str());
    GetMatType(book.c_str(), &value);
    GetBookType(book.c_str(), &value);
    GetFileStatic(book.c_str());
    SetLastPageRead(book.c_str(), 3);
    SetBookName(book.c_str(), u"fuzz");
    return 0;
}
