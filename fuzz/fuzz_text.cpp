// Text reading, text attributes and their in-place edits on arbitrary bytes.
#include "fuzz_support.h"
#include "ombrevix.h"

// The readers come before ChangeSpace and SetTxtParamter, so they see the input as it came; the
// second edit works on what the first left.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string& book = fuzzing::WriteInputBook(data, size);
    char16_t font[50];
    int value = 0;
    NewGetData(book.c_str(), fuzzing::ScratchOutput(".utf16").c_str(), 0, 4096);
    GetData(book.c_str(), fuzzing::ScratchOutput(".mb").c_str(), 16, 1 << 20);
    GetFontName(book.c_str(), font);
    GetFontSize(book.c_str(), &value);
    GetLineSpace(book.c_str(), &value);
    GetCharacterSpace(book.c_str(), &value);
    GetDispMode(book.c_str());
    // Two suffixes are needed because both paths are in use at once; the same suffix would return
    // the same path.
    GetBackgroundImage(book.c_str(), fuzzing::ScratchOutput(".left").c_str(),
                       fuzzing::ScratchOutput(".right").c_str());
    ChangeSpace(book.c_str(), 3, 4);
    SetTxtParamter(book.c_str(), u"fuzz", 26, 1, 2, 2, 5);
    return 0;
}
