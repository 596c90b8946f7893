// The edition's global settings from "Settings.xrc": names, addresses, files and switches.
#pragma once

#include "app/edition_profile.h"
#include "app/singleton.h"
#include "app/string_map.h"

class wxWindow;

class spGlobalSettings : public spSingleton<spGlobalSettings>
{
public:
    // Loads the file, fixes the per-user data directory and normalises BUILD_NO.
    // False when the file cannot be read, or when APP_NAME or VENDOR_NAME cannot
    // serve as a file name (they name the data and settings folders).
    bool Load(const wxString& file_name);

    // A copy of the value; a missing key is added with an empty value.
    wxString Get(const wxString& key);
    wxString Get(const char* key);

    wxString& GetAppName() { return m_map["APP_NAME"]; }
    wxString& GetVendorName() { return m_map["VENDOR_NAME"]; }
    wxString& GetUserAgent() { return m_map["USER_AGENT"]; }
    wxString& GetLanguageCode() { return m_map["LANGUAGE_CODE"]; }
    wxString& GetOsCode() { return m_map["OS_CODE"]; }
    wxString& GetVersionNo() { return m_map["VERSION_NO"]; }
    wxString& GetBuildNo() { return m_map["BUILD_NO"]; }
    wxString& GetLocaleDir() { return m_map["LOCALE_DIR"]; }
    wxString& GetDialPadLetterMapping() { return m_map["DIAL_PAD_LETTER_MAPPING"]; }
    wxString GetFullVersion() { return GetVersionNo() + "." + GetBuildNo(); }

    // A switch value compared without regard to case ("true", "TRUE", "minimal", "GET").
    bool Is(const char* key, const char* value);
    // The edition's switches as read by the last Load.
    const spEditionProfile& GetProfile() const { return m_profile; }

    wxWindow* m_main_frame = nullptr; // the main window, parent of boxes that have no other
    wxString m_app_dir;
    wxString m_data_dir; // ends in "/"

private:
    friend class spSingleton<spGlobalSettings>;
    spGlobalSettings();
    spStringMap m_map;
    spEditionProfile m_profile;
};

// BUILD_NO normalisation: the first run of decimal digits as a number above 0, else "5060".
wxString NormalizeBuildNo(const wxString& value);
