// Global settings: built-in defaults, loading and the per-user data directory.
#include "app/global_settings.h"

#include "app/trace_logger.h"
#include "platform/xdg_paths.h"

spGlobalSettings::spGlobalSettings()
{
    m_map["APP_NAME"] = "SIP SoftPhone";
    m_map["VENDOR_NAME"] = "SoftPhone Vendor";
    m_map["USER_AGENT"] = "Not Just Another SoftPhone";
}

wxString spGlobalSettings::Get(const wxString& key)
{
    return m_map[key];
}

wxString spGlobalSettings::Get(const char* key)
{
    // A null key gives the empty text without adding an entry.
    return key ? m_map[wxString(key)] : wxString();
}

// Case is ignored, and through Get a missing key is added with an empty value.
bool spGlobalSettings::Is(const char* key, const char* value)
{
    return Get(key).IsSameAs(value, false);
}

bool spGlobalSettings::Load(const wxString& file_name)
{
    // The name check and the steps after it run even when the file could not be read, using
    // whatever the map then holds.
    bool result = LoadStringTable(file_name, m_map, false);

    // The names become folder and file names: refuse anything that could leave its folder.
    if (!spIsSafeFileNameComponent(GetAppName()) || !spIsSafeFileNameComponent(GetVendorName()))
    {
        spTheTraceLogger.Print(TRACE_APP, 0,
                               "spGlobalSettings::Load(), unusable APP_NAME or VENDOR_NAME");
        // In this case m_data_dir is not set by this call, and the trace line below prints it as
        // it was.
        result = false;
    }
    else
    {
        m_data_dir = spUserDataDir(GetAppName());
        spMakePrivateDir(m_data_dir);
    }
    spTheTraceLogger.Print(TRACE_APP, 2, "Our data directory is: \"%s\"",
                           (const char*)m_data_dir.utf8_str());

    GetBuildNo() = NormalizeBuildNo(GetBuildNo());
    m_profile = spReadEditionProfile(m_map);
    return result;
}

wxString NormalizeBuildNo(const wxString& value)
{
    // For example, "v2.0.17" skips the "v", reads the run "2" and gives "2"; "00042" gives "42";
    // "build" and "0" give "5060".
    size_t i = 0;
    while (i < value.length() && !(value[i] >= '0' && value[i] <= '9'))
        ++i;
    unsigned long number = 0;
    bool any = false;
    for (; i < value.length() && value[i] >= '0' && value[i] <= '9'; ++i)
    {
        any = true;
        number = number * 10 + (value[i] - '0');
        if (number > 0x7fffffffUL)
            return "5060";
    }
    if (!any || number == 0)
        return "5060";
    return wxString::Format("%lu", number);
}
