/*
 * Turns an EPUB, HTML, DOCX, ODT or Markdown file into lines of plain text. ImportText chooses the
 * route by kind of source: EPUB goes through ReadEpub, HTML straight to DocumentLines, and the
 * remaining formats are first converted to HTML by a pandoc child process and then take the same
 * path through DocumentLines. Whichever route ran, the lines are joined into one string that must
 * hold something besides blanks. Failures come back as false with a message in error.
 */
#include "text_import.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "epub.h"
#include "xhtml_text.h"

extern char** environ;

namespace qbkexport {
namespace fs = std::filesystem;
namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes of a UTF-8 name can be where char is signed.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Line feeds go between lines only: "a", "", "b" becomes "a\n\nb", and no lines give an empty
// string.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text.push_back('\n');
        text += lines[i];
    }
    return text;
}

// An empty file that opens is a success with empty bytes; false means it did not open or a read
// failed.
bool ReadAll(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Expects the extension in lower case with its dot; whatever is neither .docx nor .odt is read as
// Markdown.
const char* PandocReader(const std::string& extension) {
    if (extension == ".docx") return "docx";
    if (extension == ".odt") return "odt";
    return "markdown";
}

// Runs pandoc on path with an argument vector (no shell): the document as HTML into a scratch
// file, read back as lines.
bool RunPandoc(const std::string& path, ImportedText& imported, std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qbk-import-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so folder holds the real name only from here on; the
    // paths below and the cleanup copy must be made after it.
    if (::mkdtemp(folder.data()) == nullptr) {
        error = "cannot create a temporary folder";
        return false;
    }
    // Removes the scratch folder on every return below; the error_code form keeps a failed removal
    // from throwing out of the destructor.
    struct Cleanup {
        std::string folder;
        ~Cleanup() {
            std::error_code code;
            fs::remove_all(folder, code);
        }
    } cleanup{folder};
    const std::string html = folder + "/document.html", messages = folder + "/messages.txt";
    const std::string reader = PandocReader(Lower(fs::path(path).extension().string()));
    const std::string program = PandocProgram();
    // A name that starts with "-" is not taken for an option.
    const std::string input = !path.empty() && path.front() == '-' ? "./" + path : path;
    std::vector<std::string> args = {program, "--from", reader, "--to", "html5", "--wrap=none",
                                     "--output", html, input};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change or go away before the spawn.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With no input and discarded output the child cannot wait on the terminal; its error output
    // goes to a file that is quoted if it fails.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    // posix_spawnp returns the error number itself instead of setting errno, and searches PATH
    // when the name has no slash.
    const int spawned = ::posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        error = spawned == ENOENT
                    ? "reading " + fs::path(path).extension().string() +
                          " files needs pandoc, which is not installed (install the Debian package \"pandoc\")"
                    : "cannot start pandoc: " + std::string(std::strerror(spawned));
        return false;
    }
    int status = 0;
    // A signal can interrupt the wait, so EINTR tries again.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string said;
        ReadAll(messages, said);
        while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.pop_back();
        error = "pandoc could not read " + path + (said.empty() ? std::string() : ": " + said);
        return false;
    }
    std::string bytes;
    if (!ReadAll(html, bytes)) {
        error = "pandoc wrote nothing for " + path;
        return false;
    }
    // The HTML parser is asked for directly, since HTML5 output need not be well-formed XML. Title
    // and author stay empty on this route.
    imported.text = Joined(DocumentLines(bytes, true));
    imported.via = "pandoc (" + reader + ")";
    return true;
}

}  // namespace

std::string PandocProgram() {
    const char* named = std::getenv("QBK_PANDOC");
    return named != nullptr && *named != '\0' ? named : "pandoc";
}

// Follows the lookup of posix_spawnp: a name with a slash is tested as a path, any other in each
// folder of PATH.
bool PandocAvailable() {
    const std::string program = PandocProgram();
    if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    // The <= lets an empty last entry count, which means the current folder: "/bin:" tests "/bin",
    // then start is 5, equal to the size, and "." is tested.
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t colon = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, colon - start);
        if (::access(((folder.empty() ? "." : folder) + "/" + program).c_str(), X_OK) == 0) return true;
        start = colon + 1;
    }
    return false;
}

bool ImportText(const std::string& path, ImportedText& imported, std::string& error) {
    imported = ImportedText();
    switch (ImportSourceOf(path)) {
        case ImportSource::Epub: {
            EpubContent content;
            if (!ReadEpub(path, content, error)) return false;
            imported.text = Joined(content.sections);
            imported.title = content.title;
            imported.author = content.author;
            imported.via = "EPUB";
            break;
        }
        case ImportSource::Html: {
            std::string bytes;
            if (!ReadAll(path, bytes)) {
                error = "cannot read " + path;
                return false;
            }
            // Only .xhtml is tried as XML first; DocumentLines falls back to the HTML parser when
            // that fails.
            imported.text = Joined(DocumentLines(bytes, Lower(fs::path(path).extension().string()) != ".xhtml"));
            imported.via = "HTML";
            break;
        }
        case ImportSource::Pandoc:
            if (!RunPandoc(path, imported, error)) return false;
            break;
        case ImportSource::PlainText:
            error = path + " is a plain-text file";
            return false;
    }
    // A document of empty paragraphs gives nothing but line feeds and is refused here. imported is
    // already filled by then, so callers must go by the return value.
    if (imported.text.find_first_not_of(" \t\n") == std::string::npos) {
        error = path + " holds no text";
        return false;
    }
    return true;
}

}  // namespace qbkexport
