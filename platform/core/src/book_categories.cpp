/*
 * Reads a two-level category table from an INI file and finds the entry a stored one-byte category
 * stands for. Sections with numeric names become groups and their numeric keys the children, both
 * in file order. Since the lookup compares ids only after StoredCategoryByte, two children can
 * match one byte, and such a byte resolves to nothing. A missing or unreadable file gives an empty
 * table.
 */
#include "platform/book_categories.h"

#include <map>

#include "platform/codepage.h"
#include "platform/language.h"
#include "platform/profile.h"

namespace platform {

const char* BookCategoryFileName(std::uint16_t languageId) {
    if (languageId == kLangTraditionalChinese) return "BookSort_Big.ini";
    if (languageId == kLangSimplifiedChinese) return "BookSort_GB.ini";
    return "BookSort_En.ini";
}

BookCategoryTable ReadBookCategories(const std::filesystem::path& path, int codePage) {
    BookCategoryTable table;
    const ProfileFile file(path, codePage);
    for (const std::u16string& section : file.Sections()) {
        const std::vector<std::u16string> keys = file.Keys(section);
        const auto id = ParseProfileInteger(section);
        // A section holding only Class_one_Name still passes and becomes a group without children.
        if (keys.empty() || !id) continue;
        BookCategoryGroup group;
        group.id = *id;
        group.name = file.ReadString(section, u"Class_one_Name");
        for (const std::u16string& key : keys) {
            if (ProfileNamesEqual(key, u"Class_one_Name")) continue;
            // Keys "1" and "0x1" are distinct names but both parse to 1, so they give two children
            // with the same id.
            if (const auto childId = ParseProfileInteger(key))
                group.children.push_back({*childId, file.ReadString(section, key)});
        }
        table.push_back(std::move(group));
    }
    return table;
}

BookCategoryTable ReadSystemBookCategories(const std::filesystem::path& folder) {
    const std::uint16_t language = SystemDefaultLanguageId();
    return ReadBookCategories(folder / BookCategoryFileName(language), LegacyCodePageOf(language));
}

std::optional<ResolvedCategory> ResolveStoredCategory(const BookCategoryTable& table,
                                                      std::uint8_t stored,
                                                      std::optional<std::int32_t> firstLevelId) {
    std::optional<ResolvedCategory> found;
    for (const BookCategoryGroup& group : table) {
        // Without firstLevelId every group is searched, so a byte found in two groups gives
        // nothing.
        if (firstLevelId && group.id != *firstLevelId) continue;
        for (const BookCategory& child : group.children) {
            if (StoredCategoryByte(child.id) != stored) continue;
            if (found) return std::nullopt;  // two entries: the byte names neither
            found = ResolvedCategory{group.id, group.name, child.id, child.name};
        }
    }
    return found;
}

std::u16string CategoryPath(const ResolvedCategory& category) {
    if (category.firstName.empty()) return category.name;
    return category.firstName + u" / " + category.name;
}

std::vector<std::int32_t> AmbiguousStoredCategories(const BookCategoryTable& table) {
    std::vector<std::int32_t> ambiguous;
    for (const BookCategoryGroup& group : table) {
        // Counted anew for each group: a byte shared only across groups is not reported here.
        std::map<std::uint8_t, int> seen;
        for (const BookCategory& child : group.children) ++seen[StoredCategoryByte(child.id)];
        // The second pass runs on finished counts, so the first child of a clash is listed too.
        for (const BookCategory& child : group.children)
            if (seen[StoredCategoryByte(child.id)] > 1) ambiguous.push_back(child.id);
    }
    return ambiguous;
}

}  // namespace platform
