// The text of XHTML and HTML documents, and text escaped for XML.
#include <gtest/gtest.h>

#include "xhtml_text.h"

using qbkexport::AppendXmlEscaped;
using qbkexport::DocumentLines;
using Lines = std::vector<std::string>;

namespace {

std::string Xhtml(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
           "<head><title>T</title><style>p{}</style></head>\n<body>\n" + body + "\n</body></html>";
}

}  // namespace

TEST(XhtmlText, BlocksAreLinesAndHeadingsStay) {
    EXPECT_EQ(DocumentLines(Xhtml("<h2>第一章</h2>\n  <p>　　春天。</p>\n<p><br/></p>\n<p>  two  spaces</p>")),
              (Lines{"第一章", "　　春天。", "", "  two  spaces"}));
    // Nested blocks give no empty lines of their own; a line break splits a paragraph.
    EXPECT_EQ(DocumentLines(Xhtml("<div><div><p>a</p></div><ul><li>b</li><li><p>c</p></li></ul></div><p>d<br/>e</p>")),
              (Lines{"a", "b", "c", "d", "e"}));
    // White space holding a line break is one blank; inline elements join their text.
    EXPECT_EQ(DocumentLines(Xhtml("<p>one\n     two <b>three</b>\n<i>four</i></p><script>x()</script>")),
              (Lines{"one two three four"}));
    EXPECT_EQ(DocumentLines(Xhtml("<pre>a\n  b\n</pre>")), (Lines{"a", "  b"}));
}

TEST(XhtmlText, HtmlThatIsNoXmlIsReadAsHtml) {
    EXPECT_EQ(DocumentLines("<html><body><p>caf&eacute; &nbsp;<p>second<br>third</body></html>"),
              (Lines{"caf\xC3\xA9 \xC2\xA0", "second", "third"}));
    // External entities are never fetched or expanded.
    const std::string hostile = "<?xml version=\"1.0\"?><!DOCTYPE html [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                                "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>a&x;b</p></body></html>";
    for (const std::string& line : DocumentLines(hostile)) EXPECT_EQ(line.find("root:"), std::string::npos);
}

TEST(XhtmlText, EscapingLeavesOutWhatXmlCannotHold) {
    std::string out;
    std::size_t dropped = 0;
    AppendXmlEscaped(out, "a<b>&\"c\"\x01\tz\xEF\xBF\xBE!", dropped);
    EXPECT_EQ(out, "a&lt;b&gt;&amp;&quot;c&quot;\tz!");
    EXPECT_EQ(dropped, 2u);
}
