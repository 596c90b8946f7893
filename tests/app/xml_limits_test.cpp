// The bounded pass over the installed XML files: what passes, and each limit with the file
// that breaks it.
#include "app/xml_limits.h"
#include "tests/support/test_support.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace
{
// Adds the XML declaration and one resource root around the body, so the root counts as a level:
// 127 nested elements give 128 levels and pass, 128 give 129 and are refused.
std::string Document(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<resource>" + body + "</resource>\n";
}

// One string entry whose value is placed verbatim, so it may hold entities, CDATA or raw line
// breaks.
std::string Entry(const std::string& value)
{
    return "<object class=\"wxString\" name=\"K\">" + value + "</object>";
}

// Concatenates piece count times; a count of zero or less gives an empty string.
std::string Repeat(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

TEST(XmlLimits, PassesTheInstalledFormAndStopsEachKindOfExcess)
{
    struct Case
    {
        const char* what;
        std::string text;
        // Compared with the reported fault text when it is neither empty nor "*".
        const char* fault; // empty: within the limits; "*": refused for any reason
    } cases[] = {
        {"entries with comments, CDATA and entities",
         Document("<!-- c -->" + Entry("a &amp; b") + Entry("<![CDATA[<x> & y]]>") +
                  Entry(std::string(60000, 'v'))),
         ""},
        {"128 levels", Document(Repeat("<a>", 127) + Repeat("</a>", 127)), ""},
        {"129 levels", Document(Repeat("<a>", 128) + Repeat("</a>", 128)),
         "elements nested too deep"},
        {"a value of 70 KiB on one line", Document(Entry(std::string(70000, 'v'))),
         "a text too long"},
        {"a CDATA section of 70 KiB",
         Document(Entry("<![CDATA[" + std::string(70000, 'v') + "]]>")), "a text too long"},
        {"values of many short lines", Document(Repeat(Entry(Repeat("v\n", 30000)), 40)),
         "texts in too many pieces"},
        {"entities that multiply",
         "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"" + std::string(60000, 'x') +
             "\">]><r>" + Repeat("<v>&a;</v>", 150) + "</r>",
         "*"}, // expat's own guard may stop it first
        {"entities that multiply in pieces",
         "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"" + std::string(100, 'x') +
             "\"><!ENTITY b \"" + Repeat("&a;", 600) + "\">]><r>" + Repeat("<v>&b;</v>", 20) +
             "</r>",
         "texts in too many pieces"},
        {"a file over 4 MiB", Document(Repeat(Entry(std::string(1000, 'v')), 4300)),
         "file too large"},
        {"not well-formed", "<resource><object", "unclosed token"},
    };
    // One scratch file is reused and overwritten by each case.
    const std::string path = std::string(spScratchDir().utf8_str()) + "limits.xml";
    for (const Case& c : cases)
    {
        // The unnamed stream is closed at the end of the statement, so the whole text is on disk
        // before it is read.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        std::string fault;
        // Success is expected exactly when no fault is named.
        EXPECT_EQ(c.fault[0] == '\0', spReadXmlWithinLimits(path, nullptr, &fault)) << c.what;
        // For "*" cases only the refusal is checked, since the reported reason may vary.
        if (std::string(c.fault) != "*")
        {
            EXPECT_EQ(c.fault, fault) << c.what;
        }
    }
    // Two 600-byte values make 1200 bytes of text, each value small on its own but together over
    // the 1000 bytes allowed by small below, so the pass stops with "too much text".
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << Document(Entry(std::string(600, 'v')) + Entry(std::string(600, 'v')));
    spXmlLimits small;
    small.all_text_bytes = 1000;
    std::string fault;
    EXPECT_FALSE(spReadXmlWithinLimits(path, nullptr, &fault, small));
    EXPECT_EQ("too much text", fault);
    // The same fault string is reused, so this also checks it is overwritten with the new reason.
    EXPECT_FALSE(spReadXmlWithinLimits(path + ".absent", nullptr, &fault));
    EXPECT_EQ("no such file", fault);
}
} // namespace
