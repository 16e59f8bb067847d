// Books made for the export tests through the container library, and the peers they are
// checked against (epubcheck, pandoc, pdfinfo).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace export_test {

namespace fs = std::filesystem;

struct TextBookSpec {
    std::u16string text;
    std::string name = "Book";
    std::string author;
    bool vertical = false;
    int fontSize = 24, lineSpace = 4, characterSpace = 2, bookType = 0;
    std::optional<fs::path> cover, music;
};

// A text book written by TarTxtFile (display mode 0 for vertical columns).
void MakeTextBook(const fs::path& book, const TextBookSpec& spec);

// A picture book written by StartTarJpg, AddJpgFile and TarJpg.
void MakePictureBook(const fs::path& book, const std::vector<fs::path>& pictures,
                     const std::optional<fs::path>& cover, const std::optional<fs::path>& backCover,
                     const std::string& name, const std::string& author);

// A JPEG of noise, width × height, different for each seed.
void Picture(const fs::path& path, int seed, int width, int height);

std::string Slurp(const fs::path& path);

struct ProgramRun {
    int status;  // exit code, 127 when the program cannot be started
    std::string out, err;
};
// Runs a program with an argument vector (no shell), both streams captured.
ProgramRun RunProgram(std::vector<std::string> args, const fs::path& scratch);

// The command that runs epubcheck ("java -jar <jar>" or the program), or nothing when it is not
// installed.
std::optional<std::vector<std::string>> EpubcheckCommand();
bool HavePandoc();
bool HavePdfinfo();

}  // namespace export_test
