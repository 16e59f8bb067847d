// XHTML in and out: text escaped for XML, and the text of an (X)HTML document as lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qbkexport {

// Appends UTF-8 text escaped for XML element content and attribute values; characters XML
// cannot hold (control characters other than tab, U+FFFE, U+FFFF) are left out and counted in
// dropped.
void AppendXmlEscaped(std::string& out, std::string_view utf8, std::size_t& dropped);

// The text of an XHTML document (an HTML one when it is no well-formed XML, or when html is
// set): every paragraph, heading, list item and the like is a line of its own, as is the text
// on either side of a line break; an empty paragraph is an empty line. Runs of white space that
// hold a line break read as one blank (outside pre), the head, scripts and styles are left out,
// and so are title pages and covers (epub:type "titlepage" or "cover"), which repeat the metadata.
std::vector<std::string> DocumentLines(std::string_view bytes, bool html = false);

}  // namespace qbkexport
