// The language of the user interface: the start-up's language step on the built catalogues and
// the "locale:" scheme that opens a language's copy of a picture before the picture itself.
// Each case runs in a process of its own: the toolkit keeps every catalogue folder it was given.
#include "app/global_settings.h"
#include "app/language_step.h"
#include "app/locale_file_system_handler.h"
#include "app/settings_table.h"
#include "platform/settings_file.h"
#include "tests/support/test_support.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <memory>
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
