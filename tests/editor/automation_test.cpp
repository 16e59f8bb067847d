// The control module as a host meets it: registration into the registry store, creation by
// class identifier and ProgID through dlopen + DllGetClassObject, the dispatch interface by
// DISPID and name, the type library, saved state, version data and unloading.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "editor_fixtures.h"
#include "platform/qt/control_host.h"
#include "platform/qt/qbk_maker_ctl_lib.h"
#include "platform/qt/tqbk_maker_ctl.h"
#include "test_support.h"

namespace fs = std::filesystem;
using namespace platform::automation;
using platform::RegistryRoot;
using platform::RegistryStore;
using platform::TQBKMakerCtl;
using testing_support::ScopedEnv;
using testing_support::ScratchDir;
namespace lib = platform::qbkmakerctl;

namespace {

// Plays the host's part against the built control module. DllRegisterServer fills a registry
// store, creation looks the class up in that store and loads the module from the path recorded
// there, and members are then called by DISPID or through TQBKMakerCtl. ControlModule gives each
// of its tests a private store and temporary folder, HostedControl adds a registered module and a
// parent window, and the parameterized suites build on HostedControl. The environment has to name
// the private store before the module registers, because module and test meet through that folder
// alone. The last tests read the module file itself, its version data and its dynamic symbols, and
// need no store.
const QString kModule = QStringLiteral(QBK_CONTROL_MODULE);
constexpr char kPropPageClsid[] = "{4014E5B5-4D71-42C4-A77F-11777890D775}";
constexpr char kPropPageProgId[] = "QBKMAKERCTL.QBKMakerCtlPropPage.1";

template <class Function>
Function ModuleEntry(const char* name) {
    // Repeated dlopen calls on the same file return the same handle and raise its count. The
    // handle is not closed here, so the module's object and lock counts live on between calls,
    // which the CanUnloadNow checks depend on. RTLD_LOCAL keeps its symbols out of lookups by
    // other libraries.
    void* module = ::dlopen(QBK_CONTROL_MODULE, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(module, nullptr) << ::dlerror();
    // The null check matters: with glibc a null handle is RTLD_DEFAULT, so dlsym would search the
    // whole process instead of failing.
    return reinterpret_cast<Function>(module ? ::dlsym(module, name) : nullptr);
}
HResult Register() { return ModuleEntry<DllRegisterServerFunction>("DllRegisterServer")(); }
HResult Unregister() { return ModuleEntry<DllUnregisterServerFunction>("DllUnregisterServer")(); }
// kSOk means nothing holds the module, kSFalse that an object or a factory lock still does. Both
// are success codes, so callers compare the exact value.
HResult CanUnloadNow() { return ModuleEntry<DllCanUnloadNowFunction>("DllCanUnloadNow")(); }

std::u16string U16(const char* text) { return QString::fromLatin1(text).toStdU16String(); }
// Class keys are relative to ClassesRoot; the braces are part of clsid.
std::u16string ClassKey(const char* clsid) { return u"CLSID\\" + U16(clsid); }
// Written out instead of taken from lib::, so a changed identifier in the shared header shows up
// as a failure. Comparisons are by text, which makes the upper case and the braces significant.
const char* kControlClsid = "{250922C9-A54F-42A6-A9CB-4D928B81183B}";
const char* kLibId = "{0B5BA896-220F-485C-9065-A37EF47F86E6}";

// A registry store and a temporary folder of the test's own (CloseQBK empties "~QBK*.tmp" in
// the temporary folder; other test runs keep theirs).
class ControlModule : public testing::Test {
protected:
    // The store is opened on the same folder that QBK_REGISTRY_DIR names, so the test reads what
    // the module writes. The initializers use dir_, which is why it has to be declared before the
    // other members.
    ControlModule()
        : registry_("QBK_REGISTRY_DIR", (dir_ / "registry").string()),
          temp_("TMPDIR", (dir_ / "tmp").string()),
          store_(dir_ / "registry") {
        // TMPDIR already names this folder, but nothing has created it yet, and it has to exist
        // before the control puts files there.
        fs::create_directories(dir_ / "tmp");
    }

    // Reads one string under ClassesRoot. A missing value comes back as nullopt, so EXPECT_EQ
    // against a text fails for it instead of comparing a substitute.
    std::optional<QString> Value(const std::u16string& key, const std::u16string& name = u"") {
        const auto value = store_.GetString(RegistryRoot::ClassesRoot, key, name);
        if (!value) return std::nullopt;
        return QString::fromStdU16String(*value);
    }

    // Declared first, so it is built before the members that need its path and destroyed after
    // them.
    ScratchDir dir_;
    ScopedEnv registry_;
    ScopedEnv temp_;
    RegistryStore store_;
};

// A registered module and a host window.
class HostedControl : public ControlModule {
protected:
    // Runs after the ControlModule constructor, so the registration lands in the private store. A
    // fatal failure here makes googletest skip the test body.
    void SetUp() override { ASSERT_EQ(Register(), kSOk); }

    // Creates the control through the registered class with host_ as its parent. It records a
    // failure but still returns the pointer, which may be null, so callers assert on it before
    // use.
    std::unique_ptr<TQBKMakerCtl> Create() {
        // Starting from a failure code means that a Create which never sets the result is noticed.
        HResult result = kEFail;
        auto control = TQBKMakerCtl::Create(&host_, store_, &result);
        EXPECT_EQ(result, kSOk) << ResultText(result).toStdString();
        return control;
    }

    // Belongs to the fixture, so it outlives the controls that test bodies hold as locals and
    // those are released before their parent window goes.
    QWidget host_;
};

// ---------------------------------------------------------------------------------------------
// Registration

TEST_F(ControlModule, RegisteringWritesClassesProgIdsAndTypeLibraryTwice) {
    // The second pass registers over the keys of the first and must give the same values; the
    // check at the end of the loop catches duplicates.
    for (int time = 0; time < 2; ++time) {
        ASSERT_EQ(Register(), kSOk) << "registration " << time + 1;
        EXPECT_EQ(Value(ClassKey(kControlClsid)), "QBKMakerCtl Control");
        // The module has to record its absolute path, even if QBK_CONTROL_MODULE is a relative
        // one, since a host may start from another working directory.
        EXPECT_EQ(Value(ClassKey(kControlClsid) + u"\\InprocServer32"),
                  fs::absolute(QBK_CONTROL_MODULE).string().c_str());
        EXPECT_EQ(Value(ClassKey(kControlClsid) + u"\\InprocServer32", u"ThreadingModel"),
                  "Apartment");
        EXPECT_EQ(Value(ClassKey(kControlClsid) + u"\\ProgID"), lib::kProgId);
        // Stored as decimal text: 0x20191 is 0x20000 + 0x191, that is 131072 + 401 = 131473.
        EXPECT_EQ(Value(ClassKey(kControlClsid) + u"\\MiscStatus\\1"), "131473");  // 0x20191
        EXPECT_EQ(Value(ClassKey(kControlClsid) + u"\\TypeLib"), kLibId);
        EXPECT_TRUE(
            store_.KeyExists(RegistryRoot::ClassesRoot, ClassKey(kControlClsid) + u"\\Control"));
        // The way back from ProgID to class identifier, which creation by ProgID needs; the class
        // key's ProgID value covers the other direction.
        EXPECT_EQ(Value(U16(lib::kProgId) + u"\\CLSID"), kControlClsid);
        EXPECT_EQ(Value(ClassKey(kPropPageClsid)), "QBKMakerCtl Property Page");
        EXPECT_EQ(Value(U16(kPropPageProgId) + u"\\CLSID"), kPropPageClsid);
        EXPECT_EQ(Value(u"TypeLib\\" + U16(kLibId) + u"\\1.0"),
                  "QBKMakerCtl ActiveX Control module");
        EXPECT_EQ(Value(u"Interface\\{101843B1-CEFF-445B-9194-3062D487D882}"),
                  "_DQBKMakerCtlEvents");
        // The same keys, not a second copy of them.
        EXPECT_EQ(store_.SubKeyNames(RegistryRoot::ClassesRoot, u"TypeLib").size(), 1u);
    }
}

TEST_F(ControlModule, UnregisteringRemovesWhatRegisteringWrote) {
    ASSERT_EQ(Register(), kSOk);
    // A key of another control, set before unregistering, shows that the module removes its own
    // entries and leaves the rest of ClassesRoot alone.
    store_.SetString(RegistryRoot::ClassesRoot, u"OTHER.Control.1", u"", u"kept");
    ASSERT_EQ(Unregister(), kSOk);
    // Checking the top key of each entry is enough, because a key that is gone takes its subkeys
    // with it.
    for (const std::u16string& key :
         {U16(lib::kProgId), U16(kPropPageProgId), ClassKey(kControlClsid),
          ClassKey(kPropPageClsid), u"TypeLib\\" + U16(kLibId),
          u"Interface\\" + GuidText(lib::kDispatchIid).toStdU16String()})
        EXPECT_FALSE(store_.KeyExists(RegistryRoot::ClassesRoot, key))
            << QString::fromStdU16String(key).toStdString();
    EXPECT_EQ(Value(u"OTHER.Control.1"), "kept");
    // Nothing left to remove is no failure.
    EXPECT_EQ(Unregister(), kSOk);
}

// A host registers the module it ships unless that very file is registered: another program
// folder's module (an older install) is replaced, a gone one too; a host without its own module
// keeps the registered one.
TEST_F(ControlModule, AHostRegistersItsOwnModuleOverAnotherFolders) {
    // A real copy of the module, so the first case replaces a file that exists and could be
    // loaded; the replacement depends on its location, not on it being broken.
    const fs::path elsewhere = dir_ / "older install" / "libQBKMakerCtl.so";
    fs::create_directories(elsewhere.parent_path());
    fs::copy_file(fs::path(QBK_CONTROL_MODULE), elsewhere);
    const std::u16string server = ClassKey(kControlClsid) + u"\\InprocServer32";
    // Compares canonical paths, so two spellings of one file count as equal. QFileInfo gives an
    // empty path for a file that does not exist, so a stale entry left in place cannot match the
    // module.
    const auto registered = [&] {
        QString path;
        EXPECT_EQ(RegisteredModule(store_, lib::kClsid, &path), kSOk);
        return QFileInfo(path).canonicalFilePath();
    };
    QString error;
    // The first pass starts with nothing registered except the server path set here; the second
    // finds the full registration from the first with its path pointed at a missing file.
    for (const fs::path& before : {elsewhere, dir_ / "gone.so"}) {
        store_.SetString(RegistryRoot::ClassesRoot, server, u"", before.u16string());
        ASSERT_TRUE(RegisterOwnModule(store_, lib::kClsid, kModule, &error)) << error.toStdString();
        EXPECT_EQ(registered(), QFileInfo(kModule).canonicalFilePath()) << before;
    }
    // Now the host's own module is the missing one. RegisterOwnModule still answers true, and the
    // entry for the other folder stays.
    store_.SetString(RegistryRoot::ClassesRoot, server, u"", elsewhere.u16string());
    ASSERT_TRUE(RegisterOwnModule(store_, lib::kClsid,
                                              QString::fromStdString((dir_ / "none" / "libQBKMakerCtl.so").string()), &error));
    EXPECT_EQ(registered(), QFileInfo(QString::fromStdString(elsewhere.string())).canonicalFilePath());
}

TEST_F(ControlModule, AStoreThatCannotBeWrittenFailsWithTheTypeLibraryCode) {
    // A folder cannot be created below a regular file, whoever runs the test. Taking away write
    // permission would not stop root.
    std::ofstream(dir_ / "file") << "x";
    // Replaces the fixture's setting for the rest of this test. The module picks the new folder up
    // at its next registration, although it may already be loaded.
    ScopedEnv unwritable("QBK_REGISTRY_DIR", (dir_ / "file" / "registry").string());
    // The code has its top bit set and is negative as a signed 32-bit number, so both sides are
    // compared as unsigned.
    EXPECT_EQ(static_cast<std::uint32_t>(Register()), 0x80040200u);
}

// ---------------------------------------------------------------------------------------------
// Creation

struct CreationRow {
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // characters googletest accepts there.
    const char* name;
    const char* classIdOrProgId;
    HResult expected;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CreationRow. Without it, a failure would print the raw bytes of the struct, pointers included.
void PrintTo(const CreationRow& row, std::ostream* out) { *out << row.name; }

// The module is registered before each row runs, so the failing rows fail because of the text they
// pass and not because the store is empty.
class Creation : public HostedControl, public testing::WithParamInterface<CreationRow> {};

TEST_P(Creation, ByClassIdentifierOrProgId) {
    const CreationRow& row = GetParam();
    HResult result = kEFail;
    ComPtr<Dispatch> control =
        CreateControl(store_, QString::fromLatin1(row.classIdOrProgId), &host_, &result);
    EXPECT_EQ(result, row.expected) << ResultText(result).toStdString();
    // The pointer and the code have to agree: an object for a success code, null for a failure.
    EXPECT_EQ(static_cast<bool>(control), Succeeded(row.expected));
    if (!control) return;
    const auto window = control.As<OleWindow>(kIidOleWindow);
    ASSERT_TRUE(window);
    ASSERT_NE(window->Window(), nullptr);
    // The control's window is a child of the host's, so Qt destroys it together with the host
    // window.
    EXPECT_EQ(window->Window()->parentWidget(), &host_);
    EXPECT_EQ(window->Window()->objectName(), "QBKMakerCtl");
}

// The two failures differ by the form of the text. A well-formed identifier that no key describes
// gives kRegdbEClassNotReg, while text that is neither an identifier nor a known ProgID gives
// kCoEClassString. Both forms are matched without regard to case.
INSTANTIATE_TEST_SUITE_P(
    ControlModule, Creation,
    testing::Values(CreationRow{"ClassId", "{250922C9-A54F-42A6-A9CB-4D928B81183B}", kSOk},
                    CreationRow{"ClassIdLowerCase", "{250922c9-a54f-42a6-a9cb-4d928b81183b}", kSOk},
                    CreationRow{"ProgId", "QBKMAKERCTL.QBKMakerCtlCtrl.1", kSOk},
                    CreationRow{"ProgIdAnyCase", "qbkmakerctl.qbkmakerctlctrl.1", kSOk},
                    CreationRow{"UnknownProgId", "QBKMAKERCTL.Nothing.1", kCoEClassString},
                    CreationRow{"UnregisteredClassId", "{00000000-1111-2222-3333-444444444444}",
                                kRegdbEClassNotReg},
                    CreationRow{"Empty", "", kCoEClassString}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostedControl, AModuleThatIsGoneOrHasNoEntryPointIsReported) {
    const std::u16string server = ClassKey(kControlClsid) + u"\\InprocServer32";
    // Only the server path is replaced. ProgID and class still resolve, so the failure comes from
    // loading the module.
    store_.SetString(RegistryRoot::ClassesRoot, server, u"", (dir_ / "gone.so").u16string());
    // Starts from success because a failure is expected here; a result left untouched would not
    // pass.
    HResult result = kSOk;
    EXPECT_FALSE(CreateControl(store_, QString::fromLatin1(lib::kProgId), &host_, &result));
    EXPECT_EQ(result, kCoEDllNotFound);
    // A loadable library without DllGetClassObject: the C library itself.
    store_.SetString(RegistryRoot::ClassesRoot, server, u"", u"libc.so.6");
    // The result still holds kCoEDllNotFound from the call before, so the next check proves that a
    // new code was written. The library is found by its bare name through the loader's search
    // path.
    EXPECT_FALSE(CreateControl(store_, QString::fromLatin1(lib::kProgId), &host_, &result));
    EXPECT_EQ(result, kCoEErrorInDll);
}

TEST_F(HostedControl, ThePropertyPageIsAnEmptyPageCalledGeneral) {
    ComPtr<OleWindow> page;
    // Asks for the window interface directly, because the page has no dispatch interface to create
    // it by, as the end of this test confirms.
    ASSERT_EQ(CreateInstance(store_, QString::fromLatin1(kPropPageProgId), &host_, kIidOleWindow,
                             page.Out()),
              kSOk);
    ASSERT_NE(page->Window(), nullptr);
    EXPECT_EQ(page->Window()->windowTitle(), "General");
    EXPECT_TRUE(page->Window()->children().isEmpty());
    ComPtr<Dispatch> noDispatch;
    EXPECT_EQ(page->QueryInterface(kIidDispatch, noDispatch.Out()), kENoInterface);
}

// The count behind DllCanUnloadNow follows living objects and LockServer calls. A class factory
// that is merely held does not count, hence kSOk while factory is alive.
TEST_F(HostedControl, TheModuleStaysInUseWhileAnObjectLivesOrTheFactoryIsLocked) {
    ComPtr<ClassFactory> factory;
    ASSERT_EQ(GetClassObject(store_, lib::kClsid, kIidClassFactory, factory.Out()), kSOk);
    EXPECT_EQ(CanUnloadNow(), kSOk);
    ComPtr<Dispatch> control;
    ASSERT_EQ(factory->CreateInstance(&host_, kIidDispatch, control.Out()), kSOk);
    EXPECT_EQ(CanUnloadNow(), kSFalse);
    // A QPointer turns null when its widget is deleted, where a plain pointer would dangle. The
    // OleWindow reference is a temporary that ends with this statement, so control holds the last
    // reference when it is reset.
    QPointer<QWidget> window = control.As<OleWindow>(kIidOleWindow)->Window();
    control.Reset();
    EXPECT_TRUE(window.isNull()) << "the last release deletes the control's window";
    EXPECT_EQ(CanUnloadNow(), kSOk);
    // A lock keeps the module in use with no object alive, which lets a host hold on to it between
    // two creations. Each lock needs its matching LockServer(false).
    factory->LockServer(true);
    EXPECT_EQ(CanUnloadNow(), kSFalse);
    factory->LockServer(false);
    EXPECT_EQ(CanUnloadNow(), kSOk);
    ComPtr<ClassFactory> other;
    EXPECT_EQ(GetClassObject(store_, GuidOf("{00000000-1111-2222-3333-444444444444}"),
                             kIidClassFactory, other.Out()),
              kRegdbEClassNotReg);
}

// Qt deletes child widgets with their parent, so the window can go while references to the control
// remain. The object must survive that and answer with an error instead of touching the dead
// widget.
TEST_F(HostedControl, AControlWhoseWindowItsParentDestroyedAnswersUnexpected) {
    auto parent = std::make_unique<QWidget>();
    HResult result = kEFail;
    auto control = TQBKMakerCtl::Create(parent.get(), store_, &result);
    ASSERT_TRUE(control);
    parent.reset();
    EXPECT_EQ(control->Widget(), nullptr);
    EXPECT_EQ(control->GetTotalPage(), -1);
    // The -1 alone would not tell a dead window from a method that answers -1 in normal use, as
    // the idle methods do; LastResult separates the two.
    EXPECT_EQ(control->LastResult(), kEUnexpected);
}

// ---------------------------------------------------------------------------------------------
// The type library

TEST_F(HostedControl, TheTypeLibraryComesFromTheModuleAndDeclaresNoEvents) {
    // The module describes itself through ProvideClassInfo, so these descriptions come across the
    // module boundary. Identifiers are compared as text by way of GuidText.
    auto control = Create();
    ASSERT_TRUE(control);
    const auto info = control->Interface<ProvideClassInfo>(kIidProvideClassInfo);
    ASSERT_TRUE(info);
    const TypeLibDesc* library = info->GetTypeLibrary();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(GuidText(library->libid), kLibId);
    EXPECT_STREQ(library->name, "QBKMAKERCTLLib");
    EXPECT_EQ(library->majorVersion, 1);
    EXPECT_EQ(library->minorVersion, 0);
    EXPECT_EQ(library->lcid, 0x0409u);
    EXPECT_STREQ(library->helpString, "QBKMakerCtl ActiveX Control module");
    EXPECT_STREQ(library->helpFile, "QBKMakerCtl.hlp");
    const CoClassDesc* coclass = info->GetClassInfo();
    ASSERT_NE(coclass, nullptr);
    EXPECT_EQ(GuidText(coclass->clsid), kControlClsid);
    EXPECT_STREQ(coclass->helpString, "QBKMakerCtl Control");
    EXPECT_EQ(GuidText(coclass->dispatch->iid), "{28D27EA6-7918-4AF5-9F0A-E81D72B72F48}");
    EXPECT_STREQ(coclass->dispatch->helpString, "Dispatch interface for QBKMakerCtl Control");
    EXPECT_EQ(GuidText(coclass->events->iid), "{101843B1-CEFF-445B-9194-3062D487D882}");
    EXPECT_STREQ(coclass->events->name, "_DQBKMakerCtlEvents");
    // The event interface exists by name and identifier but has no members, so there is nothing
    // for a host to sink. Notifications travel as messages to the container window instead.
    EXPECT_TRUE(coclass->events->members.empty());
    // _DQBKMakerCtl by its own identifier is the dispatch interface.
    ComPtr<Dispatch> byIid;
    // The same object has to answer both the general dispatch identifier and this interface's own.
    EXPECT_EQ(control->DefaultInterface()->QueryInterface(lib::kDispatchIid, byIid.Out()), kSOk);
}

// The dispatch interface in its published order: DISPID = position + 1.
constexpr const char* kMemberNames[] = {"BackgroundImage",
                                        "BackgroundAudio",
                                        "Cover",
                                        "BackCover",
                                        "LeftMargin",
                                        "RightMargin",
                                        "TopMargin",
                                        "BottomMargin",
                                        "TextFontFamily",
                                        "TextFontSize",
                                        "TextFontStyle",
                                        "TextFontColor",
                                        "TextFormat",
                                        "TextLineSpace",
                                        "MakeMode",
                                        "Author",
                                        "BookName",
                                        "ControlBackColor",
                                        "TextDirect",
                                        "BookType",
                                        "MusicType",
                                        "WordSpace",
                                        "AddImage",
                                        "AddFlash",
                                        "AddVideo",
                                        "AddText",
                                        "SaveTextQBK",
                                        "OpenQBK",
                                        "CloseQBK",
                                        "InsertPage",
                                        "RemoveCurPage",
                                        "GotoPage",
                                        "MakeQBK",
                                        "SaveMagQBK",
                                        "AddTextBox",
                                        "NexPage",
                                        "PrevPage",
                                        "RemoveCurTag",
                                        "GetTextCoverImage",
                                        "AddAudio",
                                        "CurTagPrevLayer",
                                        "CurTagNextLayer",
                                        "CurTagTopLayer",
                                        "CurTagBottomLayer",
                                        "GetTotalPage",
                                        "RemoveCurAudio",
                                        "CurTagExternLink",
                                        "CurTagInnerLink",
                                        "RemoveCurTagLink",
                                        "SetCurTextboxColor",
                                        "AddFlashQBK",
                                        "SaveFlashQBK",
                                        "PreTextView",
                                        "GetCurPage",
                                        "SetCurTextboxFont",
                                        "StopCurPage",
                                        "StartCurPage",
                                        "RemoveAllTag",
                                        "Undo",
                                        "Redo",
                                        "CanUndo",
                                        "CanRedo",
                                        "SaveProject",
                                        "OpenProject",
                                        "ClearUndo",
                                        "BeginUndoGroup",
                                        "EndUndoGroup"};

// Parameter types of the methods, one letter each: B BSTR, S short, L long.
const std::map<std::string, std::string> kMethodParams = {{"AddImage", "BSSSSS"},
                                                          {"AddFlash", "BSSSS"},
                                                          {"AddVideo", "BSSSS"},
                                                          {"AddText", "B"},
                                                          {"SaveTextQBK", "B"},
                                                          {"OpenQBK", "B"},
                                                          {"CloseQBK", ""},
                                                          {"InsertPage", "L"},
                                                          {"RemoveCurPage", ""},
                                                          {"GotoPage", "L"},
                                                          {"MakeQBK", "SB"},
                                                          {"SaveMagQBK", "BS"},
                                                          {"AddTextBox", "BSSSSSSSSLLBLSSS"},
                                                          {"NexPage", ""},
                                                          {"PrevPage", ""},
                                                          {"RemoveCurTag", ""},
                                                          {"GetTextCoverImage", "B"},
                                                          {"AddAudio", "B"},
                                                          {"CurTagPrevLayer", ""},
                                                          {"CurTagNextLayer", ""},
                                                          {"CurTagTopLayer", ""},
                                                          {"CurTagBottomLayer", ""},
                                                          {"GetTotalPage", ""},
                                                          {"RemoveCurAudio", "S"},
                                                          {"CurTagExternLink", "B"},
                                                          {"CurTagInnerLink", "S"},
                                                          {"RemoveCurTagLink", ""},
                                                          {"SetCurTextboxColor", "LL"},
                                                          {"AddFlashQBK", "B"},
                                                          {"SaveFlashQBK", "B"},
                                                          {"PreTextView", "B"},
                                                          {"GetCurPage", ""},
                                                          {"SetCurTextboxFont", "BSLSS"},
                                                          {"StopCurPage", ""},
                                                          {"StartCurPage", ""},
                                                          {"RemoveAllTag", "L"},
                                                          {"Undo", ""},
                                                          {"Redo", ""},
                                                          {"CanUndo", ""},
                                                          {"CanRedo", ""},
                                                          {"SaveProject", "B"},
                                                          {"OpenProject", "B"},
                                                          {"ClearUndo", ""},
                                                          {"BeginUndoGroup", ""},
                                                          {"EndUndoGroup", ""}};
// Property types.
const std::map<std::string, char> kPropertyTypes = {
    {"BackgroundImage", 'B'}, {"BackgroundAudio", 'B'}, {"Cover", 'B'},
    {"BackCover", 'B'},       {"LeftMargin", 'L'},      {"RightMargin", 'L'},
    {"TopMargin", 'L'},       {"BottomMargin", 'L'},    {"TextFontFamily", 'B'},
    {"TextFontSize", 'S'},    {"TextFontStyle", 'S'},   {"TextFontColor", 'L'},
    {"TextFormat", 'S'},      {"TextLineSpace", 'S'},   {"MakeMode", 'S'},
    {"Author", 'B'},          {"BookName", 'B'},        {"ControlBackColor", 'L'},
    {"TextDirect", 'L'},      {"BookType", 'S'},        {"MusicType", 'S'},
    {"WordSpace", 'S'}};

// Maps a type to the letter used in the tables. A type outside the three becomes '?', which
// matches no table entry and so shows up as a plain mismatch.
char Letter(VarType type) {
    return type == VarType::Bstr ? 'B'
           : type == VarType::I2 ? 'S'
           : type == VarType::I4 ? 'L'
                                 : '?';
}

// A value of the type a letter names that no member can do harm with.
Variant ValueOf(char letter) {
    if (letter == 'B') return Variant(QStringLiteral("no such file"));
    // The explicit int16_t selects the short form of Variant; a bare 7 is an int and would not
    // make an I2.
    if (letter == 'S') return Variant(std::int16_t{7});
    return Variant(std::int32_t{7});
}

// Walks the whole table on one control, in DISPID order, so each member meets the state left by
// those before it. For each it checks the name lookup, the declared types, one accepted call and
// the refusals.
TEST_F(HostedControl, EveryDispIdIsReachableByNameWithItsTypes) {
    auto control = Create();
    ASSERT_TRUE(control);
    Dispatch& dispatch = *control->DefaultInterface();
    const InterfaceDesc* interface = dispatch.GetTypeInfo();
    ASSERT_NE(interface, nullptr);
    // Fatal, because the loop below relies on the table and the interface being equally long; it
    // also catches a member added to the interface but not to the table.
    ASSERT_EQ(interface->members.size(), std::size(kMemberNames));
    for (std::size_t i = 0; i < std::size(kMemberNames); ++i) {
        const std::string name = kMemberNames[i];
        SCOPED_TRACE(name);
        DispId id = 0;
        ASSERT_EQ(dispatch.GetIDsOfNames(QString::fromStdString(name), &id), kSOk);
        // Hosts may call by number, so positions are fixed: BackgroundImage is 1 and EndUndoGroup
        // is 67. A new member belongs at the end, or the numbers after it shift.
        EXPECT_EQ(id, static_cast<DispId>(i + 1));
        // Lookup ignores case, so the lower-case name has to be found too.
        EXPECT_EQ(dispatch.GetIDsOfNames(QString::fromStdString(name).toLower(), &id), kSOk);
        const MemberDesc* member = interface->Find(id);
        ASSERT_NE(member, nullptr);
        // No argument index can be 99, as the longest parameter list has 16 entries, so a value
        // that was never written is recognisable.
        std::uint32_t argError = 99;
        Variant result;
        if (member->kind == MemberKind::Property) {
            ASSERT_TRUE(kPropertyTypes.contains(name));
            const char type = kPropertyTypes.at(name);
            EXPECT_EQ(Letter(member->type), type);
            const Variant value = ValueOf(type);
            EXPECT_EQ(dispatch.Invoke(id, kDispatchPropertyPut, {&value, 1}, nullptr, nullptr),
                      kSOk);
            // Only the type of the value read back is checked. The content may differ from what
            // was put, because some setters adjust it, as LeftMargin does with 250.
            EXPECT_EQ(dispatch.Invoke(id, kDispatchPropertyGet, {}, &result, nullptr), kSOk);
            EXPECT_EQ(Letter(result.Type()), type);
            // A number for a string property and a text for a numeric one; neither is converted.
            const Variant wrong = type == 'B' ? Variant(std::int32_t{1}) : Variant(u"text");
            EXPECT_EQ(dispatch.Invoke(id, kDispatchPropertyPut, {&wrong, 1}, nullptr, &argError),
                      kDispETypeMismatch);
            // Reading a property takes no arguments, so one extra is a wrong count even though its
            // type would fit.
            EXPECT_EQ(dispatch.Invoke(id, kDispatchPropertyGet, {&value, 1}, &result, nullptr),
                      kDispEBadParamCount);
            continue;
        }
        ASSERT_TRUE(kMethodParams.contains(name));
        const std::string& params = kMethodParams.at(name);
        std::string declared;
        // Builds the declared signature in the letters of the table, so AddImage gives BSSSSS and
        // a mismatch prints both strings in full.
        for (const ParamDesc& param : member->params) declared += Letter(param.type);
        EXPECT_EQ(declared, params);
        EXPECT_EQ(member->type, VarType::I4);
        std::vector<Variant> args;
        for (char letter : params) args.push_back(ValueOf(letter));
        // kSOk says that the call was delivered. What the method itself answered is in result and
        // is not judged here, since most of these calls have no open book to work on.
        ASSERT_EQ(dispatch.Invoke(id, kDispatchMethod, args, &result, nullptr), kSOk);
        EXPECT_EQ(result.Type(), VarType::I4);
        // One argument too many, and a string where the last argument is a number (or the
        // other way round).
        std::vector<Variant> more = args;
        more.push_back(Variant(std::int32_t{0}));
        EXPECT_EQ(dispatch.Invoke(id, kDispatchMethod, more, &result, nullptr),
                  kDispEBadParamCount);
        if (!args.empty()) {
            // Swaps the type of the last argument alone. Even the text "1" is refused for a
            // number, so no string is parsed into one.
            args.back() = params.back() == 'B' ? Variant(std::int32_t{1}) : Variant(u"1");
            EXPECT_EQ(dispatch.Invoke(id, kDispatchMethod, args, &result, &argError),
                      kDispETypeMismatch);
            // Arguments are passed in declared order and the index counts from the left, from 0:
            // 15 for the 16 parameters of AddTextBox, 0 for InsertPage.
            EXPECT_EQ(argError, params.size() - 1);
        }
        // For methods with parameters, args still holds the wrong type here, yet the answer is
        // member not found. The kind of call is therefore judged before the arguments.
        EXPECT_EQ(dispatch.Invoke(id, kDispatchPropertyPut, args, &result, nullptr),
                  kDispEMemberNotFound);
    }
    DispId id = 0;
    EXPECT_EQ(dispatch.GetIDsOfNames(u"NoSuchMember", &id), kDispEUnknownName);
    // The first DISPID after the last member.
    EXPECT_EQ(dispatch.Invoke(static_cast<DispId>(std::size(kMemberNames) + 1), kDispatchMethod, {},
                              nullptr, nullptr),
              kDispEMemberNotFound);
    // DISPID 0 conventionally names an object's default member, and this interface has none.
    EXPECT_EQ(dispatch.Invoke(0, kDispatchPropertyGet, {}, nullptr, nullptr), kDispEMemberNotFound);
}

TEST_F(HostedControl, ShortArgumentsTakeLongsInRangeOnly) {
    auto control = Create();
    ASSERT_TRUE(control);
    Dispatch& dispatch = *control->DefaultInterface();
    // The two values sit on either side of the limit: -32768 is the smallest short, and 32768 is
    // one more than the largest, 32767. A long is narrowed when it fits and refused when it does
    // not.
    const Variant fits(std::int32_t{-32768});
    const Variant tooBig(std::int32_t{32768});
    EXPECT_EQ(dispatch.Invoke(lib::kDispidTextFontSize, kDispatchPropertyPut, {&fits, 1}, nullptr,
                              nullptr),
              kSOk);
    EXPECT_EQ(control->TextFontSize(), -32768);
    EXPECT_EQ(dispatch.Invoke(lib::kDispidTextFontSize, kDispatchPropertyPut, {&tooBig, 1}, nullptr,
                              nullptr),
              kDispEOverflow);
    // The refused put must leave the earlier value in place.
    EXPECT_EQ(control->TextFontSize(), -32768);
}

// ---------------------------------------------------------------------------------------------
// Calls through TQBKMakerCtl

TEST_F(HostedControl, SettingsReadTheirInitialValuesAndKeepTheirRules) {
    auto control = Create();
    ASSERT_TRUE(control);
    // These values come from a control that was just created, before any setter has run.
    EXPECT_EQ(control->Author(), "TOLVO QBK6");
    EXPECT_EQ(control->MakeMode(), 2);
    EXPECT_EQ(control->ControlBackColor(), 0x00ABE4B4);
    EXPECT_EQ(control->LeftMargin(), 41);
    EXPECT_EQ(control->TextFontFamily(), "Arial");
    // Out-of-range margins are pulled to the limit and not refused: 250 is stored as 100.
    control->SetLeftMargin(250);
    EXPECT_EQ(control->LeftMargin(), 100);
    control->SetAuthor(QString(50, u'a'));
    // Longer names are cut, here from 50 characters to 39.
    EXPECT_EQ(control->Author().size(), 39);
    // The control keeps its own copy of a string.
    QString name = QStringLiteral("Harbour");
    control->SetBookName(name);
    // Writing through name detaches it from any data shared with other QString copies, so the
    // control's text must not change with it.
    name[0] = u'X';
    EXPECT_EQ(control->BookName(), "Harbour");
    control->SetBackgroundImage(QStringLiteral("/no/such/picture.bmp"));
    EXPECT_EQ(control->BackgroundImage(), "");
    // A picture that does not exist still counts as a successful call, so LastResult reports
    // nothing about it.
    EXPECT_EQ(control->LastResult(), kSOk);
}

TEST_F(HostedControl, PagesThroughTheInterface) {
    auto control = Create();
    ASSERT_TRUE(control);
    EXPECT_EQ(control->MakeQBK(2, QStringLiteral(QBK_TEST_LIBRARY)), 0);
    EXPECT_EQ(control->GetTotalPage(), 2);
    EXPECT_EQ(control->GetCurPage(), 0);
    // Pages are counted from 0 and the book holds 0 and 1, so position 5 lies past the end and the
    // new page lands at 2. The second insert at 2 makes four pages and leaves the current one at
    // 2, from where NexPage reaches 3.
    EXPECT_EQ(control->InsertPage(5), 2);
    EXPECT_EQ(control->InsertPage(2), 2);
    EXPECT_EQ(control->GetTotalPage(), 4);
    EXPECT_EQ(control->NexPage(), 3);
    EXPECT_EQ(control->RemoveCurPage(), 1);
    // Page 9 does not exist in this book, and the method answers -1 instead of falling back to
    // another page.
    EXPECT_EQ(control->RemoveAllTag(9), -1);
}

// The history's members after the table: page changes undone and redone by DISPID.
TEST_F(HostedControl, UndoAndRedoThroughTheInterface) {
    auto control = Create();
    ASSERT_TRUE(control);
    EXPECT_EQ(control->MakeQBK(2, QStringLiteral(QBK_TEST_LIBRARY)), 0);
    // Making a book is not itself a step to undo, so the history starts empty and Undo answers 0.
    EXPECT_EQ(control->CanUndo(), 0);
    EXPECT_EQ(control->Undo(), 0);
    EXPECT_EQ(control->InsertPage(2), 2);
    EXPECT_EQ(control->InsertPage(3), 3);
    EXPECT_EQ(control->CanUndo(), 1);
    EXPECT_EQ(control->CanRedo(), 0);
    // Takes back the second insert: four pages become three and the current page goes from 3 back
    // to 2. Redo restores both numbers, so the history keeps the position along with the pages.
    EXPECT_EQ(control->Undo(), 1);
    EXPECT_EQ(control->GetTotalPage(), 3);
    EXPECT_EQ(control->GetCurPage(), 2);
    EXPECT_EQ(control->CanRedo(), 1);
    EXPECT_EQ(control->Redo(), 1);
    EXPECT_EQ(control->GetTotalPage(), 4);
    EXPECT_EQ(control->GetCurPage(), 3);
    EXPECT_EQ(control->Redo(), 0);
    // Two pages in one group: one step.
    EXPECT_EQ(control->BeginUndoGroup(), 1);
    // The book grows from four pages to six inside the group, and the single Undo below brings it
    // back to four.
    control->InsertPage(4);
    control->InsertPage(5);
    EXPECT_EQ(control->EndUndoGroup(), 1);
    EXPECT_EQ(control->Undo(), 1);
    EXPECT_EQ(control->GetTotalPage(), 4);
    // No group is open any more, so closing one answers 0.
    EXPECT_EQ(control->EndUndoGroup(), 0);
    // Closing the book drops its history too; the undone group could otherwise be applied to a
    // book that is gone.
    control->CloseQBK();
    EXPECT_EQ(control->CanUndo(), 0);
    EXPECT_EQ(control->LastResult(), kSOk);
}

TEST_F(HostedControl, MakeQBKWithoutTheLibraryTellsTheModulesOwnSink) {
    auto control = Create();
    ASSERT_TRUE(control);
    // Offscreen, the module's message boxes go to stderr.
    testing::internal::CaptureStderr();
    // The path lies in the empty scratch folder, so loading is bound to fail.
    EXPECT_EQ(control->MakeQBK(1, QString::fromStdString((dir_ / "libNone.so").string())), -1);
    // GetCapturedStderr also ends the capture, so it must be called once for each CaptureStderr.
    // The text is searched for and not compared whole, since other output may share the stream.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("QBKMakerCtl: LoadLibrary Failed!"),
              std::string::npos);
    EXPECT_EQ(control->GetTotalPage(), 0);
}

struct IdleRow {
    const char* name;
    // existing is the path of a file that is really there, so -1 from a row that uses it cannot be
    // blamed on a missing file. Rows that do not need it ignore it.
    std::function<std::int32_t(TQBKMakerCtl&, const QString& existing)> call;
};

void PrintTo(const IdleRow& row, std::ostream* out) { *out << row.name; }

class IdleMethods : public HostedControl, public testing::WithParamInterface<IdleRow> {};

TEST_P(IdleMethods, AnswerMinusOneAndDoNothing) {
    auto control = Create();
    ASSERT_TRUE(control);
    // A book is open before the call, so the -1 belongs to the method itself and not to the lack
    // of a book. It also gives the checks below a state that must stay as it was.
    ASSERT_EQ(control->MakeQBK(2, QStringLiteral(QBK_TEST_LIBRARY)), 0);
    const QString existing = QStringLiteral(QBK_TEST_LIBRARY);
    EXPECT_EQ(GetParam().call(*control, existing), -1);
    EXPECT_EQ(control->GetTotalPage(), 2);
    EXPECT_EQ(control->GetCurPage(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    ControlModule, IdleMethods,
    testing::Values(
        IdleRow{"AddVideo",
                [](TQBKMakerCtl& c, const QString& f) { return c.AddVideo(f, 0, 0, 100, 100); }},
        IdleRow{"AddVideoMissing",
                [](TQBKMakerCtl& c, const QString&) { return c.AddVideo("", -5, 0, 0, 0); }},
        IdleRow{"OpenQBK", [](TQBKMakerCtl& c, const QString& f) { return c.OpenQBK(f); }},
        IdleRow{"AddAudio", [](TQBKMakerCtl& c, const QString& f) { return c.AddAudio(f); }},
        IdleRow{"RemoveCurAudio",
                [](TQBKMakerCtl& c, const QString&) { return c.RemoveCurAudio(1); }},
        IdleRow{"RemoveCurAudioZero",
                [](TQBKMakerCtl& c, const QString&) { return c.RemoveCurAudio(0); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostedControl, NotificationsReachTheContainerWindowAcrossTheModule) {
    // The module posts through its own copy of platform/qt; the host knows the messages by its.
    editor_testing::MessageHost host;
    // Large enough for both click positions, the farther of which is at x 350.
    host.resize(880, 630);
    HResult result = kEFail;
    auto control = TQBKMakerCtl::Create(&host, store_, &result);
    ASSERT_TRUE(control) << ResultText(result).toStdString();
    host.show();
    ASSERT_EQ(control->MakeQBK(2, QStringLiteral(QBK_TEST_LIBRARY)), 0);
    ASSERT_EQ(control->InsertPage(2), 2);
    const QString path = editor_testing::WritePicture(dir_ / "p.png", 40, 30, Qt::blue);
    ASSERT_EQ(control->AddImage(path, 100, 100, 100, 100, 0), 1);
    // The link goes to the current element, which is the picture just added, so it has to be set
    // before the second picture takes that place.
    ASSERT_EQ(control->CurTagExternLink(QStringLiteral("http://example.org/a")), 1);
    ASSERT_EQ(control->AddImage(path, 300, 100, 100, 100, 0), 1);
    control->SetMakeMode(2);
    // Drops whatever the preparation posted, so that the messages taken later stem from the two
    // clicks.
    host.Take();

    // The pictures were placed at 100, 100 and 300, 100 with a size of 100 by 100, so each click
    // hits the middle of one, the linked picture first.
    QTest::mouseClick(control->Widget(), Qt::LeftButton, {}, QPoint(150, 150));
    QTest::mouseClick(control->Widget(), Qt::LeftButton, {}, QPoint(350, 150));
    std::vector<editor_testing::Posted> links;
    // Clicks may post other messages as well; keeping just this number leaves the check
    // independent of them, and the order of posting is preserved.
    for (auto& posted : host.Take())
        if (posted.number == 1055) links.push_back(posted);
    ASSERT_EQ(links.size(), 2u);
    // Fatal, because the reads below need a data block to look into.
    ASSERT_TRUE(links[0].hasBlock);
    EXPECT_EQ(links[0].Int16(0), 2);  // link kind
    EXPECT_EQ(links[0].Text(4, 400), "http://example.org/a");
    EXPECT_FALSE(links[1].hasBlock) << "no link, no block";
}

// ---------------------------------------------------------------------------------------------
// Saved state and version data

class MapBag : public PropertyBag {
public:
    // A missing name returns an error and leaves *value as it was, so the control has to cope with
    // an absent entry by itself.
    HResult Read(QStringView name, Variant* value) override {
        const auto found = values.find(name.toString());
        if (found == values.end()) return kEInvalidArg;
        *value = found->second;
        return kSOk;
    }
    HResult Write(QStringView name, const Variant& value) override {
        values[name.toString()] = value;
        return kSOk;
    }
    // Public so that a test can inspect exactly what the control wrote.
    std::map<QString, Variant> values;
};

TEST_F(HostedControl, SavedStateHoldsTheVersionOnly) {
    auto control = Create();
    ASSERT_TRUE(control);
    // A changed setting before saving shows that settings stay out of the saved state; the bag
    // must still end up with one entry.
    control->SetAuthor(QStringLiteral("Someone"));
    const auto persist = control->Interface<PersistPropertyBag>(kIidPersistPropertyBag);
    ASSERT_TRUE(persist);
    MapBag bag;
    ASSERT_EQ(persist->Save(&bag), kSOk);
    ASSERT_EQ(bag.values.size(), 1u);
    // Major version in the upper 16 bits, minor in the lower: 0x00010000 is 1.0, the same version
    // the type library carries.
    EXPECT_EQ(bag.values.at(QStringLiteral("_Version")), Variant(std::int32_t{0x00010000}));
    MapBag empty;
    // An empty bag lacks the version entry, and loading from it still succeeds.
    EXPECT_EQ(persist->Load(&empty), kSOk);
    EXPECT_EQ(persist->Load(&bag), kSOk);
}

// Reads the data from the file by path, so it needs neither registration nor a control.
TEST(ControlModuleFile, CarriesItsVersionData) {
    const auto version = ReadModuleVersion(kModule);
    ASSERT_TRUE(version);
    EXPECT_EQ(version->Value(u"FileDescription"), "QBKMakerCtl ActiveX Control Module");
    EXPECT_EQ(version->Value(u"ProductName"), "QBKMakerCtl ActiveX Control Module");
    EXPECT_EQ(version->Value(u"FileVersion"), "1, 0, 0, 1");
    EXPECT_EQ(version->Value(u"ProductVersion"), "1, 0, 0, 1");
    EXPECT_EQ(version->Value(u"InternalName"), "QBKMakerCtl");
    EXPECT_EQ(version->Value(u"OriginalFilename"), "libQBKMakerCtl.so");
    EXPECT_EQ(version->Value(u"Translation"), "0409 04B0");
    EXPECT_EQ(version->Value(u"OLESelfRegister"), "");
    // An entry that is not there gives an empty optional, which is how a caller can tell it from
    // one that is present.
    EXPECT_FALSE(version->Value(u"CompanyName"));
}

TEST(ControlModuleFile, FilesWithoutVersionDataHaveNone) {
    ScratchDir dir;
    std::ofstream(dir / "text.so") << "not an ELF file";
    EXPECT_FALSE(ReadModuleVersion(QString::fromStdString((dir / "text.so").string())));
    EXPECT_FALSE(ReadModuleVersion(QString::fromStdString((dir / "missing.so").string())));
    // A library without the section.
    EXPECT_FALSE(ReadModuleVersion(QStringLiteral(QBK_TEST_LIBRARY)));
}

// The names a shared object defines for others: global and weak symbols of its dynamic symbol
// table that it does not take from elsewhere (a 64-bit ELF file of this machine).
std::set<std::string> DefinedDynamicSymbols(const char* path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file at once. The extra parentheses keep this from being parsed as a
    // function declaration. A file that cannot be opened yields an empty string, which the size
    // check below turns into an empty set.
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    if (file.size() < sizeof(Elf64_Ehdr)) return names;
    Elf64_Ehdr header;
    // Copied out with memcpy, here and below, because an offset into a character buffer need not
    // be aligned for the struct.
    std::memcpy(&header, file.data(), sizeof(header));
    // Anything other than a 64-bit ELF file gives an empty set, which makes the comparison in the
    // export test fail and not pass by accident.
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return names;
    // Section headers form a table at e_shoff with entries e_shentsize bytes apart, so the stride
    // comes from the file and not from sizeof.
    const auto section = [&](std::size_t index) {
        Elf64_Shdr shdr;
        std::memcpy(&shdr, file.data() + header.e_shoff + index * header.e_shentsize, sizeof(shdr));
        return shdr;
    };
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr symbols = section(i);
        if (symbols.sh_type != SHT_DYNSYM) continue;
        // For a symbol table, sh_link is the index of the section that holds its names.
        const Elf64_Shdr strings = section(symbols.sh_link);
        // The bound stops before an incomplete last entry, so no symbol is read past the end of
        // the section.
        for (std::size_t at = 0; at + sizeof(Elf64_Sym) <= symbols.sh_size; at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, file.data() + symbols.sh_offset + at, sizeof(symbol));
            const int binding = ELF64_ST_BIND(symbol.st_info);
            // SHN_UNDEF marks names the library imports. Weak symbols count as exports as well,
            // since inline functions and template instances are emitted that way and other
            // libraries can bind to them.
            if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK))
                continue;
            // st_name is an offset into the name section, and the name there ends with a zero
            // byte.
            names.insert(file.data() + strings.sh_offset + symbol.st_name);
        }
    }
    return names;
}

TEST(ControlModuleFile, ExportsOnlyTheFourEntryPoints) {
    void* module = ::dlopen(QBK_CONTROL_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr);
    // dlsym on a handle also searches the libraries the module depends on, so finding a name does
    // not prove that the module defines it. The symbol table comparison after this loop settles
    // that, and it fails for one name too many as well as for one too few.
    for (const char* name :
         {"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer", "DllUnregisterServer"})
        EXPECT_NE(::dlsym(module, name), nullptr) << name;
    // Nothing else is exported.
    EXPECT_EQ(DefinedDynamicSymbols(QBK_CONTROL_MODULE),
              (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                     "DllUnregisterServer"}));
}

}  // namespace
