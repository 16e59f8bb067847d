// The maker's project file (".qbkp") on arbitrary bytes: the ZIP, the description and every
// entry taken out into a scratch folder, which nothing may leave.
#include <QByteArray>
#include <QString>

#include "fuzz_support.h"
#include "project/project_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::u16string& folder = fuzzing::ScratchFolder();
    maker::ReadProjectBytes(bytes, QString::fromStdU16String(folder));
    maker::ReadProjectBytes(bytes, QString());
    return 0;
}
