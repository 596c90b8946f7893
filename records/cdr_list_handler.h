// The local call-detail records of the account that is online: in memory while it is online,
// loaded from and saved to that account's own record file.
#pragma once

#include "app/singleton.h"
#include "records/cdr.h"
#include "records/cdr_list_file.h"

#include <map>
#include <memory>
#include <set>
#include <sigc++/trackable.h>
#include <vector>
#include <wx/string.h>

class wxWindow;

// Everything here runs on the GUI thread: the hub's slots, AddCDR and the readers.
// GetInstance makes the list empty, offline and not loaded; DestroyInstance deletes it and its
// records without saving.
class spCDRListHandler : public spSingleton<spCDRListHandler>, public sigc::trackable
{
public:
    // Connects OnLogin, OnLogout and OnQuit to the hub, in this order; answers true.
    bool Init(wxWindow* main_window);

    // Appends the record of a finished call under the key GetCount() + 1. date is the engine's
    // call date, "Wdy, DD Mon YYYY HH:MM:SS GMT"; the other texts are kept as they are. The
    // record reaches the file at the next save, or at once after the quit.
    void AddCDR(const wxString& date, const wxString& location, const wxString& tel_number,
                const wxString& amount, const wxString& duration);
    // The record of the engine's call call_id, added as AddCDR adds one. A second one of the
    // call (the far end's detail, which came after the end of the call) takes the place of the
    // first while that is in the list: its number stays, its texts are the new ones, and it is
    // saved as an added record is.
    void AddCallCDR(int call_id, const wxString& date, const wxString& location,
                    const wxString& tel_number, const wxString& amount, const wxString& duration);
    unsigned GetCount() const { return static_cast<unsigned>(m_records.size()); }
    // The record under key 1 (the oldest) to GetCount(), or null.
    const spCDR* GetItem(long key) const;

    // Slot of m_logged_in: finds the account's file and loads it.
    void OnLogin();
    // Slot of m_logged_out: saves, then forgets the file and the records; records that could
    // not be saved stay in memory for the next save (the next log-in of the account, or quit).
    void OnLogout();
    // Slot of m_quit: saves, records left unsaved by a log-out too; never refuses a quit. A
    // record added after it (the call the quit ended) is saved at once. From the quit on,
    // records that cannot take their file's place (a damaged file there that cannot be moved
    // aside) are saved under a free name beside it; those that nothing keeps are counted, in a
    // box or, once the session has ended, on the standard error and in the trace log.
    bool OnQuit(bool force);

    // A record's time text ("%d %b %I:%M %p") or, with year set, its year text, in local time,
    // of the engine's call date; the present moment when the date cannot be read.
    static wxString FormatCallTime(const wxString& date, bool year);
    // Whether a record is younger than "/Settings/DaysToKeep" days; false for a time and year
    // that make no valid date.
    static bool IsWithinDaysToKeep(const wxString& time, const wxString& year);
    // 0 for January to 11 for December, from the current locale's or the C locale's
    // abbreviated name; -1 when none matches.
    static int MonthFromName(const wxString& name);

private:
    friend class spSingleton<spCDRListHandler>;
    spCDRListHandler() = default;
    void load_local_list();
    // False when the records could not be written (told to the user once a run).
    bool save_local_list();
    // Writes records into the file at path; false, logged and told, when that fails. in_file
    // counts the records (from the first) that the file at path holds: all of them after a
    // write. Once the quit has saved, records that cannot take their file's place are saved
    // beside it, or told lost.
    bool WriteList(const wxString& path, const spCDRList& records, size_t* in_file);
    bool WriteInPlace(const wxString& path, const spCDRList& records, spCDRWriteError* error);
    // Saves the records that the file at path lacks, all of them, under a free name beside
    // it (after the quit: the same name at every later save); true when they are kept there,
    // or the file holds them. Told either way.
    bool SaveBeside(const wxString& path, const spCDRList& records, size_t in_file);
    void TellNotSaved(const wxString& path, const spCDRWriteError& error);
    // Where records went, or how many are lost: in a box when one can still be shown, else on
    // the standard error; each text once.
    void TellOnce(const wxString& message);
    // Tries again to save the records a log-out could not; true when none are left.
    bool SaveUnsaved();
    // Takes what a damaged file held and moves the file aside, or protects it.
    void KeepDamagedFile(const wxString& reason);
    // Tries again to move the protected damaged file at path aside; true, and the path no
    // longer protected, when that worked or the file is gone.
    bool MoveProtectedFileAside(const wxString& path);

    wxString m_cdr_list_path; // empty while no account with a usable file is online
    bool m_loaded = false;    // from going online to going offline: saving happens only then
    // Damaged files that could not be moved aside: never replaced while they are there; saves
    // to them fail (told) and keep their records in memory.
    std::set<wxString> m_protected_paths;
    std::vector<std::unique_ptr<spCDR>> m_records; // key k at index k - 1
    size_t m_in_file = 0; // of m_records, from the first, those the file holds
    // The records of an account gone offline that could not be saved, and their file.
    wxString m_unsaved_path;
    spCDRList m_unsaved;
    size_t m_unsaved_in_file = 0;
    // After the quit: where the records of a file were saved beside it, and how many.
    struct spSavedBeside
    {
        wxString name;
        size_t held = 0;
    };
    std::map<wxString, spSavedBeside> m_saved_beside;
    std::set<wxString> m_told; // by TellOnce
    bool m_not_saved_told = false;
    bool m_quitting = false; // the quit has saved: the program ends
};
