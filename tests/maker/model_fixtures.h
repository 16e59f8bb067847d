// Small helpers of the model suites: text files and reading zip archives back.
#pragma once

#include <QString>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace model_fixtures {

QString Q(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);

struct ZipEntry {
    std::string content;
    int method = -1;  // ZIP_CM_*
};
// Every entry of the archive by name; nothing when it cannot be opened as a zip archive.
std::optional<std::map<std::string, ZipEntry>> ReadZip(const std::filesystem::path& archive);

}  // namespace model_fixtures
