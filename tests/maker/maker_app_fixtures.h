// Small fixtures of the maker's window tests: files written into a scratch program folder.
#pragma once

#include <QColor>
#include <QString>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace maker_test {

// The scratch folder as a folder value ("/tmp/qbktest.X/").
QString FolderOf(const testing_support::ScratchDir& dir);
// Writes bytes (as they stand) to folder + name, making missing folders.
void WriteFile(const QString& path, const std::string& bytes);
std::string ReadFile(const QString& path);
// A width × height BMP of one colour.
void WritePicture(const QString& path, int width, int height, QColor color = Qt::red);
// A minimal uncompressed Flash movie with the given stage and frame count.
void WriteMovie(const QString& path, int width, int height, int frames);

}  // namespace maker_test
