// Page pictures checked before they go into a picture book: what decodes, and what the reading
// device cannot show as it is.
#pragma once

#include <string>

namespace qbk {

struct PagePicture {
    enum class State {
        AsIs,        // a JPEG or BMP of at least 1024 bytes: goes in unchanged
        Converted,   // another format, or too small a file: jpeg holds it as JPEG
        Unreadable,  // does not decode: problem says why
    };
    State state = State::Unreadable;
    std::string problem;
    std::string jpeg;
};

// The smallest page picture file the book format takes.
constexpr std::size_t kSmallestPagePicture = 1024;

// Decodes the picture at path and decides how it goes into a book. In qbk this goes through
// the module libqbkpictures.so beside the program, loaded on the first call; without it
// every picture is Unreadable, saying so.
PagePicture PreparePagePicture(const std::string& path);

// Writes bytes to a file; false when it cannot be written whole.
bool WritePicture(const std::string& path, const std::string& bytes);

}  // namespace qbk
