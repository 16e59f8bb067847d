// Shared by the fuzz targets: the input written to a book file, messages silenced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// Writes the input to this process's scratch book file and returns its path as UTF-16.
// Installs a silent message presenter on first use.
const std::u16string& WriteInputBook(const std::uint8_t* data, std::size_t size);

// A second scratch path of this process for outputs (removed by the caller's next write).
const std::u16string& ScratchOutput(const char* suffix);

}  // namespace fuzzing
