// Where an account's record file lies.
#include "records/cdr_list_path.h"

bool spIsUsableAccountName(const wxString& name)
{
    bool only_dots = true;
    for (wxUniChar c : name)
    {
        // Control characters are refused: below 0x20 (below space), and 0x7F to 0x9F (DEL and the
        // C1 range).
        if (c == '/' || c == '\\' || c == ':' || c < 0x20 || (c >= 0x7F && c <= 0x9F))
            return false;
        only_dots = only_dots && c == '.';
    }
    // An empty name leaves only_dots true after the loop, so both "" and names such as "." or ".."
    // end false here.
    return !name.empty() && !only_dots;
}

wxString spCDRListPath(const wxString& pattern, const wxString& data_dir, const wxString& account)
{
    if (!spIsUsableAccountName(account))
        return wxString();
    const wxString* values[] = {&data_dir, &account};
    size_t used = 0;
    wxString path;
    for (wxString::const_iterator c = pattern.begin(); c != pattern.end(); ++c)
    {
        if (*c != '%')
        {
            path += *c;
            continue;
        }
        // A lone "%" at the end, any other letter after "%" (so "%%" too) or a third "%s" makes
        // the result empty. Example: "%s/%s/cdr.dat" gives data_dir + "/" + account + "/cdr.dat".
        if (++c == pattern.end() || *c != 's' || used == 2)
            return wxString();
        path += *values[used++];
    }
    // Fewer than two "%s" also give empty.
    return used == 2 ? path : wxString();
}
