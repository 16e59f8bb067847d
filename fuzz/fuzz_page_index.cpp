// The paginator and page-index copy on arbitrary bytes.
#include "fuzz_support.h"
#include "ombrevix.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string& book = fuzzing::WriteInputBook(data, size);
    const std::u16string& copy = fuzzing::ScratchOutput(".indexed");
    if (CopyQBKFile(book.c_str(), copy.c_str()) == 1) {
        // A copy that was written is read back through the readers that skip the index.
        NewGetData(copy.c_str(), fuzzing::ScratchOutput(".text").c_str(), 0, 256);
        CopyQBKFile(copy.c_str(), fuzzing::ScratchOutput(".again").c_str());
    }
    return 0;
}
