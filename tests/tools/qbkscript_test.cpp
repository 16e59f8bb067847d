// qbkscript: its line syntax, and the program end to end — it registers the control module
// beside it, runs the shipped example scripts into books the container library reads back,
// and stops at a bad line with the line's number.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <filesystem>
#include <fstream>

#include "ombrevix.h"
#include "platform/registry_store.h"
#include "script_parser.h"
#include "platform/text.h"
#include "test_support.h"

// Checks the line parser in this process from a table of lines, then runs the built program as a
// child and judges it by exit code, printed output and files. The program tests start the child
// through one helper, which keeps its registry store, temporary folder and streams inside the
// fixture's scratch folder. Books are then read back here through the library's own functions, so
// a script has to run before its book is inspected. The environment declared here is the base of
// the child's, so a variable changed in this process before a run reaches the child too.
extern char** environ;

namespace fs = std::filesystem;
using qbkscript::ParseLine;
using qbkscript::ScriptLine;
using testing_support::ReadBytes;
using testing_support::ScratchDir;

namespace {

// ---------------------------------------------------------------------------------------------
// Line syntax

struct ParseRow {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores, as googletest requires.
    const char* name;
    const char* line;
    // When this and error are both null, the row expects no line and no error, as for a blank line
    // or a comment.
    const char* parsed;  // "Name|form|arg,arg" (form B bare, C call, A assign), or null
    const char* error;   // part of the error, or null
};

// Flattens a parsed line into one string so that a single comparison covers name, form and
// arguments. Numbers appear after conversion: AddImage "a b.bmp" 10 -20 0x10 4 5 becomes
// AddImage|C|"a b.bmp",10,-20,16,4,5. A bare name keeps its last bar with nothing after it.
std::string Describe(const ScriptLine& line) {
    const char form = line.form == ScriptLine::Form::Bare   ? 'B'
                      : line.form == ScriptLine::Form::Call ? 'C'
                                                            : 'A';
    // The sum starts from a std::string, so each char is appended as a character and not added as
    // a number.
    std::string text = line.name.toStdString() + '|' + form + '|';
    for (std::size_t i = 0; i < line.args.size(); ++i)
        text += (i ? "," : "") + line.args[i].Display().toStdString();
    return text;
}

// googletest finds this function through the type's namespace and shows the row's name in a
// failure instead of its raw bytes.
void PrintTo(const ParseRow& row, std::ostream* out) { *out << row.name; }

class LineSyntax : public testing::TestWithParam<ParseRow> {};

TEST_P(LineSyntax, ParsesOrSaysWhy) {
    const ParseRow& row = GetParam();
    // Out holds a space to show that a value expanded inside quotes stays one argument. AppDir
    // ends in a slash because scripts write the rest of the path straight after it.
    const qbkscript::Variables variables{{"AppDir", "/opt/q/"}, {"Out", "o p"}};
    QString error;
    const auto line = ParseLine(QString::fromUtf8(row.line), variables, &error);
    if (row.parsed != nullptr) {
        // Has to be an ASSERT: the next check dereferences the result.
        ASSERT_TRUE(line) << error.toStdString();
        EXPECT_EQ(Describe(*line), row.parsed);
        EXPECT_TRUE(error.isEmpty());
    } else if (row.error != nullptr) {
        // A refused line and a blank one both give an empty result; only the error text tells them
        // apart, so both branches check it.
        EXPECT_FALSE(line);
        EXPECT_NE(error.toStdString().find(row.error), std::string::npos) << error.toStdString();
    } else {
        EXPECT_FALSE(line);  // blank or comment
        EXPECT_TRUE(error.isEmpty());
    }
}

// A hex number may use all 32 bits and is then read as signed: 0xFF000000 is 4278190080, less 2^32
// gives -16777216. TooBig and HexTooBig are the same value, 2^32, which needs a 33rd bit. Expected
// strings show Display's form, which escapes quotes and backslashes again but not a dollar sign,
// so the row with \${AppDir} comes back with a plain, unexpanded ${AppDir}.
INSTANTIATE_TEST_SUITE_P(
    Qbkscript, LineSyntax,
    testing::Values(
        ParseRow{"Blank", "   ", nullptr, nullptr},
        ParseRow{"Comment", "  # AddImage 1", nullptr, nullptr},
        ParseRow{"Read", "Author", "Author|B|", nullptr},
        ParseRow{"ReadWithComment", "GetTotalPage  # pages", "GetTotalPage|B|", nullptr},
        ParseRow{"Assign", "LeftMargin = 250", "LeftMargin|A|250", nullptr},
        ParseRow{"AssignNoSpaces", "LeftMargin=-3", "LeftMargin|A|-3", nullptr},
        ParseRow{"AssignString", "Author = \"Ann \\\"A.\\\" Lee\"",
                 "Author|A|\"Ann \\\"A.\\\" Lee\"", nullptr},
        ParseRow{"Call", "AddImage \"a b.bmp\" 10 -20 0x10 4 5",
                 "AddImage|C|\"a b.bmp\",10,-20,16,4,5", nullptr},
        ParseRow{"ColourWraps", "SetCurTextboxColor 0xFF000000 0x00ABE4B4",
                 "SetCurTextboxColor|C|-16777216,11265204", nullptr},
        ParseRow{"Variables", "AddText \"${AppDir}samples/${Out}.txt\"",
                 "AddText|C|\"/opt/q/samples/o p.txt\"", nullptr},
        ParseRow{"EscapedDollarAndBackslash", "AddText \"\\${AppDir}\\\\x\"",
                 "AddText|C|\"${AppDir}\\\\x\"", nullptr},
        ParseRow{"HashInString", "CurTagExternLink \"http://a/#top\"",
                 "CurTagExternLink|C|\"http://a/#top\"", nullptr},
        ParseRow{"Unicode", "BookName = \"灯塔\"", "BookName|A|\"灯塔\"", nullptr},
        ParseRow{"UnclosedString", "Author = \"abc", nullptr, "unclosed string"},
        ParseRow{"UnknownEscape", "AddText \"a\\tb\"", nullptr, "unknown escape \\t"},
        ParseRow{"UnknownVariable", "AddText \"${Nope}\"", nullptr, "unknown variable ${Nope}"},
        ParseRow{"NotANumber", "GotoPage two", nullptr, "'two' is neither a number"},
        ParseRow{"TooBig", "GotoPage 4294967296", nullptr, "does not fit a long"},
        ParseRow{"HexTooBig", "GotoPage 0x100000000", nullptr, "does not fit a long"},
        ParseRow{"NoValue", "Author =", nullptr, "expected a value"},
        ParseRow{"TwoValues", "Author = \"a\" \"b\"", nullptr, "one value after '='"},
        ParseRow{"NoName", "= 3", nullptr, "expected a name"},
        ParseRow{"NameGlued", "Add(1)", nullptr, "unexpected '(' after the name"},
        ParseRow{"QuoteGlued", "AddText \"a\"b", nullptr, "space after the closing quote"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The program

struct Outcome {
    // The exit code, or -1 when the program could not be started or was ended by a signal. Exit
    // codes run from 0 to 255, so -1 cannot be mistaken for one.
    int status;
    std::string out, err;
};

// Keeps zero bytes, which the UTF-16 text read through it in the text book test contains.
std::string Slurp(const fs::path& path) {
    const auto bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

// Reads the path as UTF-8, so a name with other bytes would be changed on the way. Tests with such
// names use platform::PathToUtf16 instead.
std::u16string U16(const fs::path& path) {
    return QString::fromStdString(path.string()).toStdU16String();
}

// The tests expect the shipped scripts, samples and modules in the folder of the built program.
fs::path AppDir() { return fs::path(QBK_SCRIPT_PROGRAM).parent_path(); }

// A scratch folder with its own registry store and temporary folder for each run.
class Program : public testing::Test {
protected:
    // The folder must exist before a run names it as TMPDIR, and ScratchLeft() would throw if it
    // were missing.
    Program() { fs::create_directories(dir_ / "tmp"); }

    // Runs qbkscript with args, the script text (when given) on standard input.
    Outcome Qbkscript(std::vector<std::string> args, const std::string& input = "") {
        // Each run overwrites these three files. Earlier results stay valid because an Outcome
        // holds copies of the text.
        const fs::path in = dir_ / ".stdin", out = dir_ / ".stdout", err = dir_ / ".stderr";
        // The unnamed stream closes at the end of the statement, so the input is on disk before
        // the child opens it. With no input it still creates an empty file, which gives the child
        // an immediate end of file.
        std::ofstream(in, std::ios::binary) << input;
        args.insert(args.begin(), QBK_SCRIPT_PROGRAM);
        // The registry folder is the same for every run within one test, so a registration made by
        // one run is there for the next. It is only named here, not created; the help test relies
        // on that.
        std::vector<std::string> env = {"QBK_REGISTRY_DIR=" + (dir_ / "registry").string(),
                                        "TMPDIR=" + (dir_ / "tmp").string(),
                                        "QT_QPA_PLATFORM=offscreen"};
        // Copies the rest of this process's environment but drops its own values for the three
        // names, since with two entries for one name it is unclear which the child would see.
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (!entry.starts_with("QBK_REGISTRY_DIR=") && !entry.starts_with("TMPDIR=") &&
                !entry.starts_with("QT_QPA_PLATFORM="))
                env.push_back(entry);
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
        // Output goes to files and not pipes: the parent reads only after the child has ended, and
        // a child filling a pipe nobody reads would wait forever.
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        // These arrays point into the strings of args and env, so neither vector may change
        // between here and the spawn call.
        std::vector<char*> argv, envp;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        for (auto& entry : env) envp.push_back(entry.data());
        envp.push_back(nullptr);
        pid_t child = 0;
        // posix_spawn returns its error number directly. On failure there is no child, so the
        // function must return before waitpid.
        const int spawned =
            posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return {-1, "", "cannot start qbkscript"};
        int status = 0;
        ::waitpid(child, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
    }

    // Runs a shipped example script with OutDir the scratch folder; answers the book it wrote
    // once its material type is checked (empty when the run or the book failed).
    std::u16string MakeExample(const char* script, const char* bookName, int materialType) {
        // OutDir ends in a slash, like the AppDir and ScriptDir values that scripts put directly
        // before a file name.
        const Outcome run = Qbkscript({"-D", "OutDir=" + dir_.Path().string() + "/",
                                       (AppDir() / "scripts" / script).string()});
        output_ = run.out;
        EXPECT_EQ(run.status, 0) << run.err;
        const std::u16string book = U16(dir_ / bookName);
        // Starts at 0, a type no caller asks for, so a variable left unset cannot pass as a match.
        int type = 0;
        // ASSERT works only in functions returning void, so the checks here are EXPECTs, and the
        // caller stops the test by asserting that the returned path is not empty.
        EXPECT_EQ(GetMatType(book.c_str(), &type), 1) << run.out;
        EXPECT_EQ(type, materialType);
        return type == materialType ? book : std::u16string();
    }

    // The "~QBK" files a control left in the temporary folder.
    std::vector<std::string> ScratchLeft() const {
        std::vector<std::string> left;
        // Looks at the top level only and ignores other names, so unrelated temporary files do not
        // count as leftovers.
        for (const auto& entry : fs::directory_iterator(dir_ / "tmp"))
            if (entry.path().filename().string().starts_with("~QBK"))
                left.push_back(entry.path().filename().string());
        return left;
    }

    // googletest builds a new fixture for each test, so books and registrations do not carry over
    // from one test to another.
    ScratchDir dir_;
    std::string output_;  // what the last example printed
};

// Turns a buffer into a string ending at its first zero unit, so that EXPECT_EQ compares contents
// and not addresses.
std::u16string Text16(const char16_t* text) { return text; }

TEST_F(Program, TheTextBookExampleMakesATextBook) {
    const std::u16string book = MakeExample("text-book.qbks", "sample-text.qbk", 3);
    ASSERT_FALSE(book.empty());
    // One buffer takes all three names in turn. Each call is asserted before its text is compared,
    // so a failed call cannot be judged on the previous answer.
    char16_t text[260] = {};
    ASSERT_EQ(GetBookName(book.c_str(), text), 1);
    EXPECT_EQ(Text16(text), u"The Lighthouse Keeper's Notebook");
    ASSERT_EQ(GetAutorName(book.c_str(), text), 1);
    EXPECT_EQ(Text16(text), u"Harbour Press");
    ASSERT_EQ(GetFontName(book.c_str(), text), 1);
    EXPECT_EQ(Text16(text), u"DejaVu Serif");
    int size = 0;
    ASSERT_EQ(GetFontSize(book.c_str(), &size), 1);
    EXPECT_EQ(size, 18);
    // The text reads back whole; covers and both background halves are in the book.
    const int textBytes = GetFileStatic(book.c_str());
    // For a text book GetFileStatic answers the length in bytes, and NewGetData must answer the
    // same number when asked for everything from 0. For the picture book below the same function
    // answers a count of pictures.
    ASSERT_EQ(NewGetData(book.c_str(), U16(dir_ / "text.txt").c_str(), 0, textBytes), textBytes);
    const std::string bytes = Slurp(dir_ / "text.txt");
    // Guards the subtraction below, which would wrap around to a huge length for a file shorter
    // than two bytes.
    ASSERT_GE(bytes.size(), 2u);
    // Skips the first two bytes and reads the rest as UTF-16, two bytes to a unit: a file of 102
    // bytes gives (102 - 2) / 2 = 50 units.
    const QString stored = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data() + 2),
                                              static_cast<qsizetype>((bytes.size() - 2) / 2));
    EXPECT_TRUE(stored.contains(QStringLiteral("A heron on the rail. All well.")));
    EXPECT_TRUE(stored.contains(QStringLiteral("灯塔看守人的笔记")));
    EXPECT_EQ(GetCoverImage(book.c_str(), U16(dir_ / "cover.jpg").c_str()), 1);
    EXPECT_EQ(
        GetBackgroundImage(book.c_str(), U16(dir_ / "l.jpg").c_str(), U16(dir_ / "r.jpg").c_str()),
        1);
    // An image that fails to load has size 0 by 0, so comparing sizes also proves that the file
    // decodes.
    EXPECT_EQ(QImage(QString::fromStdString((dir_ / "cover.jpg").string())).size(),
              QSize(440, 630));
    // The test never writes this file itself; it comes from the example script, through OutDir.
    EXPECT_EQ(QImage(QString::fromStdString((dir_ / "sample-text-cover.jpg").string())).size(),
              QSize(440, 630));
    EXPECT_NE(output_.find("SaveTextQBK -> 1"), std::string::npos) << output_;
    EXPECT_TRUE(ScratchLeft().empty());
}

TEST_F(Program, TheMagazineExampleMakesAPictureBookOfItsSpreads) {
    const std::u16string book = MakeExample("magazine.qbks", "sample-magazine.qbk", 2);
    ASSERT_FALSE(book.empty());
    EXPECT_EQ(GetFileStatic(book.c_str()), 6) << "three content spreads, two halves each";
    fs::create_directories(dir_ / "pages");
    ASSERT_EQ(GetData(book.c_str(), U16(dir_ / "pages").c_str(), 0, 6), 1);
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(dir_ / "pages")) {
        // Naming the format makes Qt decode the contents as JPEG whatever the file is called.
        EXPECT_EQ(QImage(QString::fromStdString(entry.path().string()), "JPEG").size(),
                  QSize(440, 630))
            << entry.path();
        ++pictures;
    }
    // Without this count an empty folder would pass, since the loop above would check nothing.
    EXPECT_EQ(pictures, 6);
    EXPECT_EQ(GetCoverImage(book.c_str(), U16(dir_ / "cover.jpg").c_str()), 1);
    EXPECT_TRUE(fs::exists(dir_ / "cover.jpg"));
    EXPECT_NE(output_.find("SaveMagQBK -> 1"), std::string::npos) << output_;
    // Each of its three text boxes got its caption.
    std::size_t typed = 0;
    // Each search starts one character past the last hit, so every occurrence is counted once.
    for (auto at = output_.find("TypeText -> 1"); at != std::string::npos;
         at = output_.find("TypeText -> 1", at + 1))
        ++typed;
    EXPECT_EQ(typed, 3u) << output_;
    EXPECT_TRUE(ScratchLeft().empty());
}

TEST_F(Program, TheFlashBookExampleWrapsTheMovie) {
    // The 4 is the material type stored in the book, which is not the number a script gives
    // MakeQBK: the movie script further down passes 3.
    const std::u16string book = MakeExample("flash-book.qbks", "sample-flash.qbk", 4);
    ASSERT_FALSE(book.empty());
    ASSERT_EQ(UnTarSingleFile(book.c_str(), U16(dir_ / "movie.swf").c_str()), 1);
    EXPECT_EQ(ReadBytes(dir_ / "movie.swf"), ReadBytes(AppDir() / "samples" / "sample.swf"));
}

struct BadLineRow {
    const char* name;
    const char* line;  // the third line of the script
    // Part of the message, looked for anywhere in the error stream.
    const char* message;
};

void PrintTo(const BadLineRow& row, std::ostream* out) { *out << row.name; }

// Program already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class BadLine : public Program, public testing::WithParamInterface<BadLineRow> {};

TEST_P(BadLine, StopsWithTheLineNumber) {
    const fs::path script = dir_ / "bad.qbks";
    std::ofstream(script) << "# a script\nAuthor = \"A\"\n" << GetParam().line << "\nBookName\n";
    const Outcome run = Qbkscript({script.string()});
    EXPECT_EQ(run.status, 1);
    // The message starts a line (Qt may have warned about the environment before it).
    const std::string prefix = script.string() + ":3: ";
    EXPECT_TRUE(run.err.starts_with(prefix) || run.err.find("\n" + prefix) != std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("BookName"), std::string::npos) << "nothing after the bad line runs";
}

// The rows cover the name, the number of arguments, their types and their ranges: 40000 exceeds
// 32767, the largest short. The last row is well formed and fails only when it runs, because the
// script has added no text box.
INSTANTIATE_TEST_SUITE_P(
    Qbkscript, BadLine,
    testing::Values(
        BadLineRow{"UnknownName", "AddPicture \"x\"", "unknown name AddPicture"},
        BadLineRow{"TooFewArguments", "AddImage \"x\" 1 2",
                   "AddImage takes 6 argument(s), got 3: long AddImage(BSTR pathname, short xpos"},
        BadLineRow{"NoArguments", "GotoPage", "GotoPage takes 1 argument(s), got 0"},
        BadLineRow{"StringForNumber", "GotoPage \"2\"",
                   "argument 1 (pageindex) of GotoPage must be a long, got BSTR \"2\""},
        BadLineRow{"NumberForString", "AddText 5",
                   "argument 1 (filepathname) of AddText must be a BSTR"},
        BadLineRow{"ShortOverflow", "CurTagInnerLink 40000",
                   "argument 1 (pageindex) of CurTagInnerLink: 40000 does not fit a short"},
        BadLineRow{"PropertyWrongType", "Author = 3", "the value of Author must be a BSTR"},
        BadLineRow{"PropertyCalled", "Author \"x\"", "Author is a property"},
        BadLineRow{"MethodAssigned", "GotoPage = 2", "GotoPage is a method"},
        BadLineRow{"Syntax", "Author = \"x", "unclosed string"},
        BadLineRow{"TypeTextArguments", "TypeText 1 \"x\"", "TypeText takes a point and a string"},
        BadLineRow{"TypeTextWithoutABox", "TypeText 100 100 \"x\"", "no text box at 100 100"}),
    [](const auto& info) { return std::string(info.param.name); });

// A call that answers one of its failure answers stops the script at its line; --keep-going
// reports each and goes on, and the exit code still says something failed.
TEST_F(Program, AFailingCallStopsTheScriptUnlessKeepGoing) {
    const fs::path script = dir_ / "fail.qbks";
    std::ofstream(script) << "MakeQBK 2 \"${AppDir}libOmbrevix.so\"\n"
                          << "AddImage \"" << (dir_ / "none.bmp").string() << "\" 1 2 3 4 0\n"
                          << "SaveMagQBK \"" << (dir_ / "no" / "such" / "x.qbk").string() << "\" 2\n"
                          << "Author\n";
    // Qt's remark about a missing runtime folder is not shown.
    testing_support::ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    // The child inherits the environment with XDG_RUNTIME_DIR removed, the condition under which
    // QStandardPaths prints a warning; the last check of this run expects none.
    const Outcome stopped = Qbkscript({script.string()});
    EXPECT_EQ(stopped.status, 1);
    EXPECT_NE(stopped.err.find(script.string() + ":2: AddImage answered -1 (no page, or the picture file is missing)"),
              std::string::npos) << stopped.err;
    EXPECT_EQ(stopped.out.find("SaveMagQBK"), std::string::npos) << stopped.out;
    EXPECT_EQ(stopped.err.find("QStandardPaths"), std::string::npos) << stopped.err;

    const Outcome kept = Qbkscript({"--keep-going", script.string()});
    EXPECT_EQ(kept.status, 1);
    EXPECT_NE(kept.err.find(":2: AddImage answered -1"), std::string::npos) << kept.err;
    EXPECT_NE(kept.err.find(":3: SaveMagQBK answered 0 (the container library did not write the book)"),
              std::string::npos) << kept.err;
    EXPECT_NE(kept.out.find("Author = "), std::string::npos) << kept.out;
}

// Names that are not UTF-8 (a GBK folder, a stray byte) reach the control byte for byte: from
// the script's own path (ScriptDir), from its quoted strings and from -D values; a look-alike
// with U+FFFD in its name is never taken instead.
TEST_F(Program, PathsThatAreNotUtf8ReachTheSameFiles) {
    const fs::path folder = dir_ / "\xd6\xd0\xce\xc4";
    fs::create_directories(folder / "out\xfe");
    // A \x escape in C++ takes in every hex digit that follows. These names are safe to write this
    // way because a dot or the closing quote comes next; a letter from a to f would need a split
    // literal.
    fs::copy_file(AppDir() / "samples" / "sample.swf", folder / "m\xff.swf");
    // The decoy differs from sample.swf in content, so if the program took it, the comparison at
    // the end would fail.
    testing_support::WriteBytes(folder / "m\xef\xbf\xbd.swf", testing_support::PatternBytes(4000, 2));
    const fs::path script = folder / "s\xff.qbks";
    // The three sources of odd bytes meet here: ScriptDir comes from the script's path, m\xff.swf
    // and b\xfe.qbk are raw bytes in the script, and Out comes from the command line.
    std::ofstream(script, std::ios::binary) << "MakeQBK 3 \"${AppDir}libOmbrevix.so\"\n"
                                            << "AddFlashQBK \"${ScriptDir}m\xff.swf\"\n"
                                            << "SaveFlashQBK \"${Out}b\xfe.qbk\"\n";
    const Outcome run = Qbkscript({"-D", "Out=" + (folder / "out\xfe").string() + "/", script.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::u16string book = platform::PathToUtf16(folder / "out\xfe" / "b\xfe.qbk");
    const std::u16string back = platform::PathToUtf16(dir_ / "back.swf");
    ASSERT_EQ(UnTarSingleFile(book.c_str(), back.c_str()), 1);
    EXPECT_EQ(ReadBytes(dir_ / "back.swf"), ReadBytes(folder / "m\xff.swf"));
}

TEST_F(Program, ReadsStandardInputAndRegistersTheModuleBesideIt) {
    // A registration left pointing at a module that is gone is replaced.
    platform::RegistryStore store(dir_ / "registry");
    // Writes to the same folder the child gets as QBK_REGISTRY_DIR. InprocServer32 is where COM
    // keeps the path of the module that serves a class.
    store.SetString(platform::RegistryRoot::ClassesRoot,
                    u"CLSID\\{250922C9-A54F-42A6-A9CB-4D928B81183B}\\InprocServer32", u"",
                    U16(dir_ / "gone.so"));
    const Outcome run =
        Qbkscript({}, "Author\nLeftMargin = 250\nLeftMargin\nAddVideo \"\" 1 2 3 4\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // Reads and calls print a line each and the assignment prints none. LeftMargin reads back as
    // 100 after being set to 250. AddVideo answers -1 yet the run exits with 0, so that answer is
    // not treated as a failure.
    EXPECT_EQ(run.out, "Author = \"TOLVO QBK6\"\nLeftMargin = 100\nAddVideo -> -1\n");
    const auto module =
        store.GetString(platform::RegistryRoot::ClassesRoot,
                        u"CLSID\\{250922C9-A54F-42A6-A9CB-4D928B81183B}\\InprocServer32", u"");
    ASSERT_TRUE(module);
    // The program's path may be relative in the build, so it is made absolute before it is
    // compared with the registered one.
    EXPECT_EQ(fs::path(*module), fs::absolute(AppDir() / "libQBKMakerCtl.so"));
}

// TypeText types into the box at the point, as an author would, and keeps the text: the
// cover picture taken afterwards shows it; the typing mode is back as it was.
TEST_F(Program, TypeTextPutsTheTextIntoTheBoxAtThePoint) {
    const std::string folder = dir_.Path().string() + "/";
    // The box starts at 480 100, so the point 600 150 lies 120 to the right of its corner and 50
    // below. The first cover is taken before typing to give a picture to compare with. The doubled
    // backslash leaves \n for the script parser; a real line break there would end the script line
    // in the middle of the string.
    const Outcome run = Qbkscript(
        {}, "MakeQBK 2 \"${AppDir}libOmbrevix.so\"\n"
            "AddTextBox \"\" 480 100 360 120 0 0 100 100 0 0x00FFFFFF \"DejaVu Sans\" 0 24 0 0\n"
            "GetTextCoverImage \"" + folder + "blank.jpg\"\n"
            "TypeText 600 150 \"HELLO\\nWORLD\"\n"
            "MakeMode\n"
            "GetTextCoverImage \"" + folder + "typed.jpg\"\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("TypeText -> 1\nMakeMode = 2\n"), std::string::npos) << run.out;
    const QImage blank(QString::fromStdString(folder + "blank.jpg"));
    const QImage typed(QString::fromStdString(folder + "typed.jpg"));
    // The sizes are asserted first because two pictures that failed to load would both be empty,
    // and the comparisons below would then mislead.
    ASSERT_EQ(blank.size(), QSize(440, 630));
    ASSERT_EQ(typed.size(), QSize(440, 630));
    EXPECT_NE(blank, typed) << "the typed text is on the cover";
    // Compares the strip from y = 300 to the bottom, 300 + 330 = 630, well below the typed text.
    // JPEG codes small blocks, so a change near the top does not alter these pixels and exact
    // equality holds.
    EXPECT_EQ(blank.copy(0, 300, 440, 330), typed.copy(0, 300, 440, 330)) << "only in the box";
}

TEST_F(Program, UndoAndRedoWorkFromAScript) {
    const Outcome run = Qbkscript(
        {}, "MakeQBK 2 \"${AppDir}libOmbrevix.so\"\nUndo\nInsertPage 2\nCanUndo\nUndo\n"
            "GetTotalPage\nCanRedo\nRedo\nGetTotalPage\nRedo\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // The first Undo answers 0, so creating the book is not itself a step to undo. The book has 2
    // pages after the insertion is undone and 3 once it is redone. The last Redo finds nothing
    // left and answers 0, and the run still exits with 0, so these answers do not stop a script.
    EXPECT_NE(run.out.find("Undo -> 0\nInsertPage -> 2\nCanUndo -> 1\nUndo -> 1\n"
                           "GetTotalPage -> 2\nCanRedo -> 1\nRedo -> 1\nGetTotalPage -> 3\n"
                           "Redo -> 0\n"),
              std::string::npos)
        << run.out;
}

TEST_F(Program, HelpShowsTheWholeInterface) {
    const Outcome run = Qbkscript({"--help"});
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("_DQBKMakerCtl {28D27EA6-7918-4AF5-9F0A-E81D72B72F48}"),
              std::string::npos);
    // Numbers are padded to two places, hence the space before the 1.
    EXPECT_NE(run.out.find(" 1  BSTR BackgroundImage"), std::string::npos);
    EXPECT_NE(run.out.find("22  short WordSpace"), std::string::npos);
    EXPECT_NE(run.out.find("35  long AddTextBox(BSTR filepathname, short imgXpos, short imgYpos"),
              std::string::npos);
    EXPECT_NE(run.out.find("58  long RemoveAllTag(long index)"), std::string::npos);
    EXPECT_NE(run.out.find("59  long Undo()"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("62  long CanRedo()"), std::string::npos);
    EXPECT_NE(run.out.find("63  long SaveProject(BSTR path)"), std::string::npos);
    EXPECT_NE(run.out.find("64  long OpenProject(BSTR path)"), std::string::npos);
    EXPECT_NE(run.out.find("TypeText x y \"text\""), std::string::npos);
    // Neither the fixture nor the helper creates this folder, so its absence shows that the run
    // stored no registration.
    EXPECT_FALSE(fs::exists(dir_ / "registry")) << "help needs no control";
}

TEST_F(Program, UsageErrors) {
    // Exit code 2 means the command line was wrong or the script could not be read; a script that
    // fails while running gives 1.
    EXPECT_EQ(Qbkscript({"--bogus"}).status, 2);
    EXPECT_EQ(Qbkscript({"-D", "novalue"}).status, 2);
    EXPECT_EQ(Qbkscript({"a.qbks", "b.qbks"}).status, 2);
    const Outcome missing = Qbkscript({(dir_ / "missing.qbks").string()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos) << missing.err;
}

}  // namespace
