// Command-line plumbing shared by the qbk commands: options, errors, paths, JSON.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qbk {

using Args = std::vector<std::string>;

// One command: its name, a one-line summary, its usage text and its body.
struct Command {
    const char* name;
    const char* summary;
    const char* usage;
    int (*run)(const Args& args);
};

// The parsed arguments of a command: "--key value" (or "--key=value") options, "--flag"
// switches, positionals.
class Options {
public:
    // valueOptions take the next argument; switches take none. "-h"/"--help" is a switch
    // of every command. Errors (unknown option, missing value) are in Error().
    Options(const Args& args, const std::set<std::string>& valueOptions,
            const std::set<std::string>& switches = {});

    const std::string& Error() const { return error_; }
    bool Help() const { return Has("--help"); }
    bool Has(const std::string& key) const { return values_.count(key) > 0 || switches_.count(key) > 0; }
    std::optional<std::string> Value(const std::string& key) const;
    std::string ValueOr(const std::string& key, const std::string& fallback) const;
    // An integer option; Error() is set when it is not a whole number in [minimum, maximum].
    std::optional<int> Int(const std::string& key, long minimum = INT32_MIN, long maximum = INT32_MAX);
    const Args& Positional() const { return positional_; }

private:
    std::map<std::string, std::string> values_;
    std::set<std::string> switches_;
    Args positional_;
    std::string error_;
};

// The answer to --help (usage on stdout, 0) or to an option error (usage on stderr, 2);
// nothing when the command goes on.
std::optional<int> Answered(const Options& options, const Command& command);

// Prints "qbk: message" on stderr; returns the failure exit code 1.
int Fail(const std::string& message);
// Prints the usage of a command to stderr and returns the usage exit code 2.
int UsageError(const Command& command, const std::string& message);

// A path (or any argument that names a file) as the library takes it: byte for byte, names
// that are not UTF-8 in the surrogate-escape form.
std::u16string U16(const std::string& path);
// A text for a book's header (name, author, font): UTF-8, any bytes that are not read as U+FFFD
// with one notice naming what (e.g. "book name").
std::u16string Text16(const std::string& text, const char* what);
std::string U8(const std::u16string& text);

// Text for the terminal: names that are not UTF-8 decoded for display (the system's legacy
// code page where they read, else U+FFFD), and control characters escaped ("\n", "\x1B"), so
// a name from a book or a folder cannot drive the terminal.
std::string Shown(const std::string& text);

// Installs the presenter that prints the container library's messages on stderr, once each.
void InstallLibraryMessages();
// How many library messages were printed so far (a command prints its own failure line only
// when the library said nothing).
int LibraryMessageCount();

// A scratch file in this process's scratch folder (platform::ProcessScratchFolder: removed at
// exit, on an interrupt, and by the next run after a kill), removed with this object.
class ScratchFile {
public:
    explicit ScratchFile(const char* suffix = "");
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    bool Valid() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Quiets the library's messages while alive: they are counted, not printed (for probes whose
// failure the command words itself).
class QuietLibrary {
public:
    QuietLibrary();
    ~QuietLibrary();
    QuietLibrary(const QuietLibrary&) = delete;
    QuietLibrary& operator=(const QuietLibrary&) = delete;
};

// True when both paths name the same existing file.
bool SameFile(const std::string& a, const std::string& b);

// Refuses an output that is one of the inputs (printing why): the refusal touches nothing.
bool OutputIsNew(const std::string& output, const std::vector<std::string>& inputs);

// Checks an output before anything is written (printing why not): a folder is refused, and a
// read-only file unless force. A link is fine: the file it names is replaced.
bool OutputAllowed(const std::string& output, bool force);

// Checks that a named input is a readable regular file; prints why not and answers false.
bool ReadableFile(const std::string& path, const std::string& what = "");

// The default output beside an input: its name with another extension ("novel.txt" ->
// "novel.qbk").
std::string DefaultOutput(const std::string& input, const char* extension);

// A book's name and author as the header holds them (99 and 39 characters); a longer one is cut
// and one that is not UTF-8 decoded with U+FFFD, each with a notice.
std::u16string BookName(const std::string& name);
std::u16string AuthorName(const std::string& author);

// JSON string with its quotes.
std::string JsonString(const std::string& text);

// Progress lines on stderr for long work, only when stderr is a terminal.
void Progress(const char* what, std::size_t done, std::size_t total);

}  // namespace qbk
