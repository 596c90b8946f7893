// The local call-detail records: the list, its hub slots, loading and saving.
#include "records/cdr_list_handler.h"

#include "app/checked_format.h"
#include "app/clock.h"
#include "app/global_settings.h"
#include "app/gui_thread.h"
#include "app/message_box.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "app/trace_logger.h"
#include "engine/voip_handler.h"
#include "records/call_time_rules.h"
#include "records/cdr_list_file.h"
#include "records/cdr_list_path.h"
#include "app/catalogue_loader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/weakref.h>
#include <wx/window.h>

namespace
{
// The test of IsWithinDaysToKeep with the days and the present taken once for a whole list.
spCDRFilter DaysToKeepFilter()
{
    spLocalClock cut_off = spKeepCutOff(spNowMillis(), spSettingInt(SETTING_DAYS_TO_KEEP));
    return [cut_off](const spCDR& record)
    {
        spLocalClock moment;
        return spParseRecordTime(record.m_time, record.m_year, &moment) && cut_off < moment;
    };
}

// The moment of the engine's call date, or the present when it cannot be read.
time_t CallMoment(const wxString& date)
{
    time_t when = 0;
    if (spParseEngineDate(date, &when))
        return when;
    spTheTraceLogger.Print(
        TRACE_APP, 1,
        "spCDRListHandler::FormatCallTime, unreadable call date \"%s\", the present "
        "time is taken",
        date.utf8_str().data());
    return static_cast<time_t>(spNowMillis() / 1000);
}

// A record's texts from the detail of its call; its number is the list's to give.
void FillCDR(spCDR& record, const wxString& date, const wxString& location,
             const wxString& tel_number, const wxString& amount, const wxString& duration)
{
    const time_t when = CallMoment(date);
    record.m_time = spFormatRecordTime(when, false);
    record.m_year = spFormatRecordTime(when, true);
    record.m_location = location;
    record.m_tel_number = tel_number;
    record.m_amount = amount;
    record.m_duration = duration;
}

// A write the disk refused for want of room, not of leave.
bool IsDiskFull(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

// A write the folder refused: no leave to write there, or not on a writable disk.
bool IsRefusedLeave(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

wxString FolderOf(const wxString& path)
{
    return wxFileName(path).GetPath();
}

// The box of a save, once the slot that saved has returned; false when it cannot come.
bool ShowLater(const wxString& message)
{
    wxWeakRef<wxWindow> owner(spGlobalSettings::GetInstance()->m_main_frame);
    return spRunOnGuiThread(
        [owner, message] {
            spMessageBox(message, spGetString("ID_MAIN_FRAME_TITLE"), wxOK | wxICON_WARNING,
                         owner.get());
        });
}

// The C library locales of the languages the program ships (the folders of LOCALE_DIR): a
// record written while one of them was in use holds its month names.
std::vector<std::string> ShippedLocales()
{
    std::vector<std::string> names;
    for (const wxString& code : spLanguageFolders(spGlobalSettings::GetInstance()->GetLocaleDir()))
        if (const wxLanguageInfo* info = wxLocale::FindLanguageInfo(code))
            names.push_back(std::string(info->GetCanonicalWithRegion().utf8_str()));
    return names;
}
} // namespace

bool spCDRListHandler::Init(wxWindow*)
{
    spSignalHub* hub = spSignalHub::GetInstance();
    hub->m_logged_in.connect(sigc::mem_fun(*this, &spCDRListHandler::OnLogin));
    hub->m_logged_out.connect(sigc::mem_fun(*this, &spCDRListHandler::OnLogout));
    hub->m_quit.connect(sigc::mem_fun(*this, &spCDRListHandler::OnQuit));
    return true;
}

void spCDRListHandler::AddCDR(const wxString& date, const wxString& location,
                              const wxString& tel_number, const wxString& amount,
                              const wxString& duration)
{
    auto record = std::make_unique<spCDR>();
    record->m_number = wxString::Format("%u", GetCount() + 1);
    FillCDR(*record, date, location, tel_number, amount, duration);
    m_records.push_back(std::move(record));
    // A call the quit ended reports its detail after the quit saved, and the program ends next.
    if (m_quitting && m_loaded)
        save_local_list();
}

void spCDRListHandler::AddCallCDR(int call_id, const wxString& date, const wxString& location,
                                  const wxString& tel_number, const wxString& amount,
                                  const wxString& duration)
{
    const auto earlier = std::find_if(m_records.rbegin(), m_records.rend(),
                                      [call_id](const std::unique_ptr<spCDR>& record)
                                      { return call_id >= 0 && record->m_call_id == call_id; });
    if (earlier == m_records.rend())
    {
        AddCDR(date, location, tel_number, amount, duration);
        m_records.back()->m_call_id = call_id;
        return;
    }
    FillCDR(**earlier, date, location, tel_number, amount, duration);
    spTheTraceLogger.Print(TRACE_APP, 1,
                           "spCDRListHandler::AddCallCDR, record %s completed by a later detail "
                           "of its call",
                           (*earlier)->m_number.utf8_str().data());
    // As for an added record.
    if (m_quitting && m_loaded)
        save_local_list();
}

const spCDR* spCDRListHandler::GetItem(long key) const
{
    if (key < 1 || static_cast<unsigned long>(key) > m_records.size())
        return nullptr;
    return m_records[static_cast<size_t>(key - 1)].get();
}

void spCDRListHandler::OnLogin()
{
    wxString pattern;
    spTheSettingsTable.ReadString(SETTING_CDR_LIST_FILE, &pattern, true);
    spVoipHandler* voip = spVoipHandler::GetInstance();
    wxString account = voip->GetSipAccount().empty() ? voip->GetUsername() : voip->GetSipAccount();
    m_cdr_list_path = spCDRListPath(pattern, spGlobalSettings::GetInstance()->m_data_dir, account);
    m_loaded = false;
    if (m_cdr_list_path.empty())
    {
        spTheTraceLogger.Print(TRACE_APP, 0,
                               "spCDRListHandler::OnLogin, no record file for account \"%s\" "
                               "with the path pattern \"%s\"",
                               account.utf8_str().data(), pattern.utf8_str().data());
        return;
    }
    m_loaded = true;
    spSetRecordLocales(ShippedLocales());
    if (!m_unsaved_path.empty() && m_unsaved_path == m_cdr_list_path)
    {
        // What could not be saved holds everything the file holds and more: it stays.
        m_records = std::move(m_unsaved);
        m_in_file = m_unsaved_in_file;
        m_unsaved.clear();
        m_unsaved_path.clear();
        save_local_list();
        return;
    }
    SaveUnsaved();
    load_local_list();
}

void spCDRListHandler::OnLogout()
{
    if (m_loaded && !save_local_list())
    {
        // Memory holds the unsaved records of one account: those of the one before go beside
        // their file.
        if (!SaveUnsaved())
            SaveBeside(m_unsaved_path, m_unsaved, m_unsaved_in_file);
        m_unsaved_path = m_cdr_list_path;
        m_unsaved = std::move(m_records);
        m_unsaved_in_file = m_in_file;
    }
    m_cdr_list_path.clear();
    m_records.clear();
    m_in_file = 0;
    m_loaded = false;
}

bool spCDRListHandler::OnQuit(bool)
{
    m_quitting = true;
    if (m_loaded)
        save_local_list();
    SaveUnsaved();
    return true;
}

void spCDRListHandler::load_local_list()
{
    if (m_cdr_list_path.empty())
        return;
    m_records.clear();
    m_protected_paths.erase(m_cdr_list_path); // read again now
    spCDRFileContents contents = spReadCDRFile(m_cdr_list_path, DaysToKeepFilter());
    m_records = std::move(contents.records);
    m_in_file = m_records.size(); // in the file, or in the damaged file kept
    switch (contents.result)
    {
    case spCDRFileContents::READ:
        return;
    case spCDRFileContents::MISSING:
        spTheTraceLogger.Print(TRACE_APP, 0,
                               "spCDRListHandler::load_local_list, file doesn't exist: \"%s\"",
                               m_cdr_list_path.utf8_str().data());
        save_local_list();
        return;
    default:
        spTheTraceLogger.Print(TRACE_APP, 0,
                               "spCDRListHandler::load_local_list, failed to load XML file \"%s\"",
                               m_cdr_list_path.utf8_str().data());
        KeepDamagedFile(contents.reason);
    }
}

void spCDRListHandler::KeepDamagedFile(const wxString& reason)
{
    wxString moved = spMoveAsideCDRFile(m_cdr_list_path, spNowMillis() / 1000);
    if (moved.empty())
    {
        // Replacing it would lose what it holds; the records of this session stay in memory
        // until a save can move it aside.
        m_protected_paths.insert(m_cdr_list_path);
        spTheTraceLogger.Print(TRACE_APP, 0,
                               "spCDRListHandler::load_local_list, %s; records kept: %u; the file "
                               "cannot be moved aside and is not replaced",
                               reason.utf8_str().data(), GetCount());
        return;
    }
    spTheTraceLogger.Print(TRACE_APP, 0,
                           "spCDRListHandler::load_local_list, %s; records kept: %u; the file is "
                           "kept as \"%s\"",
                           reason.utf8_str().data(), GetCount(), moved.utf8_str().data());
}

bool spCDRListHandler::save_local_list()
{
    spTheTraceLogger.Print(TRACE_APP, 2, "spCDRListHandler::save_local_list");
    if (m_cdr_list_path.empty())
        return true;
    return WriteList(m_cdr_list_path, m_records, &m_in_file);
}

bool spCDRListHandler::WriteList(const wxString& path, const spCDRList& records, size_t* in_file)
{
    spCDRWriteError error;
    if (WriteInPlace(path, records, &error))
    {
        *in_file = records.size();
        return true;
    }
    // Nothing keeps the records in memory after the quit.
    if (m_quitting)
        return SaveBeside(path, records, *in_file);
    TellNotSaved(path, error);
    return false;
}

bool spCDRListHandler::WriteInPlace(const wxString& path, const spCDRList& records,
                                    spCDRWriteError* error)
{
    if (m_protected_paths.count(path) != 0 && !MoveProtectedFileAside(path))
    {
        error->number = errno;
        error->text = "the damaged file there cannot be moved aside";
        spTheTraceLogger.Print(TRACE_APP, 0,
                               "spCDRListHandler::save_local_list, \"%s\" not written: the damaged "
                               "file there cannot be moved aside (%s)",
                               path.utf8_str().data(), strerror(error->number));
        return false;
    }
    wxFileName folder(path);
    if (!folder.DirExists())
        wxFileName::Mkdir(folder.GetPath(), 0700, wxPATH_MKDIR_FULL);
    if (spWriteCDRFile(path, records, DaysToKeepFilter(), error))
        return true;
    spTheTraceLogger.Print(TRACE_APP, 0,
                           "spCDRListHandler::save_local_list, \"%s\" not written: %s",
                           path.utf8_str().data(), error->text.utf8_str().data());
    return false;
}

// Never over the file at path: a damaged file there keeps what could not be read of it.
bool spCDRListHandler::SaveBeside(const wxString& path, const spCDRList& records, size_t in_file)
{
    if (in_file >= records.size())
        return true; // the file holds them all: nothing to keep elsewhere
    // After the quit every save of the file goes to the same place beside it; before, each to
    // a new one.
    spSavedBeside fresh;
    spSavedBeside& beside = m_quitting ? m_saved_beside[path] : fresh;
    spCDRWriteError error;
    bool saved = false;
    if (beside.name.empty())
    {
        beside.name = spSaveBesideCDRFile(path, records, DaysToKeepFilter(),
                                          static_cast<time_t>(spNowMillis() / 1000), &error);
        saved = !beside.name.empty();
    }
    else
        saved = spWriteCDRFile(beside.name, records, DaysToKeepFilter(), &error);
    if (saved)
    {
        beside.held = records.size();
        spTheTraceLogger.Print(TRACE_APP, 0,
                               "spCDRListHandler::save_local_list, the records of \"%s\" are "
                               "saved as \"%s\"",
                               path.utf8_str().data(), beside.name.utf8_str().data());
        TellOnce(spFormat(spGetString("ID_STR_CALL_RECORDS_SAVED_BESIDE"), beside.name));
        return true;
    }
    const size_t lost = records.size() - std::max(in_file, beside.held);
    spTheTraceLogger.Print(TRACE_APP, 0,
                           "spCDRListHandler::save_local_list, %u records of \"%s\" could not "
                           "be kept: %s",
                           static_cast<unsigned>(lost), path.utf8_str().data(),
                           error.text.utf8_str().data());
    TellOnce(IsDiskFull(error.number)
                 ? spFormat(spGetString("ID_STR_CALL_RECORDS_LOST_DISK_FULL"), lost)
                 : spFormat(spGetString("ID_STR_CALL_RECORDS_LOST_FOLDER_NOT_WRITABLE"),
                            FolderOf(path), lost));
    return false;
}

bool spCDRListHandler::MoveProtectedFileAside(const wxString& path)
{
    wxString kept = "gone";
    if (wxFileName::Exists(path, wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_ANY))
    {
        const wxString moved = spMoveAsideCDRFile(path, spNowMillis() / 1000);
        if (moved.empty())
            return false;
        kept = "kept as \"" + moved + "\"";
    }
    spTheTraceLogger.Print(TRACE_APP, 0,
                           "spCDRListHandler::save_local_list, the damaged file \"%s\" is %s",
                           path.utf8_str().data(), kept.utf8_str().data());
    m_protected_paths.erase(path);
    return true;
}

bool spCDRListHandler::SaveUnsaved()
{
    if (m_unsaved_path.empty())
        return true;
    if (!WriteList(m_unsaved_path, m_unsaved, &m_unsaved_in_file))
        return false;
    m_unsaved.clear();
    m_unsaved_path.clear();
    return true;
}

// Told once a run, as a setting that cannot be saved, when the slot that saved has returned:
// a save at quit runs while the main window goes.
void spCDRListHandler::TellNotSaved(const wxString& path, const spCDRWriteError& error)
{
    if (m_not_saved_told)
        return;
    wxString message;
    if (IsDiskFull(error.number))
        message = spGetString("ID_STR_CALL_RECORDS_NOT_SAVED");
    else if (m_protected_paths.count(path) != 0 && !IsRefusedLeave(error.number))
        message = spFormat(spGetString("ID_STR_CALL_RECORDS_DAMAGED_FILE_KEPT"), path);
    else
        message = spFormat(spGetString("ID_STR_CALL_RECORDS_FOLDER_NOT_WRITABLE"), FolderOf(path));
    m_not_saved_told = ShowLater(message);
}

// Once the session has ended no box can be shown: the terminal the program was started from
// hears it.
void spCDRListHandler::TellOnce(const wxString& message)
{
    if (!m_told.insert(message).second)
        return;
    if (!spSessionEnded())
    {
        ShowLater(message);
        return;
    }
    std::fprintf(stderr, "%s\n", message.utf8_str().data());
    spTheTraceLogger.Print(TRACE_APP, 0, "spCDRListHandler::OnQuit, said on the standard error: %s",
                           message.utf8_str().data());
}

wxString spCDRListHandler::FormatCallTime(const wxString& date, bool year)
{
    return spFormatRecordTime(CallMoment(date), year);
}

bool spCDRListHandler::IsWithinDaysToKeep(const wxString& time, const wxString& year)
{
    spCDR record;
    record.m_time = time;
    record.m_year = year;
    return DaysToKeepFilter()(record);
}

int spCDRListHandler::MonthFromName(const wxString& name)
{
    return spMonthFromName(name);
}
