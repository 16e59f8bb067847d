/*
 * Moves whole byte strings between tests and disk, and unpacks a zip archive into a map in memory
 * so that tests can compare entries by name.
 */
#include "model_fixtures.h"

#include <zip.h>

#include <QFile>

#include <fstream>
#include <iterator>

namespace model_fixtures {

QString Q(const std::filesystem::path& path) { return QFile::decodeName(path.c_str()); }

// Replaces any existing content; the temporary stream closes at the end of its statement, so the
// bytes can be read back on return.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened yields an empty string, the same as an empty file.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::map<std::string, ZipEntry>> ReadZip(const std::filesystem::path& archive) {
    int error = 0;
    // ZIP_CHECKCONS adds consistency checks on opening, so an archive with contradictory headers
    // also ends as nullopt.
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (zip == nullptr) return std::nullopt;
    std::map<std::string, ZipEntry> entries;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat);
        ZipEntry entry;
        entry.method = stat.comp_method;
        // zip_fread fills existing memory, so the string first grows to the uncompressed size.
        entry.content.resize(stat.size);
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        if (file != nullptr) {
            zip_fread(file, entry.content.data(), stat.size);
            zip_fclose(file);
        }
        entries[stat.name] = std::move(entry);
    }
    // Frees the handle without writing anything back to the archive.
    zip_discard(zip);
    return entries;
}

}  // namespace model_fixtures
