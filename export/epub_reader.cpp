// EPUB reader: libzip for the container, libxml2 for the package and its documents.
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <cstring>
#include <map>
#include <memory>

#include "epub.h"
#include "xhtml_text.h"

namespace qbkexport {
namespace {

// No single document of a book is larger than this once unpacked (a bomb is refused).
constexpr zip_uint64_t kMaxEntryBytes = 256ull << 20;

// Only for archives opened for reading: zip_discard closes without writing changes back, which
// loses nothing here.
struct ZipCloser {
    void operator()(zip_t* zip) const { zip_discard(zip); }
};
struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDoc = std::unique_ptr<xmlDoc, DocFree>;

// Reads a whole entry into bytes, replacing what was there, so ReadEpub can use one buffer for
// every entry. The declared size is checked before the allocation, so an entry beyond
// kMaxEntryBytes costs no memory. False if the entry is absent, has no known size, is too large or
// yields fewer bytes than declared. An empty entry succeeds.
bool ReadEntry(zip_t* zip, const std::string& name, std::string& bytes) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(zip, name.c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || stat.size > kMaxEntryBytes)
        return false;
    zip_file_t* file = zip_fopen(zip, name.c_str(), 0);
    if (file == nullptr) return false;
    bytes.assign(static_cast<std::size_t>(stat.size), '\0');
    const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    return read == static_cast<zip_int64_t>(stat.size);
}

// The cast to int cannot overflow, as ReadEntry stops at 256 MiB. XML_PARSE_RECOVER keeps what can
// be parsed of malformed markup, so callers may get a partial tree; they get null if there is none
// at all. XML_PARSE_NONET keeps libxml2 from fetching anything over the network.
XmlDoc ParseXml(const std::string& bytes) {
    return XmlDoc(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "package.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_RECOVER));
}

// libxml2 keeps the namespace prefix apart from node->name, so "title" matches dc:title whatever
// prefix the book uses.
bool Named(const xmlNode* node, const char* localName) {
    return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), localName) == 0;
}

// xmlGetProp hands out a copy that must be freed with xmlFree. A missing attribute and an empty
// one both come back as an empty string.
std::string Attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr) return {};
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// The text of the node and all its descendants joined together, trimmed at both ends; whitespace
// inside stays. Text of whitespace alone gives an empty string, and the early return keeps npos
// out of the substr arithmetic.
std::string Content(xmlNode* node) {
    xmlChar* value = xmlNodeGetContent(node);
    if (value == nullptr) return {};
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Every element below node of the local name, in document order.
void Collect(xmlNode* node, const char* localName, std::vector<xmlNode*>& found) {
    // The loop also walks the siblings of the node passed in. Callers pass a root element, or the
    // children of an element when only its inside counts.
    for (; node != nullptr; node = node->next) {
        if (Named(node, localName)) found.push_back(node);
        Collect(node->children, localName, found);
    }
}

// A reference relative to a folder of the container, as a name inside it: "%xx" decoded,
// fragments dropped, "." and ".." resolved.
std::string Resolve(const std::string& folder, std::string href) {
    // The fragment is cut before decoding, so an encoded "%23" stays in the name as a real '#'.
    if (const auto hash = href.find('#'); hash != std::string::npos) href.resize(hash);
    std::string decoded;
    for (std::size_t i = 0; i < href.size(); ++i) {
        // Both digits must exist and be hexadecimal, or stoi could throw; any other '%' is kept as
        // it stands.
        if (href[i] == '%' && i + 2 < href.size() && std::isxdigit(static_cast<unsigned char>(href[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(href[i + 2]))) {
            decoded.push_back(static_cast<char>(std::stoi(href.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            decoded.push_back(href[i]);
        }
    }
    // With folder "OEBPS/text/" and href "../img/a%20b.png#x", the parts OEBPS and text are
    // pushed, ".." removes text, and the result is "OEBPS/img/a b.png". A ".." with nothing left
    // to remove is ignored, so a name cannot climb above the container's root.
    std::vector<std::string> parts;
    const std::string joined = folder + decoded;
    std::size_t start = 0;
    while (start <= joined.size()) {
        // Without a further slash, min turns npos into the end of the string; start then moves
        // past the end and the loop stops.
        const std::size_t slash = std::min(joined.find('/', start), joined.size());
        const std::string part = joined.substr(start, slash - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string name;
    for (const std::string& part : parts) name += (name.empty() ? "" : "/") + part;
    return name;
}

// The trailing slash is kept because Resolve simply puts the folder before the reference:
// "OEBPS/content.opf" gives "OEBPS/", and a name at the top level gives an empty string.
std::string FolderOf(const std::string& name) {
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

}  // namespace

// Follows the container file to the package document, then the spine to the text. Pass an empty
// content: sections and contents are appended to, and entries already in contents would suppress
// the NCX fallback. On failure error is set, and content may be partly filled.
bool ReadEpub(const std::string& path, EpubContent& content, std::string& error) {
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> zip(zip_open(path.c_str(), ZIP_RDONLY, &code));
    if (!zip) {
        error = path + " is no EPUB (it cannot be opened as a ZIP archive)";
        return false;
    }
    std::string bytes;
    if (!ReadEntry(zip.get(), "META-INF/container.xml", bytes)) {
        error = path + " is no EPUB (it holds no META-INF/container.xml)";
        return false;
    }
    std::string packageName;
    {
        const XmlDoc container = ParseXml(bytes);
        std::vector<xmlNode*> roots;
        if (container) Collect(xmlDocGetRootElement(container.get()), "rootfile", roots);
        // The first rootfile with a usable path wins; later ones are ignored.
        for (xmlNode* root : roots)
            if (packageName.empty()) packageName = Resolve("", Attribute(root, "full-path"));
    }
    if (packageName.empty() || !ReadEntry(zip.get(), packageName, bytes)) {
        error = path + " is damaged: its package document cannot be read";
        return false;
    }
    const XmlDoc package = ParseXml(bytes);
    if (!package) {
        error = path + " is damaged: its package document is no XML";
        return false;
    }
    xmlNode* root = xmlDocGetRootElement(package.get());
    const std::string folder = FolderOf(packageName);
    // Takes the first match in document order; metadata that is missing becomes an empty string
    // and is no error.
    const auto first = [&](const char* localName) {
        std::vector<xmlNode*> found;
        Collect(root, localName, found);
        return found.empty() ? std::string() : Content(found.front());
    };
    content.title = first("title");
    content.author = first("creator");
    content.language = first("language");

    struct Item {
        std::string name, mediaType, properties;
    };
    // Keyed by id, since the spine and its toc attribute refer to items that way. Names are
    // already resolved to container entries. If an id occurs twice, the later item replaces the
    // earlier.
    std::map<std::string, Item> manifest;
    std::vector<xmlNode*> items, itemrefs, spines;
    Collect(root, "item", items);
    for (xmlNode* item : items)
        manifest[Attribute(item, "id")] = {Resolve(folder, Attribute(item, "href")), Attribute(item, "media-type"),
                                           Attribute(item, "properties")};
    Collect(root, "spine", spines);
    Collect(root, "itemref", itemrefs);
    // This check also makes spines.front() valid in the NCX fallback below.
    if (spines.empty() || itemrefs.empty()) {
        error = path + " is damaged: its package document has no reading order (spine)";
        return false;
    }
    // The spine, not the manifest, sets the order of the sections. Entries that are non-linear,
    // point to no item or are not text are passed over, but a listed text document that cannot be
    // read fails the whole import.
    for (xmlNode* ref : itemrefs) {
        if (Attribute(ref, "linear") == "no") continue;
        const auto found = manifest.find(Attribute(ref, "idref"));
        if (found == manifest.end()) continue;
        const Item& item = found->second;
        const bool html = item.mediaType == "text/html";
        if (item.mediaType != "application/xhtml+xml" && !html) continue;
        if (!ReadEntry(zip.get(), item.name, bytes)) {
            error = path + " is damaged: " + item.name + " cannot be read";
            return false;
        }
        const std::vector<std::string> lines = DocumentLines(bytes, html);
        // A document without lines, such as a page holding just a picture, adds no section.
        if (lines.empty()) continue;
        std::string section;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) section.push_back('\n');
            section += lines[i];
        }
        content.sections.push_back(std::move(section));
    }

    // The contents: the navigation document's table of contents (EPUB 3), else the NCX (EPUB 2).
    for (const auto& [id, item] : manifest) {
        // An unreadable candidate lets the search go on; the first readable one ends it, whether
        // or not it yields entries.
        if (item.properties.find("nav") == std::string::npos || !ReadEntry(zip.get(), item.name, bytes)) continue;
        const XmlDoc nav = ParseXml(bytes);
        if (!nav) break;
        std::vector<xmlNode*> navs;
        Collect(xmlDocGetRootElement(nav.get()), "nav", navs);
        for (xmlNode* element : navs) {
            // Looked up by namespace, so the book may bind any prefix to it. The value may list
            // several words, hence the substring test, and the copy is freed only after that test.
            xmlChar* type = xmlGetNsProp(element, reinterpret_cast<const xmlChar*>("type"),
                                         reinterpret_cast<const xmlChar*>("http://www.idpf.org/2007/ops"));
            const bool toc = type != nullptr && std::strstr(reinterpret_cast<const char*>(type), "toc") != nullptr;
            xmlFree(type);
            if (!toc) continue;
            std::vector<xmlNode*> links;
            // Starting at the children keeps out links beside this nav. Nested levels come out as
            // one flat list in document order.
            Collect(element->children, "a", links);
            for (xmlNode* link : links) content.contents.push_back(Content(link));
            break;
        }
        break;
    }
    // Also reached when a navigation document exists but gave no links.
    if (content.contents.empty()) {
        const auto toc = manifest.find(Attribute(spines.front(), "toc"));
        if (toc != manifest.end() && ReadEntry(zip.get(), toc->second.name, bytes)) {
            if (const XmlDoc ncx = ParseXml(bytes)) {
                std::vector<xmlNode*> labels;
                Collect(xmlDocGetRootElement(ncx.get()), "navLabel", labels);
                for (xmlNode* label : labels) content.contents.push_back(Content(label));
            }
        }
    }
    if (content.sections.empty()) {
        error = path + " holds no text";
        return false;
    }
    return true;
}

}  // namespace qbkexport
