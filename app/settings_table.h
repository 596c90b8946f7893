// The user's settings, read and written by id with the table's defaults.
#pragma once

#include <wx/string.h>

enum
{
    SETTING_FIRST_RUN = 0,
    SETTING_SHOW_CURRENCY = 10,
    SETTING_SHOW_CALL_LENGTH = 13,
    SETTING_REGISTER = 16,
    SETTING_ENGINE_LOG_LEVEL = 234,
    SETTING_ENABLE_TRACE = 235,
    SETTING_ENABLE_QRT_TRACE = 236,
    SETTING_BANDWIDTH = 240,
    SETTING_ENABLE_AEC = 244,
    SETTING_ENABLE_AGC = 245,
    SETTING_ENABLE_VAD = 246,
    SETTING_ENABLE_DEFAULT_SIP_PROXY = 247,
    SETTING_ENABLE_BACKUP_SIP_PROXY = 248,
    SETTING_SIP_PROXY = 249,
    SETTING_SIP_PROXY_PORT = 250,
    SETTING_SIP_PROXY2 = 251,
    SETTING_SIP_PROXY2_PORT = 252,
    SETTING_AUTO_PORT_ASSIGNMENT = 253,
    SETTING_CONTROL_UDP_PORT = 254,
    SETTING_CONTROL_UDP_PORT2 = 255,
    SETTING_VOICE_UDP_PORT = 256,
    SETTING_VOICE_UDP_PORT2 = 257,
    SETTING_LAST_KNOWN_GOOD_PROXY = 258,
    SETTING_SIP_REGISTER_TIME = 259,
    SETTING_CODEC_PREFERENCES = 260,
    SETTING_REQUIRED_EXTENSION = 261,
    SETTING_MAIN_WINDOW_HANDLE = 276,
    SETTING_LANGUAGE = 277,
    SETTING_DELAY_VOICE_ENABLED = 278,
};

struct spSettingDef;

bool OpenSettingsConfig(const wxString& app_name, const wxString& vendor_name);
void CloseSettingsConfig();

class spSettingsTable
{
public:
    bool Init(const spSettingDef* defs);
    void Uninit();
    void ReadInt(int id, int* value);
    void ReadBool(int id, bool* value);
    void ReadString(int id, wxString* value, bool trim);
    void WriteInt(int id, int value);
    void WriteBool(int id, bool value);
    void WriteString(int id, const wxString& value, bool trim);
};

extern spSettingsTable spTheSettingsTable;
extern const spSettingDef SETTING_DEFS[];
