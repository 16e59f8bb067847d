/*
 * Joins two sources into one book list: paths kept as registry value names and the entries of the
 * book folder. RecordOpened writes the numbers that Books later sorts by. Nothing is cached, so
 * each call to Books reads the registry and the folder again.
 */
#include "book_shelf.h"

#include "platform/qstring_path.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <vector>

namespace reader {
namespace {

std::u16string U16(const QString& text) { return text.toStdU16String(); }

}  // namespace

QString BookFolderOf(const QString& appDir) {
    QString folder = appDir;
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder + QStringLiteral("Reader/QBK/");
}

BookShelf::BookShelf(QString bookFolder, platform::RegistryStore store)
    : bookFolder_(std::move(bookFolder)), store_(std::move(store)) {}

QStringList BookShelf::Books() const {
    using Opened = std::pair<std::uint32_t, QString>;
    std::vector<Opened> opened;
    for (const std::u16string& name : store_.ValueNames(platform::RegistryRoot::CurrentUser,
                                                        kOpenedBooksKey)) {
        const QString path = QString::fromStdU16String(name);
        // A remembered book whose file is gone is skipped but its value stays, so it returns to
        // the list if the file does.
        if (!platform::IsRegularFileAt(path)) continue;
        const auto order =
            store_.GetDword(platform::RegistryRoot::CurrentUser, kOpenedBooksKey, name);
        // An entry without a readable number counts as 0 and sorts behind the numbered ones.
        opened.emplace_back(order.value_or(0), platform::AbsolutePathQString(path));
    }
    std::stable_sort(opened.begin(), opened.end(),
                     [](const Opened& a, const Opened& b) { return a.first > b.first; });
    QStringList books;
    for (const Opened& entry : opened) books << entry.second;
    // The folder's names byte for byte (QDir would change a name that is not UTF-8).
    const QString folder = platform::AbsolutePathQString(bookFolder_);
    QStringList names = platform::FolderEntriesAsQStrings(folder);
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QStringList rest;
    for (const QString& name : names) {
        if (name.startsWith(u'.') || !name.endsWith(QStringLiteral(".qbk"), Qt::CaseInsensitive)) continue;
        const QString path = folder + u'/' + name;
        // Both sides come from AbsolutePathQString, which lets a plain text comparison drop books
        // already listed as opened.
        if (platform::IsRegularFileAt(path) && !books.contains(path)) rest << path;
    }
    return books + rest;
}

// The number is a counter, not a time: with 3 and 7 stored, the next book gets 8. Reopening a book
// under the same absolute path overwrites its value, so it moves to the front without a duplicate.
void BookShelf::RecordOpened(const QString& path) {
    std::uint32_t last = 0;
    for (const std::u16string& name :
         store_.ValueNames(platform::RegistryRoot::CurrentUser, kOpenedBooksKey))
        last = std::max(last, store_.GetDword(platform::RegistryRoot::CurrentUser,
                                              kOpenedBooksKey, name)
                                  .value_or(0));
    store_.SetDword(platform::RegistryRoot::CurrentUser, kOpenedBooksKey,
                    U16(platform::AbsolutePathQString(path)), last + 1);
}

}  // namespace reader
