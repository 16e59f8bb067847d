/*
 * Escapes text for XML, and turns a document into lines with libxml2. DocumentLines parses the
 * bytes into a tree and hands the root to a LineWalker, which goes through it depth first and asks
 * RoleOf what each element means for line breaks. Text gathers in current_ until Flush moves it to
 * lines. That state carries over from node to node, so Finish has to follow Walk to bring out the
 * last line.
 */
#include "xhtml_text.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>

namespace qbkexport {

// Works on bytes: multi-byte UTF-8 characters pass through unchanged except the two checked below.
// dropped is added to and not reset, so a caller can sum it over several calls.
void AppendXmlEscaped(std::string& out, std::string_view text, std::size_t& dropped) {
    // 0xEF is held back because it starts U+FFFE and U+FFFF; other characters that start with it
    // are copied byte by byte at the end of the loop.
    const auto plain = [](unsigned char c) {
        return c >= 0x20 && c != '&' && c != '<' && c != '>' && c != '"' && c != 0xEF;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Runs of characters that need nothing go over whole.
        std::size_t run = i;
        while (run < text.size() && plain(static_cast<unsigned char>(text[run]))) ++run;
        if (run > i) {
            out.append(text.data() + i, run - i);
            i = run;
            if (i == text.size()) break;
        }
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
            // continue belongs to the for loop, so an escaped character is not also copied below.
            case '&': out += "&amp;"; continue;
            case '<': out += "&lt;"; continue;
            case '>': out += "&gt;"; continue;
            case '"': out += "&quot;"; continue;
            default: break;
        }
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            ++dropped;
            continue;
        }
        // U+FFFE and U+FFFF (EF BF BE, EF BF BF).
        if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(text[i + 2]) == 0xBE || static_cast<unsigned char>(text[i + 2]) == 0xBF)) {
            ++dropped;
            // The loop's own ++i takes the third byte; three bytes count as one dropped character.
            i += 2;
            continue;
        }
        out.push_back(static_cast<char>(c));
    }
}

namespace {

// Inline text joins the current line, Skip drops the whole subtree, and Break ends the line. Line
// and Container both start and end a line, but only an empty Line leaves an empty line behind.
enum class Role { Inline, Skip, Line, Container, Break };

// Unknown names count as Inline, so the text inside them is kept.
Role RoleOf(const char* name) {
    static constexpr const char* kSkip[] = {"head", "script", "style", "title", "rt", "rp", "noscript", "template"};
    static constexpr const char* kLine[] = {"p", "h1", "h2", "h3", "h4", "h5", "h6", "li", "dt", "dd",
                                            "pre", "figcaption", "caption", "td", "th", "address"};
    static constexpr const char* kContainer[] = {"html", "body", "div", "section", "article", "header",
                                                 "footer", "nav", "aside", "main", "ul", "ol", "dl",
                                                 "table", "thead", "tbody", "tfoot", "tr", "figure",
                                                 "blockquote", "hr", "center", "details", "summary"};
    for (const char* n : kSkip) if (strcasecmp(n, name) == 0) return Role::Skip;
    for (const char* n : kLine) if (strcasecmp(n, name) == 0) return Role::Line;
    for (const char* n : kContainer) if (strcasecmp(n, name) == 0) return Role::Container;
    if (strcasecmp(name, "br") == 0) return Role::Break;
    return Role::Inline;
}

// For "<p>a<br>b</p>" the break flushes "a" and the end of the paragraph flushes "b", giving two
// lines.
class LineWalker {
public:
    std::vector<std::string> lines;

    // The loop covers siblings and the recursion covers depth; node types not named here, such as
    // comments, add nothing.
    void Walk(xmlNode* node) {
        for (; node != nullptr; node = node->next) {
            if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
                Text(reinterpret_cast<const char*>(node->content));
            } else if (node->type == XML_ELEMENT_NODE) {
                Element(node);
            } else if (node->type == XML_ENTITY_REF_NODE) {
                Walk(node->children);
            }
        }
    }

    void Finish() {
        if (!current_.empty()) Flush();
    }

private:
    // Pushes an empty line too, so callers that want none test current_ first. The clear gives the
    // moved-from string a known state.
    void Flush() {
        lines.push_back(std::move(current_));
        current_.clear();
        pendingSpace_ = false;
    }

    // A title page or cover repeats what the metadata holds (the book's name and author).
    static bool TitlePage(xmlNode* node) {
        // The XML parser resolves the namespace; the HTML parser does not, and there the attribute
        // is literally named "epub:type". Either call returns a copy that must be freed with
        // xmlFree.
        xmlChar* type = xmlGetNsProp(node, reinterpret_cast<const xmlChar*>("type"),
                                     reinterpret_cast<const xmlChar*>("http://www.idpf.org/2007/ops"));
        if (type == nullptr) type = xmlGetProp(node, reinterpret_cast<const xmlChar*>("epub:type"));
        if (type == nullptr) return false;
        const char* value = reinterpret_cast<const char*>(type);
        // The attribute can hold several words, such as "frontmatter titlepage", so it is searched
        // and not compared whole.
        const bool skip = std::strstr(value, "titlepage") != nullptr || std::strstr(value, "cover") != nullptr;
        xmlFree(type);
        return skip;
    }

    void Element(xmlNode* node) {
        const Role role = RoleOf(reinterpret_cast<const char*>(node->name));
        if (role != Role::Inline && role != Role::Break && TitlePage(node)) return;
        switch (role) {
            case Role::Skip: return;
            case Role::Break: Flush(); return;
            case Role::Inline: Walk(node->children); return;
            case Role::Line:
            case Role::Container: break;
        }
        // Loose text before a block becomes its own line: "<div>a<p>b</p></div>" gives "a" and
        // "b".
        if (!current_.empty()) Flush();
        pendingSpace_ = false;
        const std::size_t before = lines.size();
        const bool pre = strcasecmp(reinterpret_cast<const char*>(node->name), "pre") == 0;
        // A counter and not a flag, so that leaving a nested pre does not end the outer one.
        if (pre) ++pre_;
        Walk(node->children);
        if (pre) --pre_;
        // "<p></p>" has added no line and so gives an empty one. In "<li><p>x</p></li>" the inner
        // paragraph already added "x", so the item adds nothing more.
        if (role == Role::Line ? (!current_.empty() || lines.size() == before) : !current_.empty()) Flush();
        pendingSpace_ = false;
    }

    void Text(const char* text) {
        if (text == nullptr) return;
        const std::string_view s(text);
        // Inside pre each line feed ends a line, blank lines included, and carriage returns are
        // dropped.
        if (pre_ > 0) {
            for (const char c : s) {
                if (c == '\n') Flush();
                else if (c != '\r') current_.push_back(c);
            }
            return;
        }
        // "a \n  b" reads as "a b": the blank before the break is taken off, the rest of the run
        // is skipped, and one blank is owed until "b" arrives. Blanks with no line break among
        // them are kept as they are.
        for (std::size_t i = 0; i < s.size();) {
            const char c = s[i];
            if (c == '\n' || c == '\r') {
                // A run of white space holding a line break is one blank between words.
                while (!current_.empty() && (current_.back() == ' ' || current_.back() == '\t')) current_.pop_back();
                while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
                // At the start of a line nothing is owed, so indentation after a line break leaves
                // no leading blank.
                pendingSpace_ = !current_.empty();
                continue;
            }
            if (pendingSpace_) {
                current_.push_back(' ');
                pendingSpace_ = false;
            }
            current_.push_back(c);
            ++i;
        }
    }

    std::string current_;
    // Kept between text nodes, so a line break before an inline element still separates the words.
    bool pendingSpace_ = false;
    int pre_ = 0;
};

}  // namespace

std::vector<std::string> DocumentLines(std::string_view bytes, bool html) {
    xmlDoc* doc = nullptr;
    const int size = static_cast<int>(bytes.size());
    if (!html)
        doc = xmlReadMemory(bytes.data(), size, "document.xhtml", nullptr,
                            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    // Reached when html is set or the bytes did not parse as XML.
    if (doc == nullptr)
        doc = htmlReadMemory(bytes.data(), size, "document.html", nullptr,
                             HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR |
                                 HTML_PARSE_NOWARNING | HTML_PARSE_NOIMPLIED);
    if (doc == nullptr) return {};
    LineWalker walker;
    walker.Walk(xmlDocGetRootElement(doc));
    walker.Finish();
    // The walker holds its own copies of the text, so the tree can go before the lines are
    // returned.
    xmlFreeDoc(doc);
    return walker.lines;
}

}  // namespace qbkexport
