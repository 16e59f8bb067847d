/*
 * Exercises a registry store kept in files under a scratch folder. Values written by one
 * RegistryStore are read back by another, keys are listed and deleted, and two processes write to
 * the same folder at once. Each test makes its own ScratchDir first and hands its path to the
 * store, so no state passes between tests. Key and value names are looked up in a different case
 * from the one they were written in.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/registry_store.h"
#include "platform/text.h"
#include "test_support.h"

using platform::RegistryRoot;
using platform::RegistryStore;

TEST(RegistryStore, ValuesRoundTripThroughTheFile) {
    testing_support::ScratchDir dir;
    {
        RegistryStore store(dir.Path());
        // The text holds a quote, a backslash, a line break and a non-ASCII character, so whatever
        // escaping the file uses must undo itself exactly.
        ASSERT_TRUE(store.SetString(RegistryRoot::LocalMachine, u"Software\\Ombrevix\\QBK Maker",
                                    u"QBK Maker Path", u"/opt/a \"b\"\\c\nd 中"));
        ASSERT_TRUE(store.SetDword(RegistryRoot::CurrentUser, u"Software\\X", u"Count", 0xDEADBEEF));
        // An empty value name is a valid name of its own, kept beside Count under the same key.
        ASSERT_TRUE(store.SetString(RegistryRoot::CurrentUser, u"Software\\X", u"", u"default"));
    }
    RegistryStore store(dir.Path());  // a new instance reads the files
    EXPECT_EQ(store.GetString(RegistryRoot::LocalMachine, u"software\\OMBREVIX\\qbk maker",
                              u"qbk maker path"),
              u"/opt/a \"b\"\\c\nd 中");
    EXPECT_EQ(store.GetDword(RegistryRoot::CurrentUser, u"Software\\X", u"Count"), 0xDEADBEEFu);
    EXPECT_EQ(store.GetString(RegistryRoot::CurrentUser, u"Software\\X", u""), u"default");
    // Wrong type, other root, missing key.
    EXPECT_FALSE(store.GetString(RegistryRoot::CurrentUser, u"Software\\X", u"Count"));
    // Count exists only under CurrentUser, so finding it here would mean that the roots share
    // their keys.
    EXPECT_FALSE(store.GetDword(RegistryRoot::LocalMachine, u"Software\\X", u"Count"));
    EXPECT_FALSE(store.GetString(RegistryRoot::CurrentUser, u"Software\\Y", u""));
}

TEST(RegistryStore, SubKeysAndDeletion) {
    testing_support::ScratchDir dir;
    RegistryStore store(dir.Path());
    // Creating the deepest key must create its parents too: {A} is never created by itself, yet it
    // is expected to exist below.
    ASSERT_TRUE(store.CreateKey(RegistryRoot::ClassesRoot, u"CLSID\\{A}\\InprocServer32"));
    ASSERT_TRUE(store.SetString(RegistryRoot::ClassesRoot, u"CLSID\\{B}", u"", u"b"));
    // HKEY_CLASSES_ROOT is the machine's Software\Classes.
    EXPECT_TRUE(store.KeyExists(RegistryRoot::LocalMachine, u"Software\\Classes\\CLSID\\{A}"));
    // Only direct children are listed: InprocServer32, one level below {A}, must not appear.
    EXPECT_EQ(store.SubKeyNames(RegistryRoot::ClassesRoot, u"CLSID"),
              (std::vector<std::u16string>{u"{A}", u"{B}"}));
    EXPECT_EQ(store.ValueNames(RegistryRoot::ClassesRoot, u"CLSID\\{B}"),
              (std::vector<std::u16string>{u""}));

    // Deleting a key takes its subkeys with it, and a second delete returns false because nothing
    // is left.
    EXPECT_TRUE(store.DeleteKey(RegistryRoot::ClassesRoot, u"clsid\\{a}"));
    EXPECT_FALSE(store.KeyExists(RegistryRoot::ClassesRoot, u"CLSID\\{A}\\InprocServer32"));
    EXPECT_FALSE(store.DeleteKey(RegistryRoot::ClassesRoot, u"CLSID\\{A}"));
    // Removing a key's last value must leave the key itself in place.
    EXPECT_TRUE(store.DeleteValue(RegistryRoot::ClassesRoot, u"CLSID\\{B}", u""));
    EXPECT_FALSE(store.GetString(RegistryRoot::ClassesRoot, u"CLSID\\{B}", u""));
    EXPECT_TRUE(store.KeyExists(RegistryRoot::ClassesRoot, u"CLSID\\{B}"));
}

TEST(RegistryStore, TwoProcessesWritingAtOnceBothLand) {
    testing_support::ScratchDir dir;
    constexpr int kWrites = 40;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    const char16_t* key = child == 0 ? u"Software\\Child" : u"Software\\Parent";
    // Constructed after the fork, so parent and child each have their own instance over the same
    // folder.
    RegistryStore store(dir.Path());
    for (int i = 0; i < kWrites; ++i)
        store.SetDword(RegistryRoot::CurrentUser, key,
                       platform::Utf8ToUtf16("v" + std::to_string(i)), static_cast<std::uint32_t>(i));
    // _exit ends the child without running the destructors of dir and store or going on into the
    // parent's checks.
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The parent's store must also see the 40 values the child wrote through its own instance. A
    // writer that saved a stale copy over the other's work would leave fewer.
    for (const char16_t* name : {u"Software\\Child", u"Software\\Parent"})
        EXPECT_EQ(store.ValueNames(RegistryRoot::CurrentUser, name).size(),
                  static_cast<std::size_t>(kWrites))
            << platform::Utf16ToUtf8(name);
}
