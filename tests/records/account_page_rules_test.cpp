// The account page's rules: what may be sent, the form, the changes to the page, and the
// private file that is put in place whole.
#include "records/account_page_rules.h"
#include "records/page_file_writer.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>

namespace
{
// Answers only the permission bits of the path (for example 0600 or 0700), so files and folders
// compare alike, or -1 when stat fails, as for a path that does not exist.
int Mode(const wxString& path)
{
    struct stat st;
    return stat(path.utf8_str(), &st) == 0 ? (int)(st.st_mode & 0777) : -1;
}

// Reads the whole file as UTF-8 text; "rb" keeps its bytes as written.
std::string Read(const wxString& path)
{
    wxString text;
    wxFFile(path, "rb").ReadAll(&text, wxConvUTF8);
    return std::string(text.utf8_str());
}

// The files of a folder, by name.
std::vector<std::string> Files(const wxString& dir)
{
    std::vector<std::string> names;
    // Hidden files are listed too, so any temporary file beside the target is counted, whatever
    // its name; the empty pattern matches every name.
    wxDir listing(dir);
    wxString name;
    for (bool more = listing.GetFirst(&name, "", wxDIR_FILES | wxDIR_HIDDEN); more;
         more = listing.GetNext(&name))
        names.push_back(std::string(name.utf8_str()));
    return names;
}
} // namespace

TEST(AccountPageRules, OnlyABareHostANineDigitNumberAndAFourDigitPinAreSent)
{
    // A first label of 64 characters, one more than the 63 a DNS label may hold; the case below
    // expects it refused.
    const wxString host_64 = wxString('a', 64) + ".example.com";
    // Each row is what spAccountLookupProblem is given and a word its answer must hold.
    struct Case
    {
        wxString host, number, pin;
        const char* problem; // a word of the refusal, or "" when the lookup may go
    } cases[] = {
        {"accounts.example.com", "123456789", "0042", ""},
        {"127.0.0.1", "000000001", "9999", ""},
        {"my-host", "123456789", "1234", ""},
        {"https://accounts.example.com", "123456789", "1234", "HOST"},
        {"accounts.example.com/evil", "123456789", "1234", "HOST"},
        {"user@accounts.example.com", "123456789", "1234", "HOST"},
        {"accounts.example.com:8443", "123456789", "1234", "HOST"},
        {"accounts.example.com?x=1", "123456789", "1234", "HOST"},
        {"", "123456789", "1234", "HOST"},
        {"-x.example.com", "123456789", "1234", "HOST"},
        {"a..example.com", "123456789", "1234", "HOST"},
        {host_64, "123456789", "1234", "HOST"},
        {"accounts.example.com", "", "1234", "NUMBER"},
        {"accounts.example.com", "12345678", "1234", "NUMBER"},
        {"accounts.example.com", "1234567890", "1234", "NUMBER"},
        {"accounts.example.com", "12345678x", "1234", "NUMBER"},
        {"accounts.example.com", "123456789", "", "PIN"},
        {"accounts.example.com", "123456789", "123", "PIN"},
        {"accounts.example.com", "123456789", "12&4", "PIN"},
        {"accounts.example.com", "123456789", " 1234", "PIN"},
    };
    for (const Case& c : cases)
    {
        // Names the row in any failure, since the loop runs every row under one test.
        SCOPED_TRACE(std::string((c.host + " " + c.number + " " + c.pin).utf8_str()));
        wxString problem = spAccountLookupProblem({c.host, c.number, c.pin});
        // The answer is empty exactly for the rows whose expected word is empty.
        EXPECT_EQ(problem.empty(), *c.problem == '\0') << problem;
        // An empty expected word is found in any answer, so for the accepted rows only the check
        // above counts.
        EXPECT_TRUE(problem.Contains(c.problem)) << problem;
        // A row with an empty PIN skips the check, as an empty string would be found in any
        // answer.
        if (!c.pin.empty())
        {
            EXPECT_FALSE(problem.Contains(c.pin)) << "the PIN is never quoted";
        }
    }
}

TEST(AccountPageRules, FormIsTheFixedFieldsWithEncodedValues)
{
    // The fixed fields come first in this order, the number and PIN last; the PIN keeps its
    // leading zeros ("0042").
    EXPECT_EQ("WCI=login&mode=&p_appname=orvanta&p_nic=341&p_formlang=english"
              "&p_sa=123456789&p_pin=0042",
              spAccountLookupBody({"accounts.example.com", "123456789", "0042"}));
    struct Case
    {
        wxString value;
        const char* encoded;
    } cases[] = {
        {"a b&c=d+e", "a%20b%26c%3Dd%2Be"},
        {"-._~AZaz09", "-._~AZaz09"},
        {wxString::FromUTF8("\xc3\xa9/%"), "%C3%A9%2F%25"},
        {"", ""},
    };
    // Letters, digits and "-._~" stay; every other byte becomes %XX in upper-case hex: a space is
    // %20 (not "+"), and a two-byte UTF-8 character becomes two escapes.
    for (const Case& c : cases)
        EXPECT_EQ(c.encoded, spFormEncode(c.value)) << c.encoded;
}

TEST(AccountPageRules, PageFormPostsBackToTheServerAndTheTimeSpanSubmits)
{
    // The rewrites look for this relative link and this select id; absolute is the link after the
    // host given below is put in front.
    const std::string link = "/account/lookup.asp?WCI=login";
    const std::string absolute = "https://accounts.example.com" + link;
    const std::string select = "id=\"timespan\"";
    const std::string submits = select + " onChange=\"document.mainForm.submit()\"";
    struct Case
    {
        std::string piece, page;
    } cases[] = {
        {"<form action=\"" + link + "\">", "<form action=\"" + absolute + "\">"},
        {"<select " + select + "><select " + select + ">",
         "<select " + submits + "><select " + submits + ">"},
        {link + link + select, absolute + absolute + submits},
        // Each rewrite sees one piece: a link cut by the end of a piece stays as it is.
        {"<a href=\"/account/look", "<a href=\"/account/look"},
        {"up.asp?WCI=login\">", "up.asp?WCI=login\">"},
        {"", ""},
    };
    // Each row is rewritten alone with the host "accounts.example.com"; the third row shows that
    // every occurrence is rewritten, not only the first, even outside a tag.
    for (const Case& c : cases)
        EXPECT_EQ(c.page, spRewriteAccountPage(c.piece, "accounts.example.com")) << c.piece;

    // A replacement that holds its own search text is made once, never again on its result.
    EXPECT_EQ("xaax", spReplaceAll("xax", "a", "aa"));
    // An empty search text leaves the text unchanged.
    EXPECT_EQ("abab", spReplaceAll("abab", "", "zz"));
}

TEST(AccountPageRules, BadRequestPiecesAreKnownByTheirExactWords)
{
    struct Case
    {
        std::string piece;
        bool bad;
    } cases[] = {
        {"<h1>Bad Request</h1>", true},
        {std::string("\0\0Bad Request", 13), true},
        {"<h1>bad request</h1>", false},
        {"<h1>Bad Requ", false},
        {"", false},
    };
    // The check takes raw bytes and a length, so the row that begins with two NUL bytes (13 bytes,
    // built with an explicit length because a C string would end at the first NUL) is still
    // searched; the words must match case for case and whole.
    for (const Case& c : cases)
        EXPECT_EQ(c.bad,
                  spIsBadRequestPiece((const unsigned char*)c.piece.data(), (int)c.piece.size()))
            << c.piece;
}

TEST(PageFileWriter, PageIsPrivateAndReplacesTheOldOneOnlyWhole)
{
    // The folder does not exist yet: Open must make it, with mode 0700.
    const wxString dir = spScratchDir() + "data/app/";
    const wxString target = dir + "index.htm";
    {
        // Each writer lives in its own block so its destructor has run before the files are read.
        spPageFileWriter first;
        ASSERT_TRUE(first.Open(target));
        EXPECT_EQ(0700, Mode(dir));
        ASSERT_TRUE(first.Write("old page", 8));
        // Commit puts the written page in place under the target name, with mode 0600.
        ASSERT_TRUE(first.Commit());
    }
    EXPECT_EQ("old page", Read(target));
    EXPECT_EQ(0600, Mode(target));

    {
        spPageFileWriter second;
        // This writer is never committed: its block ends after Write, and the checks after it show
        // its destructor leaves the old page and removes the partial file.
        ASSERT_TRUE(second.Open(target));
        ASSERT_TRUE(second.Write("new", 3));
        EXPECT_EQ("old page", Read(target)) << "the old page stays until the new one is whole";
        EXPECT_EQ(2u, Files(dir).size()) << "the new page is written beside it";
    }
    EXPECT_EQ("old page", Read(target)) << "a page never put in place changes nothing";
    EXPECT_EQ(std::vector<std::string>{"index.htm"}, Files(dir));

    // A target that cannot be replaced (a folder of that name) or named (relative) is refused.
    spPageFileWriter blocked;
    // A folder under the target name lets Open and Write succeed and makes only Commit fail.
    ASSERT_TRUE(wxFileName::Mkdir(dir + "blocked.htm"));
    ASSERT_TRUE(blocked.Open(dir + "blocked.htm"));
    ASSERT_TRUE(blocked.Write("page", 4));
    EXPECT_FALSE(blocked.Commit());
    EXPECT_EQ(std::vector<std::string>{"index.htm"}, Files(dir)) << "nothing is left behind";
    // A relative name is refused already at Open.
    EXPECT_FALSE(spPageFileWriter().Open("index.htm"));
}
