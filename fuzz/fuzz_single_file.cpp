// Single-file unpacking on arbitrary bytes.
#include "fuzz_support.h"
#include "ombrevix.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string& book = fuzzing::WriteInputBook(data, size);
    // The result is ignored: a refused book is as good an outcome as an unpacked one.
    UnTarSingleFile(book.c_str(), fuzzing::ScratchOutput(".out").c_str());
    return 0;
}
