// The rules of the main window's menus that need no window: the addresses and files the Help
// menu and the account-history button open.
#pragma once

#include "app/url_opener.h"

#include <vector>
#include <wx/string.h>

// Whether address is an http or https address (scheme in any case) and nothing else.
bool spIsWebAddress(const wxString& address);

// The vendor's web site or update page: format filled with the user's language (a setting:
// encoded), the edition's OS code and version "VERSION.BUILD", in this order.
wxString spVendorAddress(const wxString& format, const wxString& language, const wxString& os_code,
                         const wxString& version);

// The account page named by its address: format filled with the account name and the password,
// both encoded.
wxString spAccountAddress(const wxString& format, const wxString& username,
                          const wxString& password);

// The local about or licence page: format filled with the application folder (in URL form when
// the format is a "file:" URL, as it stands otherwise), answered as the absolute path of an
// existing regular file inside one of folders, symbolic links and ".." resolved first; empty
// for anything else.
wxString spOwnPageFile(const wxString& format, const wxString& app_dir,
                       const std::vector<wxString>& folders);
