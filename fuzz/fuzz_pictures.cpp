// Picture unpacking, covers and music on arbitrary bytes.
#include "fuzz_support.h"
#include "ombrevix.h"

// Results are ignored, since refusing a damaged book is a normal outcome. Covers and music each
// get their own suffix, so no output replaces another; the first two calls share the scratch
// folder.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string& book = fuzzing::WriteInputBook(data, size);
    GetData(book.c_str(), fuzzing::ScratchFolder().c_str(), 0, 6);
    NewGetData(book.c_str(), fuzzing::ScratchFolder().c_str(), 1, 2);
    GetCoverImage(book.c_str(), fuzzing::ScratchOutput(".cover").c_str());
    GetBackCoverImage(book.c_str(), fuzzing::ScratchOutput(".back").c_str());
    GetMusicType(book.c_str());
    GetMusicLen(book.c_str());
    GetMusic(book.c_str(), fuzzing::ScratchOutput(".music").c_str());
    return 0;
}
