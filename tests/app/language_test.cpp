// The language of the user interface: the start-up's language step on the built catalogues and
// the "locale:" scheme that opens a language's copy of a picture before the picture itself.
// Each case runs in a process of its own: the toolkit keeps every catalogue folder it was given.
#include "app/catalogue_loader.h"
#include "app/global_settings.h"
#include "app/language_step.h"
#include "app/locale_file_system_handler.h"
#include "app/settings_table.h"
#include "platform/settings_file.h"
#include "tests/support/message_catalogue.h"
#include "tests/support/test_support.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/intl.h>
#include <wx/stream.h>
#include <wx/xrc/xmlres.h>

namespace
{
void WriteText(const wxString& path, const std::string& text)
{
    wxFileName::Mkdir(wxFileName(path).GetPath(), 0700, wxPATH_MKDIR_FULL);
    wxFFile file(path, "wb");
    ASSERT_TRUE(file.IsOpened()) << path;
    file.Write(text.data(), text.size());
}

// What a file system location opens: the opened file's bytes, or "none".
std::string Opened(const wxString& location)
{
    wxFileSystem files;
    std::unique_ptr<wxFSFile> file(files.OpenFile(location));
    if (!file)
        return "none";
    wxInputStream* in = file->GetStream();
    std::string bytes;
    char buffer[256];
    while (in->Read(buffer, sizeof buffer).LastRead() > 0)
        bytes.append(buffer, in->LastRead());
    return bytes;
}

// The month name the C library writes now for January.
std::string January()
{
    tm when = {};
    when.tm_year = 124;
    when.tm_mday = 1;
    char name[32];
    strftime(name, sizeof name, "%b", &when);
    return name;
}

// Fresh user settings and the edition's global settings with these keys; the working folder
// (where the program's files lie) is the built program's.
class LanguageStep : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenSettingsConfig("LanguageTest", "TestVendor"));
        ASSERT_TRUE(spTheSettingsTable.Init(SETTING_DEFS));
        m_runtime = wxGetenv("SP_RUNTIME_DIR");
        ASSERT_TRUE(wxSetWorkingDirectory(m_runtime));
    }

    void TearDown() override
    {
        spGlobalSettings::DestroyInstance();
        spTheSettingsTable.Uninit();
        CloseSettingsConfig();
    }

    void Edition(const std::string& language_code, const std::string& locale_dir)
    {
        const wxString path = spScratchDir() + "Settings.xrc";
        WriteText(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<resource>\n"
                        "<object class=\"wxString\" name=\"APP_NAME\">TestPhone</object>\n"
                        "<object class=\"wxString\" name=\"LANGUAGE_CODE\">" +
                            language_code +
                            "</object>\n"
                            "<object class=\"wxString\" name=\"LOCALE_DIR\">" +
                            locale_dir + "</object>\n</resource>\n");
        ASSERT_TRUE(spGlobalSettings::GetInstance()->Load(path));
    }

    // Spanish chosen, with the catalogues of folder, and the locale set up for it.
    void SetUpSpanish(const wxString& folder, wxLocale& locale)
    {
        spGlobalSettings::DestroyInstance();
        Edition("en", std::string(folder.utf8_str()));
        spTheSettingsTable.WriteString(SETTING_LANGUAGE, "es", true);
        ASSERT_NE(spSetUpLanguage(locale), nullptr);
        EXPECT_TRUE(locale.IsOk()) << "the locale stays set";
    }

    // An empty folder of catalogues.
    static std::string NoCatalogues()
    {
        const wxString dir = spScratchDir() + "no_catalogues";
        wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL);
        return std::string(dir.utf8_str());
    }

    wxString m_runtime;
};
} // namespace

TEST_F(LanguageStep, SpanishTranslatesEveryTextButKeepsNumbersInOneForm)
{
    Edition("en", "locale");
    spTheSettingsTable.WriteString(SETTING_LANGUAGE, "es", true);
    wxLocale locale;
    const wxLanguageInfo* info = spSetUpLanguage(locale);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Language, wxLANGUAGE_SPANISH);
    EXPECT_TRUE(locale.IsOk());

    // Both catalogues: the string file's and the layout files', one text one translation.
    EXPECT_EQ(wxGetTranslation("Please enter your account number and PIN."),
              wxString::FromUTF8("Introduzca su número de cuenta y su PIN."));
    EXPECT_EQ(wxGetTranslation("E&xit"), "&Salir");
    EXPECT_EQ(wxGetTranslation("Spanish"), wxString::FromUTF8("Español"));
    EXPECT_EQ(wxGetTranslation("Not a text of the program"), "Not a text of the program");
    EXPECT_TRUE(wxXmlResource::Get()->GetFlags() & wxXRC_USE_LOCALE);

    // Dates speak Spanish; numbers are read and written as the C library's own.
    EXPECT_EQ(January(), "ene");
    EXPECT_EQ(strtod("2.5", nullptr), 2.5);
    char number[16];
    snprintf(number, sizeof number, "%.2f", 25.5);
    EXPECT_STREQ(number, "25.50");
    EXPECT_EQ(wxString::Format("%.2f", 25.5), "25.50");

    // The pictures that carry words come from the Spanish folder.
    EXPECT_EQ(Opened("locale:resource/images/dial_up.png"),
              Opened("resource/es/images/dial_up.png"));
    EXPECT_NE(Opened("locale:resource/images/dial_up.png"), Opened("resource/images/dial_up.png"));
}

TEST_F(LanguageStep, CodesFindTheirLanguageAndAnEmptyOneTheEditions)
{
    // Each code as the settings hold it, with no catalogue anywhere.
    const struct
    {
        const char* setting;
        const char* edition;
        const char* stored; // the setting after the step
        int language;       // -1: unknown
        const char* copies; // the folder of the "locale:" copies, "" for none
    } cases[] = {
        {"fr_CA", "en", "fr_CA", wxLANGUAGE_FRENCH_CANADIAN, ""},
        {"fr", "en", "fr", wxLANGUAGE_FRENCH, ""},
        {"xx_nowhere", "en", "xx_nowhere", -1, ""},
        // English needs no catalogue: its texts are written in English.
        {"", "en", "en", wxLANGUAGE_ENGLISH, "en"},
        {"", "", "", -1, ""},
    };
    wxSetWorkingDirectory(spScratchDir());
    WriteText("pictures/face.png", "face");
    WriteText("pictures/en/face.png", "English face");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.setting);
        Edition(c.edition, NoCatalogues());
        spTheSettingsTable.WriteString(SETTING_LANGUAGE, c.setting, true);
        wxLocale locale;
        const wxLanguageInfo* info = spSetUpLanguage(locale);
        EXPECT_EQ(info ? info->Language : -1, c.language);
        wxString stored;
        spTheSettingsTable.ReadString(SETTING_LANGUAGE, &stored, false);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(Opened("locale:pictures/face.png"),
                  std::string(c.copies).empty() ? "face" : "English face");
        spGlobalSettings::DestroyInstance();
    }
}

TEST_F(LanguageStep, MissingCatalogueLeavesTheTextsAsWritten)
{
    Edition("en", NoCatalogues());
    spTheSettingsTable.WriteString(SETTING_LANGUAGE, "es", true);
    wxLocale locale;
    ASSERT_NE(spSetUpLanguage(locale), nullptr);
    EXPECT_TRUE(locale.IsOk()) << "the locale stays set";
    EXPECT_EQ(January(), "ene");
    EXPECT_EQ(wxGetTranslation("E&xit"), "E&xit");
    EXPECT_EQ(Opened("locale:resource/images/dial_up.png"), Opened("resource/images/dial_up.png"));
}

// ---------------------------------------------------------------------------------------------
// Catalogue files are checked before the toolkit reads them: a damaged one is skipped like a
// missing one.
// ---------------------------------------------------------------------------------------------

void Put32(std::string& bytes, size_t at, uint32_t value, bool big)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (big ? 24 - 8 * i : 8 * i));
}

uint32_t Get32(const std::string& bytes, size_t at, bool big)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(static_cast<unsigned char>(bytes[at + i])) << (big ? 24 - 8 * i : 8 * i);
    return value;
}

const spCataloguePairs SPANISH = {{"", "Content-Type: text/plain; charset=UTF-8\n"},
                                  {"E&xit", "&Salir"}};

TEST(CatalogueCheck, EveryCountOffsetAndLengthIsCheckedAgainstTheSize)
{
    struct Case
    {
        const char* what;
        std::function<void(std::string& bytes, bool big)> damage;
        bool sound;
    } cases[] = {
        {"as written", [](std::string&, bool) {}, true},
        {"a later revision of the same format",
         [](std::string& b, bool big) { Put32(b, 4, 1, big); }, true},
        {"cut inside the header", [](std::string& b, bool) { b.resize(20); }, false},
        {"cut inside the strings", [](std::string& b, bool) { b.resize(b.size() - 3); }, false},
        {"another magic number", [](std::string& b, bool big) { Put32(b, 0, 0x950412df, big); },
         false},
        {"a revision it cannot read", [](std::string& b, bool big) { Put32(b, 4, 2 << 16, big); },
         false},
        {"no strings", [](std::string& b, bool big) { Put32(b, 8, 0, big); }, false},
        {"more strings than the file holds",
         [](std::string& b, bool big) { Put32(b, 8, 0x20000000, big); }, false},
        {"originals outside the file",
         [](std::string& b, bool big) { Put32(b, 12, 0xfffffff0, big); }, false},
        {"translations outside the file",
         [](std::string& b, bool big) { Put32(b, 16, static_cast<uint32_t>(b.size()), big); },
         false},
        {"a table off its alignment",
         [](std::string& b, bool big) { Put32(b, 16, Get32(b, 16, big) + 2, big); }, false},
        {"a string beyond the end",
         [](std::string& b, bool big) { Put32(b, Get32(b, 16, big) + 12, 0x7fffffff, big); },
         false},
        {"a length beyond the end",
         [](std::string& b, bool big) { Put32(b, Get32(b, 16, big) + 8, 0xfffffff0, big); }, false},
        {"offset and length that wrap around",
         [](std::string& b, bool big)
         {
             Put32(b, Get32(b, 12, big) + 8, 0x10, big);
             Put32(b, Get32(b, 12, big) + 12, 0xfffffff8, big);
         },
         false},
        {"a string without its NUL", [](std::string& b, bool) { b.back() = 'x'; }, false},
        {"a hash table outside the file",
         [](std::string& b, bool big) { Put32(b, 20, 0x40000000, big); }, false},
    };
    for (bool big : {false, true})
        for (const Case& c : cases)
        {
            std::string bytes = spMessageCatalogue(SPANISH, big);
            c.damage(bytes, big);
            const std::string fault = spCatalogueFault(
                reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
            EXPECT_EQ(fault.empty(), c.sound)
                << c.what << (big ? ", big-endian" : "") << ": " << fault;
        }
}

std::string Repeated(const std::string& text, int count)
{
    std::string repeated;
    for (int i = 0; i < count; ++i)
        repeated += text;
    return repeated;
}

// The toolkit parses the header's plural-forms rule recursively as it loads the catalogue: a
// rule nested deeper or written longer than any language's is refused before it gets there.
TEST(CatalogueCheck, PluralFormsRuleIsNoLongerOrDeeperThanALanguagesRule)
{
    const std::string head = "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: ";
    const struct
    {
        const char* what;
        std::string header;
        bool sound;
    } cases[] = {
        {"Arabic's",
         head + "nplurals=6; plural=(n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 "
                ": n%100>=11 ? 4 : 5);\n",
         true},
        {"a long rule with every parenthesis written out",
         head + "nplurals=5; plural=(n % 10 == 1 && n % 100 != 11 && n % 100 != 71 && n % 100 != "
                "91) ? 0 : ((n % 10 == 2 && n % 100 != 12 && n % 100 != 72 && n % 100 != 92) ? 1 "
                ": ((((n % 10 == 3 || n % 10 == 4) || n % 10 == 9) && (n % 100 < 10 || n % 100 > "
                "19) && (n % 100 < 70 || n % 100 > 79) && (n % 100 < 90 || n % 100 > 99)) ? 2 : "
                "((n != 0 && n % 1000000 == 0) ? 3 : 4)));\n",
         true},
        {"no rule at all", "Content-Type: text/plain; charset=UTF-8\n", true},
        {"nested 20000 parentheses deep", spNestedPluralRuleHeader(20000).second, false},
        {"nested 20000 deep on the header's last line, without its newline",
         head + "nplurals=2; plural=" + std::string(20000, '(') + "n" + std::string(20000, ')'),
         false},
        {"a chain of 2000 operators", head + "nplurals=2; plural=n" + Repeated("||n", 2000) + ";\n",
         false},
    };
    for (bool big : {false, true})
        for (const auto& c : cases)
        {
            const std::string bytes =
                spMessageCatalogue({{"", c.header}, {"E&xit", "&Salir"}}, big);
            const std::string fault = spCatalogueFault(
                reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
            EXPECT_EQ(fault.empty(), c.sound)
                << c.what << (big ? ", big-endian" : "") << ": " << fault;
        }
}

// The toolkit converts each string from the header's character set up to a NUL of that set's
// width; the strings end in one NUL byte, so a set wider than a byte would read past the file.
TEST(CatalogueCheck, CharacterSetIsOneByteWide)
{
    const struct
    {
        const char* charset;
        bool sound;
    } cases[] = {
        {"UTF-8", true},    {"utf-8", true},       {"ISO-8859-1", true},      {"ISO-8859-15", true},
        {"KOI8-R", true},   {"CP1251", true},      {"US-ASCII", true},        {"CHARSET", true},
        {"", true},         {"no-such-set", true}, {"UCS-2", false},          {"ucs-2", false},
        {"UCS2", false},    {"UCS-2LE", false},    {"UCS-2BE", false},        {"UTF-16", false},
        {"utf-16", false},  {"UTF16", false},      {"UTF-16BE", false},       {"UTF-16LE", false},
        {"UNICODE", false}, {"UCS-4", false},      {"UCS4", false},           {"UCS-4LE", false},
        {"UTF-32", false},  {"UTF-32BE", false},   {"UTF-32LE", false},       {"WCHAR_T", false},
        {"UCS-2\r", false}, {"\"UTF-16\"", false}, {"UTF-16//IGNORE", false},
    };
    for (bool big : {false, true})
        for (const auto& c : cases)
        {
            const std::string header =
                "Content-Type: text/plain; charset=" + std::string(c.charset) +
                "\nPlural-Forms: nplurals=2; "
                "plural=(n != 1);\n";
            const std::string bytes = spMessageCatalogue({{"", header}, {"E&xit", "&Salir"}}, big);
            const std::string fault = spCatalogueFault(
                reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
            EXPECT_EQ(fault.empty(), c.sound)
                << c.charset << (big ? ", big-endian" : "") << ": " << fault;
        }
    // The toolkit reads a character set only from a line that ends.
    const std::string unended = spMessageCatalogue(
        {{"", "Content-Type: text/plain; charset=UCS-2"}, {"E&xit", "&Salir"}}, false);
    EXPECT_EQ("", spCatalogueFault(reinterpret_cast<const unsigned char*>(unended.data()),
                                   unended.size()));
}

// A catalogue in a character set wider than a byte, under either name, is passed over: the
// program speaks English, or the language of the catalogue that is sound.
TEST_F(LanguageStep, WideCharacterSetCatalogueIsSkippedLikeAMissingOne)
{
    const wxString folder = spScratchDir() + "wide_catalogues";
    const spCataloguePairs ucs2 = {{"", "Content-Type: text/plain; charset=UCS-2\n"},
                                   {"E&xit", "&Salir"}};
    const spCataloguePairs utf16 = {{"", "Content-Type: text/plain; charset=UTF-16BE\n"},
                                    {"E&xit", "&Fin"}};
    WriteText(folder + "/es/LC_MESSAGES/es.mo", spMessageCatalogue(ucs2, false));
    WriteText(folder + "/es/LC_MESSAGES/messages.mo", spMessageCatalogue(utf16, true));
    wxLocale locale;
    ASSERT_NO_FATAL_FAILURE(SetUpSpanish(folder, locale));
    EXPECT_FALSE(wxTranslations::Get()->IsLoaded("es"));
    EXPECT_EQ(wxGetTranslation("E&xit"), "E&xit");

    WriteText(folder + "/es/LC_MESSAGES/es.mo", spMessageCatalogue(SPANISH, false));
    wxLocale sound;
    ASSERT_NO_FATAL_FAILURE(SetUpSpanish(folder, sound));
    EXPECT_TRUE(wxTranslations::Get()->IsLoaded("es"));
    EXPECT_FALSE(wxTranslations::Get()->IsLoaded("messages"));
    EXPECT_EQ(wxGetTranslation("E&xit"), "&Salir");
}

TEST_F(LanguageStep, DamagedCatalogueIsSkippedLikeAMissingOne)
{
    const wxString folder = spScratchDir() + "catalogues";
    std::string damaged = spMessageCatalogue(SPANISH, false);
    Put32(damaged, Get32(damaged, 16, false) + 12, 0x7fffffff, false); // a string far beyond
    WriteText(folder + "/es/LC_MESSAGES/es.mo", damaged);
    WriteText(folder + "/es/LC_MESSAGES/messages.mo", spMessageCatalogue(SPANISH, true));
    wxLocale locale;
    ASSERT_NO_FATAL_FAILURE(SetUpSpanish(folder, locale));
    EXPECT_EQ(wxGetTranslation("E&xit"), "E&xit");

    // The same file, sound, is read (in either byte order).
    WriteText(folder + "/es/LC_MESSAGES/es.mo", spMessageCatalogue(SPANISH, false));
    wxLocale sound;
    ASSERT_NO_FATAL_FAILURE(SetUpSpanish(folder, sound));
    EXPECT_EQ(wxGetTranslation("E&xit"), "&Salir");
}

TEST(LocaleFiles, LanguageCopyFirstThenTheFileItself)
{
    ASSERT_TRUE(wxSetWorkingDirectory(spScratchDir()));
    for (const char* file : {"resource/start.png", "resource/de/start.png", "resource/only.png",
                             "resource/de/images/a.png", "a.png"})
        WriteText(file, file);
    spLocaleFileSystemHandler::Register("de");
    const struct
    {
        const char* location;
        const char* opens;
    } cases[] = {
        {"locale:resource/start.png", "resource/de/start.png"},
        {"locale:resource/only.png", "resource/only.png"},
        {"locale:resource/images/a.png", "resource/de/images/a.png"},
        {"locale:resource/missing.png", "none"},
        // Without a '/' the language folder goes after the whole name.
        {"locale:a.png", "a.png"},
        // Only the "locale" scheme, spelt exactly.
        {"LOCALE:resource/start.png", "none"},
        {"resource/start.png", "resource/start.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Opened(c.location), c.opens) << c.location;

    const spLocaleTargets targets = spLocaleTargetsOf("locale", "locale:a.png", "de");
    EXPECT_EQ(targets.language_copy, "a.png/de/");
    EXPECT_EQ(targets.file, "a.png");

    // A second registration replaces the first: no language, the files themselves.
    spLocaleFileSystemHandler::Register(wxString());
    EXPECT_EQ(Opened("locale:resource/start.png"), "resource/start.png");
}
