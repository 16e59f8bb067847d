// The reader's book list: the books of its book folder and the books opened from elsewhere,
// remembered in the registry store, last opened first.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/registry_store.h"

namespace reader {

// The reader's key in the current user's registry store: its "Path" tells the maker where
// the reader's book folder is.
inline constexpr std::u16string_view kReaderKey = u"Software\\Ombrevix\\Tolvo\\Reader";
// The books opened, each a value named by its path holding its opening number.
inline constexpr std::u16string_view kOpenedBooksKey = u"Software\\Ombrevix\\Tolvo\\Reader\\Books";
// The font size chosen last for text books (0: the book's own).
inline constexpr std::u16string_view kFontSizeValue = u"FontSize";
// 1 when text books are shown in the device's exact pages.
inline constexpr std::u16string_view kDevicePagesValue = u"DevicePages";

// The book folder of a reader program folder: appDir + "Reader/QBK/".
QString BookFolderOf(const QString& appDir);

class BookShelf {
public:
    BookShelf(QString bookFolder, platform::RegistryStore store);

    const QString& BookFolder() const { return bookFolder_; }
    platform::RegistryStore& Store() { return store_; }

    // Existing books: those opened (last opened first), then the rest of the book folder by
    // name. Files ending in ".qbk" in any case count as books.
    QStringList Books() const;
    // Records that path was opened now.
    void RecordOpened(const QString& path);

private:
    QString bookFolder_;
    platform::RegistryStore store_;
};

}  // namespace reader
