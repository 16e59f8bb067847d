// A made book onto the reading device (a fake machine's USB disks), and the reader chosen to
// open books with.
#include <gtest/gtest.h>

#include <QFile>
#include <fstream>
#include <unistd.h>

#include "book_actions.h"
#include "platform/qstring_path.h"
#include "book_delivery.h"
#include "container_linked.h"
#include "export_fixtures.h"
#include "ombrevix.h"
#include "test_support.h"

using namespace export_test;
using qbkexport::DeliveryOutcome;
using testing_support::ScopedEnv;
using testing_support::ScratchDir;

namespace {

// Creates the missing parent folders, so callers can name a deep path in the fake tree directly.
// The temporary stream is closed at the end of its statement, so the content is on disk when the
// function returns.
void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// The device: its main storage and its storage card as USB disks mounted at dir/device and
// dir/card.
void AttachDevice(const ScratchDir& dir) {
    // Both disks hang under the same USB port folder, 1-1, and share a vendor; only the model
    // tells storage from card.
    for (const auto& [disk, model, mount] : {std::tuple{"sdx", "QBKReader Memory", "device"},
                                             std::tuple{"sdy", "QBKReader SDCard", "card"}}) {
        const fs::path device = dir / "sys/devices/pci0000:00/usb1/1-1/block" / disk;
        WriteText(device / "removable", "1\n");
        WriteText(device / "device/vendor", "Tolvo\n");
        WriteText(device / "device/model", std::string(model) + "\n");
        fs::create_directories(dir / "sys/block");
        // The link target is relative to the folder holding the link, as in the real sysfs: sdx
        // becomes ../devices/pci0000:00/usb1/1-1/block/sdx and so resolves inside the scratch
        // folder.
        fs::create_symlink(fs::relative(device, dir / "sys/block"), dir / "sys/block" / disk);
        fs::create_directories(dir / mount);
        // Appending keeps the proc line the test wrote earlier and the first disk's line when the
        // second is added. The device named is the first partition, sdx1, while the sysfs folder
        // is that of the whole disk, sdx.
        std::ofstream(dir / "mounts", std::ios::app) << "/dev/" << disk << "1 " << (dir / mount).string() << " vfat rw 0 0\n";
    }
}

}  // namespace

TEST(Delivery, ATextBookGoesWithItsPageIndexAndNoDeviceIsSaidPlainly) {
    ScratchDir dir;
    // An empty block folder and a table with no disk in it make up a machine without the device;
    // the same tree gets the disks later, with the environment unchanged.
    fs::create_directories(dir / "sys/block");
    WriteText(dir / "mounts", "proc /proc proc rw 0 0\n");
    ScopedEnv sysfs("QBK_ENUMUSB_SYSFS", (dir / "sys").string());
    ScopedEnv mounts("QBK_ENUMUSB_MOUNTS", (dir / "mounts").string());
    TextBookSpec spec;
    spec.text = u"第一章\n春天来了。";
    MakeTextBook(dir / "novel.qbk", spec);
    std::vector<std::pair<int, int>> steps;
    std::string error;
    EXPECT_EQ(qbkexport::SendToDevice(qbkexport::LinkedContainerApi(), (dir / "novel.qbk").string(), nullptr, error),
              DeliveryOutcome::NoDevice);

    AttachDevice(dir);
    const auto outcome = qbkexport::SendToDevice(qbkexport::LinkedContainerApi(), (dir / "novel.qbk").string(),
                                                 [&](int done, int total) { steps.emplace_back(done, total); }, error);
    ASSERT_EQ(outcome, DeliveryOutcome::Sent) << error;
    // Progress starts with a report of 0 before any step is done and ends with done equal to
    // total.
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
    // The copy on the device is the indexed one: CopyQBKFile of it changes nothing.
    const fs::path sent = dir / "device/book/novel.qbk";
    ASSERT_TRUE(fs::exists(sent));
    EXPECT_GT(fs::file_size(sent), fs::file_size(dir / "novel.qbk"));
    const std::u16string sent16 = dir.U16("device/book/novel.qbk"), again = dir.U16("again.qbk");
    ASSERT_EQ(CopyQBKFile(sent16.c_str(), again.c_str()), 1);
    EXPECT_EQ(Slurp(dir / "again.qbk"), Slurp(sent));
}

TEST(BookActions, TheRegisteredReaderFirstElseOursBesideTheProgram) {
    ScratchDir dir;
    const QString folder = QString::fromStdString(dir.Path().string());
    // Neither a registered reader nor one in the folder exists yet, so the answer is an empty
    // string. The next checks add one at a time: a registered path that does not exist falls back
    // to the folder's QBKReader, and one that exists wins over it.
    EXPECT_EQ(qbkexport::ReaderProgram(QString(), folder), QString());
    WriteText(dir / "QBKReader", "#!/bin/sh\n");
    fs::permissions(dir / "QBKReader", fs::perms::owner_all);
    EXPECT_EQ(qbkexport::ReaderProgram(folder + "/missing", folder), folder + "/QBKReader");
    WriteText(dir / "other/Reader", "#!/bin/sh\n");
    fs::permissions(dir / "other/Reader", fs::perms::owner_all);
    EXPECT_EQ(qbkexport::ReaderProgram(folder + "/other/Reader", folder), folder + "/other/Reader");
    // The flag picks the syntax: false gives name and pattern in brackets with ;; between entries,
    // true gives name and pattern parted by a bar.
    EXPECT_EQ(qbkexport::ExportFilter(2, false), "CBZ (*.cbz);;PDF (*.pdf)");
    EXPECT_EQ(qbkexport::ExportFilter(3, true), "EPUB|*.epub");
}

// The reader is given the book by the bytes of its name: a GBK name from a Windows archive
// reaches it unchanged, and the reader outlives the call (started detached).
TEST(BookActions, TheReaderGetsTheBookByTheBytesOfItsName) {
    ScratchDir dir;
    const fs::path reader = dir / "Reader";
    const fs::path seen = dir / "seen";
    // The script sleeps first, so it is still running when the call that started it comes back. It
    // writes to a .part file and renames it, so once the awaited file exists its content is
    // complete. printf adds no newline, which lets the name be compared exactly.
    WriteText(reader, "#!/bin/sh\nsleep 0.2\nprintf '%s' \"$1\" > \"" + seen.string() + ".part\" && mv \"" +
                          seen.string() + ".part\" \"" + seen.string() + "\"\n");
    fs::permissions(reader, fs::perms::owner_all);
    // These bytes are not valid UTF-8: D6 opens a two-byte sequence, but D0 cannot continue it. A
    // plain UTF-8 conversion to QString would lose them, hence QStringFromPathBytes below.
    const std::string book = (dir / "\xD6\xD0\xCE\xC4.qbk").string();  // 中文 in GBK
    WriteText(fs::path(book), "book");
    ASSERT_TRUE(qbkexport::OpenInReader(platform::QStringFromPathBytes(reader.string()),
                                        platform::QStringFromPathBytes(book)));
    // Waits at most 200 × 20 ms, about 4 seconds, and goes on as soon as the file appears.
    for (int i = 0; i < 200 && !fs::exists(seen); ++i) ::usleep(20000);
    ASSERT_TRUE(fs::exists(seen));
    EXPECT_EQ(Slurp(seen), book);
    EXPECT_FALSE(qbkexport::OpenInReader(platform::QStringFromPathBytes((dir / "none").string()),
                                         platform::QStringFromPathBytes(book)));
}
