// The language step of the start-up.
#include "app/language_step.h"

#include "app/catalogue_loader.h"
#include "app/global_settings.h"
#include "app/locale_file_system_handler.h"
#include "app/settings_table.h"
#include "app/trace_logger.h"

#include <clocale>
#include <wx/intl.h>
#include <wx/xrc/xmlres.h>

namespace
{
// The texts are written in English: a missing catalogue of an English locale is no loss.
bool AddCatalog(wxLocale& locale, const wxString& domain)
{
    return locale.AddCatalog(domain) || locale.GetCanonicalName().StartsWith("en");
}

// Both catalogues, the second only when the first was added; false when either is missing.
bool AddCatalogs(wxLocale& locale, const wxString& code, const wxLanguageInfo& info)
{
    const wxString folder = spGlobalSettings::GetInstance()->GetLocaleDir();
    wxLocale::AddCatalogLookupPathPrefix(folder);
    // Every catalogue file is checked before the toolkit reads it.
    if (wxTranslations* translations = wxTranslations::Get())
        translations->SetLoader(new spCheckedCatalogueLoader(folder));
    if (AddCatalog(locale, code) && AddCatalog(locale, "messages"))
        return true;
    spTheTraceLogger.Print(
        TRACE_APP, 0,
        "GUI::OnInit(), failed to add catalog file '%s' for language '%s' [%s] (using English).",
        spGlobalSettings::GetInstance()->GetAppName().utf8_str().data(),
        info.CanonicalName.utf8_str().data(), info.Description.utf8_str().data());
    return false;
}

// The language's entry and its locale; null when the code is unknown or the system refuses
// the locale (then no catalogue is added).
const wxLanguageInfo* SetLocale(wxLocale& locale, const wxString& code, bool* locale_set)
{
    *locale_set = false;
    const wxLanguageInfo* info = wxLocale::FindLanguageInfo(code);
    if (!info)
    {
        spTheTraceLogger.Print(
            TRACE_APP, 0, "GUI::OnInit(), failed to find language code '%s' (using default '%s').",
            code.utf8_str().data(),
            spGlobalSettings::GetInstance()->GetLanguageCode().utf8_str().data());
        return nullptr;
    }
    *locale_set = locale.Init(info->Language, wxLOCALE_DONT_LOAD_DEFAULT);
    if (!*locale_set)
        spTheTraceLogger.Print(
            TRACE_APP, 0,
            "GUI::OnInit(), failed to initialize locale for language '%s' [%s] (using English).",
            code.utf8_str().data(), info->CanonicalName.utf8_str().data());
    // Numbers are read and written in one form in every language.
    setlocale(LC_NUMERIC, "C");
    return info;
}
} // namespace

const wxLanguageInfo* spSetUpLanguage(wxLocale& locale)
{
    wxString code = spSettingString(SETTING_LANGUAGE, true);
    if (code.empty())
    {
        code = spGlobalSettings::GetInstance()->GetLanguageCode();
        spTheSettingsTable.WriteString(SETTING_LANGUAGE, code, true);
        code.Trim(true).Trim(false);
    }
    bool locale_set = false;
    const wxLanguageInfo* info = SetLocale(locale, code, &locale_set);
    const bool translated = locale_set && AddCatalogs(locale, code, *info);
    // A layout that names "locale:" pictures gets them in every case: the language's copies
    // once its catalogues are in, the files themselves otherwise.
    spLocaleFileSystemHandler::Register(translated ? code : wxString());
    wxXmlResource* layout = wxXmlResource::Get();
    layout->SetFlags(layout->GetFlags() | wxXRC_USE_LOCALE);
    return info;
}
