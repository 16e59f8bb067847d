// The two-level category table of the make page, loaded from the category file of the system's
// default language.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace maker {

struct TQBKSort2 {
    std::int32_t Id = 0;  // from the key
    QString Name;         // the key's value
};

struct TQBKSort1 {
    std::int32_t Id = 0;  // from the section name
    QString Name;         // from key "Class_one_Name"
    std::vector<TQBKSort2> Children;
};

class TBookType {
public:
    // An empty table.
    TBookType() = default;
    // LoadFromFile(path, codePage).
    TBookType(const QString& path, int codePage);

    // Replaces the table with the category file, read through codePage when it is not UTF-8
    // (936, 950, 1252; 0: the legacy code page of the system's default language). A missing
    // file leaves the table empty and Loaded() false. A section name or a second-level key that
    // is not a whole number is skipped: the table holds numbers only. Returns Loaded().
    bool LoadFromFile(const QString& path, int codePage = 0);

    // "BookSort_Big.ini" for 1028, "BookSort_GB.ini" for 2052, else "BookSort_En.ini".
    static QString CategoryFileName(std::uint16_t languageId);
    // The category file in appDir chosen by the system's default language (not the interface
    // language), read in that language's code page.
    static TBookType ForSystemLanguage(const QString& appDir);

    bool Loaded() const { return loaded_; }
    const std::vector<TQBKSort1>& Categories() const { return categories_; }

    // False, list untouched, when there are no categories; else list := the first-level names.
    bool FillFirstLevel(QStringList& list) const;
    // False, list untouched, when the table is empty, firstIndex is out of range or that category
    // has no second-level entries; else list := the names of its entries.
    bool FillSecondLevel(QStringList& list, int firstIndex) const;
    // The Id at that place, or −1 when the table is empty or an index is out of range.
    std::int32_t FirstLevelId(int firstIndex) const;
    std::int32_t SecondLevelId(int firstIndex, int secondIndex) const;

private:
    std::vector<TQBKSort1> categories_;
    bool loaded_ = false;
};

}  // namespace maker
