// The two-level book categories of the category files ("BookSort_GB.ini" and its twins), and
// the way back from what a book's header holds to the category the author chose.
//
// A book's header keeps one byte of the second-level id (302 is stored as 46). Ids are unique
// in their low byte within a first level, so the first-level id and the stored byte name the
// full id again; where the first level is not known (the header does not hold it), the byte is
// looked up in the whole table and names a category only when exactly one entry has it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct BookCategory {
    std::int32_t id = -1;
    std::u16string name;
};

struct BookCategoryGroup {
    std::int32_t id = -1;
    std::u16string name;
    std::vector<BookCategory> children;
};

using BookCategoryTable = std::vector<BookCategoryGroup>;

// The category file of a system language: "BookSort_Big.ini" for 0x0404, "BookSort_GB.ini" for
// 0x0804, "BookSort_En.ini" otherwise.
const char* BookCategoryFileName(std::uint16_t languageId);

// Reads a category file: one section per first level (its decimal id), "Class_one_Name" its
// name, every other key a second level's decimal id with its name, in file order. Sections
// without keys and ids that are no whole numbers are left out. A missing file gives an empty
// table. codePage as for ProfileFile (0: the system language's).
BookCategoryTable ReadBookCategories(const std::filesystem::path& path, int codePage = 0);

// The table of the system language's category file in folder.
BookCategoryTable ReadSystemBookCategories(const std::filesystem::path& folder);

// The byte of the header that stores a category id.
constexpr std::uint8_t StoredCategoryByte(std::int32_t id) {
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(id) & 0xFFu);
}

// A stored category traced back to the table.
struct ResolvedCategory {
    std::int32_t firstId = -1;
    std::u16string firstName;
    std::int32_t id = -1;
    std::u16string name;
};

// The second-level category whose id has the stored byte: within firstLevelId when it is given,
// else in the whole table. nullopt when no entry, or more than one, has that byte.
std::optional<ResolvedCategory> ResolveStoredCategory(const BookCategoryTable& table,
                                                      std::uint8_t stored,
                                                      std::optional<std::int32_t> firstLevelId = {});

// "First / Second" for people.
std::u16string CategoryPath(const ResolvedCategory& category);

// Second-level ids that share their low byte with another id of the same first level: the
// stored byte could not tell them apart. Empty for a sound table.
std::vector<std::int32_t> AmbiguousStoredCategories(const BookCategoryTable& table);

}  // namespace platform
