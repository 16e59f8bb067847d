// Loading the category file and answering the make page's two lists.
#include "core/tbook_type.h"

#include <QFile>

#include "platform/codepage.h"
#include "platform/language.h"
#include "platform/profile.h"

namespace maker {
namespace {

QString FromU16(const std::u16string& text) { return QString::fromStdU16String(text); }

}  // namespace

TBookType::TBookType(const QString& path, int codePage) { LoadFromFile(path, codePage); }

// The old table is dropped before the file is read, so a failed load never leaves categories of an
// earlier file behind. loaded_ turns true with the first category kept, which means a file whose
// sections are all skipped counts as not loaded.
bool TBookType::LoadFromFile(const QString& path, int codePage) {
    categories_.clear();
    loaded_ = false;
    const platform::ProfileFile file(std::filesystem::path(QFile::encodeName(path).toStdString()),
                                     codePage);
    for (const std::u16string& section : file.Sections()) {
        const std::vector<std::u16string> keys = file.Keys(section);
        // A section without keys gives no category, while one that holds just its name key gives a
        // category with no children, for which FillSecondLevel answers false.
        if (keys.empty()) continue;
        const auto id = platform::ParseProfileInteger(section);
        if (!id) continue;
        TQBKSort1 category;
        category.Id = *id;
        category.Name = FromU16(file.ReadString(section, u"Class_one_Name"));
        for (const std::u16string& key : keys) {
            // The name key sits among the child keys of its section, so it is passed over here
            // before the number test.
            if (platform::ProfileNamesEqual(key, u"Class_one_Name")) continue;
            const auto childId = platform::ParseProfileInteger(key);
            if (!childId) continue;
            category.Children.push_back({*childId, FromU16(file.ReadString(section, key))});
        }
        // The place in this vector is the index that the Fill and Id methods share, so row 2 of
        // the filled list belongs to FirstLevelId(2).
        categories_.push_back(std::move(category));
        loaded_ = true;
    }
    return loaded_;
}

QString TBookType::CategoryFileName(std::uint16_t languageId) {
    if (languageId == platform::kLangTraditionalChinese) return QStringLiteral("BookSort_Big.ini");
    if (languageId == platform::kLangSimplifiedChinese) return QStringLiteral("BookSort_GB.ini");
    return QStringLiteral("BookSort_En.ini");
}

// One language value picks both the file and its code page, so the two cannot disagree.
TBookType TBookType::ForSystemLanguage(const QString& appDir) {
    const std::uint16_t language = platform::SystemDefaultLanguageId();
    return TBookType(appDir + CategoryFileName(language), platform::LegacyCodePageOf(language));
}

bool TBookType::FillFirstLevel(QStringList& list) const {
    if (categories_.empty()) return false;
    list.clear();
    for (const TQBKSort1& category : categories_) list.append(category.Name);
    return true;
}

bool TBookType::FillSecondLevel(QStringList& list, int firstIndex) const {
    // An empty table fails here too, since even index 0 is not below a size of 0. The list is
    // cleared further down, after both tests have passed.
    if (firstIndex < 0 || static_cast<std::size_t>(firstIndex) >= categories_.size()) return false;
    const auto& children = categories_[static_cast<std::size_t>(firstIndex)].Children;
    if (children.empty()) return false;
    list.clear();
    for (const TQBKSort2& child : children) list.append(child.Name);
    return true;
}

std::int32_t TBookType::FirstLevelId(int firstIndex) const {
    if (firstIndex < 0 || static_cast<std::size_t>(firstIndex) >= categories_.size()) return -1;
    return categories_[static_cast<std::size_t>(firstIndex)].Id;
}

// The first index must be proved good before its children are looked at; both indexes count from 0
// and are places in the lists, not Ids.
std::int32_t TBookType::SecondLevelId(int firstIndex, int secondIndex) const {
    if (firstIndex < 0 || static_cast<std::size_t>(firstIndex) >= categories_.size() ||
        secondIndex < 0)
        return -1;
    const auto& children = categories_[static_cast<std::size_t>(firstIndex)].Children;
    if (static_cast<std::size_t>(secondIndex) >= children.size()) return -1;
    return children[static_cast<std::size_t>(secondIndex)].Id;
}

}  // namespace maker
