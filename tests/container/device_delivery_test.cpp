// Delivery to the reading device through a fake sysfs tree and mounts table.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "enum_usb.h"
#include "ombrevix.h"
#include "test_support.h"

namespace fs = std::filesystem;
using testing_support::PatternBytes;
using testing_support::ReadBytes;
using testing_support::ScopedEnv;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

namespace {

void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A fake machine: disks under sys/block, their mounts in a mounts file, mount points as folders.
class FakeMachine {
public:
    FakeMachine()
        : sysfs_("QBK_ENUMUSB_SYSFS", (dir_ / "sys").string()),
          mountsEnv_("QBK_ENUMUSB_MOUNTS", (dir_ / "mounts").string()) {
        fs::create_directories(dir_ / "sys" / "block");
        WriteText(dir_ / "mounts", "proc /proc proc rw 0 0\n");
    }

    // Adds a disk; bus "usb1" makes it a USB disk. mountName is a folder under the scratch dir.
    void AddDisk(const std::string& name, const std::string& bus, const std::string& vendor,
                 const std::string& model, const std::string& mountName, bool partition = true) {
        const fs::path device = dir_ / "sys" / "devices" / "pci0000:00" / bus / "1-1" / "block" / name;
        WriteText(device / "removable", "1\n");
        WriteText(device / "device" / "vendor", vendor + "   \n");
        WriteText(device / "device" / "model", model + "\n");
        fs::create_symlink(fs::relative(device, dir_ / "sys" / "block"), dir_ / "sys" / "block" / name);
        if (mountName.empty()) return;
        fs::create_directories(dir_ / mountName);
        std::string escaped;
        for (char c : (dir_ / mountName).string()) escaped += c == ' ' ? std::string("\\040") : std::string(1, c);
        std::ofstream(dir_ / "mounts", std::ios::app)
            << "/dev/" << name << (partition ? "1 " : " ") << escaped << " vfat rw 0 0\n";
    }

    fs::path operator/(const std::string& name) const { return dir_ / name; }
    const fs::path& Path() const { return dir_.Path(); }
    std::u16string U16(const std::string& name) const { return dir_.U16(name); }

private:
    ScratchDir dir_;
    ScopedEnv sysfs_, mountsEnv_;
};

// Stands in a folder while alive; the old working folder comes back however the test ends.
class WorkingFolder {
public:
    explicit WorkingFolder(const fs::path& folder) : previous_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~WorkingFolder() {
        std::error_code ignored;
        fs::current_path(previous_, ignored);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    fs::path previous_;
};

// Captures the shared library's message boxes (it has a presenter of its own).
class LibraryMessages {
public:
    LibraryMessages() { OmbrevixSetMessagePresenter(&Record, &texts_); }
    ~LibraryMessages() { OmbrevixSetMessagePresenter(nullptr, nullptr); }
    const std::vector<std::u16string>& Texts() const { return texts_; }

private:
    static int Record(void* context, const char16_t* caption, const char16_t* text, unsigned) {
        static_cast<std::vector<std::u16string>*>(context)->push_back(std::u16string(caption) + u": " + text);
        return 1;
    }
    std::vector<std::u16string> texts_;
};

}  // namespace

TEST(EnumUsbDisk, FindsOnlyTheDevicesMountedUsbDisks) {
    FakeMachine machine;
    machine.AddDisk("sda", "ata1", "Tolvo", "QBKReader Memory", "internal");  // not on USB
    machine.AddDisk("sdb", "usb1", "Tolvo", "QBKReader SDCard", "card x");     // space in path
    machine.AddDisk("sdc", "usb2", "Other", "QBKReader Memory", "stick");      // other vendor
    machine.AddDisk("sdd", "usb1", "Tolvo", "QBKReader Memory", "main", false);
    machine.AddDisk("sde", "usb1", "Tolvo", "QBKReader Memory", "");           // not mounted
    char firstRoot[260], firstId[1024], secondRoot[260], secondId[1024];
    ASSERT_EQ(EnumUsbDisk(firstRoot, firstId, secondRoot, secondId), 2);
    EXPECT_EQ(std::string(firstRoot), (machine / "card x").string() + "/");
    EXPECT_EQ(std::string(firstId), "QBKReader SDCard");
    EXPECT_EQ(std::string(secondRoot), (machine / "main").string() + "/");
    EXPECT_EQ(std::string(secondId), "QBKReader Memory");
}

// Whichever disk is enumerated first, the card is the one that reports the card's model.
TEST(DownQBKFile, TheCardIsKnownByItsModelInEitherOrder) {
    for (const bool cardFirst : {true, false}) {
        SCOPED_TRACE(cardFirst ? "card first" : "main storage first");
        FakeMachine machine;
        machine.AddDisk("sdb", "usb1", "Tolvo", cardFirst ? "QBKReader SDCard" : "QBKReader Memory",
                        cardFirst ? "card" : "main");
        machine.AddDisk("sdc", "usb1", "Tolvo", cardFirst ? "QBKReader Memory" : "QBKReader SDCard",
                        cardFirst ? "main" : "card");
        WriteBytes(machine / "b.qbk", PatternBytes(3000));
        const auto book = machine.U16("b.qbk");
        LibraryMessages capture;
        EXPECT_EQ(DownQBKFile(book.c_str(), u"m.qbk", nullptr, 1), 1);
        EXPECT_EQ(DownQBKFile(book.c_str(), u"c.qbk", nullptr, 2), 1);
        EXPECT_EQ(ReadBytes(machine / "main" / "book" / "m.qbk"), PatternBytes(3000));
        EXPECT_EQ(ReadBytes(machine / "card" / "c.qbk"), PatternBytes(3000));
        EXPECT_FALSE(fs::exists(machine / "card" / "book"));
        EXPECT_TRUE(capture.Texts().empty());
    }
}

TEST(DownQBKFile, DeliversToMainStorageOrCard) {
    FakeMachine machine;
    // The card is enumerated first: the main storage is then the second disk.
    machine.AddDisk("sdb", "usb1", "Tolvo", "QBKReader SDCard", "card");
    machine.AddDisk("sdc", "usb1", "Tolvo", "QBKReader Memory", "main");
    WriteBytes(machine / "b.qbk", PatternBytes(20000));
    const auto book = machine.U16("b.qbk");
    LibraryMessages capture;

    EXPECT_EQ(DownQBKFile(book.c_str(), u"My book.qbk", nullptr, 1), 1);
    EXPECT_EQ(ReadBytes(machine / "main" / "book" / "My book.qbk"), PatternBytes(20000));
    EXPECT_EQ(DownQBKFile(book.c_str(), u"On card.qbk", nullptr, 2), 1);
    EXPECT_EQ(ReadBytes(machine / "card" / "On card.qbk"), PatternBytes(20000));
    EXPECT_TRUE(capture.Texts().empty());

    // Another kind touches nothing; a name with folders never leaves the target folder.
    EXPECT_EQ(DownQBKFile(book.c_str(), u"x.qbk", nullptr, 3), 0);
    EXPECT_EQ(DownQBKFile(book.c_str(), u"../escape.qbk", nullptr, 1), 0);
    EXPECT_FALSE(fs::exists(machine / "main" / "escape.qbk"));
    EXPECT_FALSE(fs::exists(machine / "main" / "book" / "x.qbk"));
    // A missing book: a message, and no file on the device.
    EXPECT_EQ(DownQBKFile(machine.U16("none.qbk").c_str(), u"none.qbk", nullptr, 1), 0);
    ASSERT_EQ(capture.Texts().size(), 2u);  // the bad name, then the missing book
    EXPECT_EQ(capture.Texts()[1].rfind(u"Tolvo QBK: ", 0), 0u);
    EXPECT_FALSE(fs::exists(machine / "main" / "book" / "none.qbk"));
}

// A root that is not there (unmounted since the enumeration, or a mount folder whose name has
// no form in code page 936 and came back as "?"s) fails with a message and creates nothing.
TEST(DownQBKFile, MissingDiskRootFailsAndCreatesNothing) {
    FakeMachine machine;
    machine.AddDisk("sdb", "usb1", "Tolvo", "QBKReader SDCard", "card");
    machine.AddDisk("sdc", "usb1", "Tolvo", "QBKReader Memory", "\xEA\xB0\x80");  // Hangul
    WriteBytes(machine / "b.qbk", PatternBytes(3000));
    const auto book = machine.U16("b.qbk");
    fs::remove_all(machine / "card");
    LibraryMessages capture;
    {
        const WorkingFolder here(machine.Path());  // where a relative "??/" root would land
        EXPECT_EQ(DownQBKFile(book.c_str(), u"x.qbk", nullptr, 2), 0);
        EXPECT_EQ(DownQBKFile(book.c_str(), u"y.qbk", nullptr, 1), 0);
    }
    EXPECT_FALSE(fs::exists(machine / "card"));
    EXPECT_FALSE(fs::exists(machine / "\xEA\xB0\x80" / "book"));
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(machine.Path()))
        if (entry.path().filename() != "sys") left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<fs::path>{"b.qbk", "mounts", "\xEA\xB0\x80"}));
    ASSERT_EQ(capture.Texts().size(), 2u);
    for (const auto& text : capture.Texts()) EXPECT_EQ(text.rfind(u"Tolvo QBK: ", 0), 0u);
}

TEST(DownQBKFile, NoDeviceGivesZeroWithoutMessage) {
    FakeMachine machine;
    machine.AddDisk("sdb", "usb1", "Tolvo", "QBKReader Memory", "main");  // one disk only
    WriteBytes(machine / "b.qbk", PatternBytes(100));
    LibraryMessages capture;
    char a[260], b[1024], c[260], d[1024];
    EXPECT_EQ(GeteBookDriver(a, b, c, d), 1);
    EXPECT_EQ(DownQBKFile(machine.U16("b.qbk").c_str(), u"b.qbk", nullptr, 1), 0);
    EXPECT_TRUE(capture.Texts().empty());
}

// The enumeration library is taken from the container library's folder, never the current one.
TEST(DownQBKFile, EnumerationLibraryComesOnlyFromTheLibraryFolder) {
    ScratchDir dir;
    Dl_info info{};
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(&DownQBKFile), &info), 0);
    const fs::path built = fs::path(info.dli_fname).parent_path();
    fs::create_directories(dir / "lone");
    fs::copy_file(info.dli_fname, dir / "lone" / "libOmbrevix.so");
    fs::copy_file(built / "libEnumUSB.so", dir / "libEnumUSB.so");  // in the current folder only
    const WorkingFolder here(dir.Path());
    void* lone = ::dlopen((dir / "lone" / "libOmbrevix.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lone, nullptr) << ::dlerror();
    auto driver = reinterpret_cast<int (*)(char*, char*, char*, char*)>(::dlsym(lone, "GeteBookDriver"));
    ASSERT_NE(driver, nullptr);
    char a[260], b[1024], c[260], d[1024];
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(driver(a, b, c, d), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Tolvo QBK: Cann't Find EnumUSB.Dll\n");
    ::dlclose(lone);
}
