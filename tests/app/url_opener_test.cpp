// The URL opener accepts web addresses and existing local files only.
#include "app/url_opener.h"
#include "tests/support/test_support.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <wx/filename.h>

TEST(UrlOpener, AcceptsWebAddressesAndExistingLocalFilesOnly)
{
    // Creates a real file on disk so the local-file cases can pass an existence check; both its
    // plain path and its file URL are expected to map to the same file URL.
    const wxString file = wxFileName::CreateTempFileName("sp-url");
    ASSERT_FALSE(file.empty());
    const wxString file_url = wxFileName::FileNameToURL(wxFileName(file));
    // Each case pairs an input text with the target spBrowserTarget should return, where an empty
    // target means the text is refused: a bare scheme, other schemes, option-like text, relative
    // and missing paths, an embedded line break and empty input are all expected to be refused.
    struct Case
    {
        wxString text;
        wxString target;
    } cases[] = {
        {"https://example.test/account?x=1", "https://example.test/account?x=1"},
        {"HTTP://example.test/", "HTTP://example.test/"},
        {file, file_url},
        {file_url, file_url},
        {"https://", ""},
        {"ftp://example.test/", ""},
        {"javascript:alert(1)", ""},
        {"--help", ""},
        {"-a https://example.test/", ""},
        {"relative/index.htm", ""},
        {"/no/such/file.htm", ""},
        {"https://example.test/\nsecond", ""},
        {"", ""},
    };
    // Streaming the input after the check names the failing case in the test output.
    for (const Case& c : cases)
        EXPECT_EQ(c.target, spBrowserTarget(c.text)) << c.text;
    // EXPECT_EQ does not end the test, so the temporary file is removed even when some cases fail.
    std::remove(file.utf8_str());
}

TEST(UrlOpener, HandsTheAcceptedTargetToTheOpenerOnce)
{
    wxArrayString opened;
    // Swaps in a recorder that returns true, so no real opener runs and every handed-over URL can
    // be counted.
    spSetUrlOpener(
        [&](const wxString& url)
        {
            opened.push_back(url);
            return true;
        });
    EXPECT_TRUE(OpenUrlInBrowser(nullptr, "https://example.test/"));
    // The mailto address is expected to be refused before the opener is reached, so the recorder
    // ends with only the first URL.
    EXPECT_FALSE(OpenUrlInBrowser(nullptr, "mailto:someone@example.test"));
    // The hook is cleared before the ASSERT below, which would return early and leave the recorder
    // installed for later tests.
    spSetUrlOpener(nullptr);
    ASSERT_EQ(1u, opened.size());
    EXPECT_EQ("https://example.test/", opened[0]);
}

TEST(UrlOpener, OpensOnlyExistingLocalFoldersInTheFileManager)
{
    const wxString dir = spScratchDir() + "folder";
    ASSERT_TRUE(wxFileName::Mkdir(dir));
    const wxString file = wxFileName::CreateTempFileName("sp-url");
    wxArrayString opened;
    spSetUrlOpener(
        [&](const wxString& url)
        {
            opened.push_back(url);
            return true;
        });
    EXPECT_TRUE(spOpenFolder(nullptr, dir + "/"));
    // A relative path, a missing subfolder, a regular file, a path with a line break, option-like
    // text and an empty string must all be refused without reaching the opener.
    for (const wxString& refused :
         {wxString("logs/"), dir + "/missing/", file, dir + "\n/", wxString("--help"), wxString()})
        EXPECT_FALSE(spOpenFolder(nullptr, refused)) << refused;
    spSetUrlOpener(nullptr);
    ASSERT_EQ(1u, opened.size());
    EXPECT_EQ(wxFileName::FileNameToURL(wxFileName::DirName(dir)), opened[0]);
    std::remove(file.utf8_str());
    wxFileName::Rmdir(dir);
}
