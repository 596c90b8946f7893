// The addresses and files the Help menu and the account-history button open, without a window.
#include "mainframe/menu_rules.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/ffile.h>
#include <wx/filename.h>

// Unreserved characters pass unchanged. Every other byte is escaped, including % and +, and
// non-ASCII text goes as UTF-8 bytes: ñ becomes %C3%B1.
TEST(MenuRules, AddressesCarryTheUsersTextsEncoded)
{
    EXPECT_EQ(spPercentEncode("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(spPercentEncode("a b&c=d/e?f#g%h+i"), "a%20b%26c%3Dd%2Fe%3Ff%23g%25h%2Bi");
    EXPECT_EQ(spPercentEncode(wxString::FromUTF8("ñ")), "%C3%B1");

    // Each %s is filled in order with the language, the OS code and the version, and each is
    // encoded. "es&admin=1" becomes "es%26admin%3D1", which stays inside the l value.
    EXPECT_EQ(
        spVendorAddress("https://vendor.test/?l=%s&os=%s&v=%s", "es&admin=1", "linux", "1.2.345"),
        "https://vendor.test/?l=es%26admin%3D1&os=linux&v=1.2.345");
    // A format with fewer conversions uses the first arguments; a stray one stays as written.
    EXPECT_EQ(spVendorAddress("https://vendor.test/%s", "en", "linux", "1.0"),
              "https://vendor.test/en");
    EXPECT_EQ(spAccountAddress("https://acct.test/?u=%s&p=%s", "10 00", "p&w=1%"),
              "https://acct.test/?u=10%2000&p=p%26w%3D1%25");
    // A format whose conversion is not %s comes back unchanged, with nothing filled in.
    EXPECT_EQ(spAccountAddress("https://acct.test/%d", "1000", "4321"), "https://acct.test/%d");

    // Only an http or https address, in any case, with something after "://" counts as web. A
    // leading space, another scheme, a plain path and the empty string are all refused.
    const struct
    {
        const char* address;
        bool web;
    } cases[] = {
        {"http://vendor.test/", true},
        {"HTTPS://vendor.test/x", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/home/user/page.html", false},
        {" https://vendor.test/", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spIsWebAddress(c.address), c.web) << c.address;
}

TEST(MenuRules, LocalPagesOpenOnlyFromTheProgramsOwnFolders)
{
    // An application folder whose name needs encoding in a URL, its resource folder, a data
    // folder and a file elsewhere, with links out of the folders.
    const wxString root = spScratchDir() + "menu rules/";
    // The space and percent sign in the folder name check that a file address of it is decoded
    // rather than taken literally.
    const wxString app = root + "app 100%";
    const wxString resource = app + "/resource";
    const wxString data = root + "data";
    for (const wxString& dir : {resource, data, root + "elsewhere"})
        ASSERT_TRUE(wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL));
    for (const wxString& file : {resource + "/about.html", data + "/license.html",
                                 root + "elsewhere/secret.html", app + "/Settings.xrc"})
        wxFFile(file, "w").Write("page");
    // These links lead from the resource folder to the folder elsewhere. Both must be refused
    // although their names lie inside an own folder.
    ASSERT_EQ(0, symlink((root + "elsewhere/secret.html").utf8_str(),
                         (resource + "/linked.html").utf8_str()));
    ASSERT_EQ(0, symlink((root + "elsewhere").utf8_str(), (resource + "/linked_dir").utf8_str()));
    // Only resource and data are own folders, not the application folder itself, so its
    // Settings.xrc is refused.
    const std::vector<wxString> own = {resource, data};

    // The %s is filled with the application folder. The scheme may be missing or in any case, and
    // ".." may lead from it into data. Missing files, folders, relative paths and web addresses
    // give an empty result.
    const struct
    {
        const char* format;
        wxString file; // empty: refused
    } cases[] = {
        {"file://%s/resource/about.html", resource + "/about.html"},
        {"%s/resource/about.html", resource + "/about.html"},
        {"FILE://%s/resource/about.html", resource + "/about.html"},
        {"file://%s/../data/license.html", data + "/license.html"},
        {"file://%s/resource/missing.html", ""},
        {"file://%s/resource", ""},
        {"file://%s/Settings.xrc", ""},
        {"file://%s/resource/../../elsewhere/secret.html", ""},
        {"file://%s/resource/linked.html", ""},
        {"file://%s/resource/linked_dir/secret.html", ""},
        {"resource/about.html", ""},
        {"https://vendor.test/about.html", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spOwnPageFile(c.format, app, own), c.file) << c.format;
}
