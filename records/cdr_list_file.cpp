// The record file "cdr_list.xml": read as a stream (expat), written through a temporary file.
#include "records/cdr_list_file.h"

#include "records/page_file_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <expat.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// The fields of a "CDR" element, in the order they are written.
struct Field
{
    const char* name;
    wxString spCDR::*member;
};
const Field FIELDS[] = {
    {"number", &spCDR::m_number},
    {"time", &spCDR::m_time},
    {"year", &spCDR::m_year},
    {"location", &spCDR::m_location},
    {"tel_number", &spCDR::m_tel_number},
    {"amount", &spCDR::m_amount},
    {"duration", &spCDR::m_duration},
};

wxString ErrnoText(int error)
{
    return wxString::FromUTF8(strerror(error));
}

// ----- reading ----------------------------------------------------------------------------

// Sets a text from the parser, which hands out well-formed UTF-8 only: decoded here directly
// and assigned in place, since the toolkit's general converter and its strings' copies cost
// more than the parsing itself.
void AssignFromParser(wxString& text, const char* value, size_t length)
{
    wchar_t decoded[CDR_FIELD_MAX_BYTES];
    size_t count = 0;
    for (const auto *p = reinterpret_cast<const unsigned char*>(value), *end = p + length; p < end;)
    {
        uint32_t c = *p++;
        int more = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        if (more)
            c &= 0x3F >> more;
        for (; more > 0 && p < end; --more)
            c = (c << 6) | (*p++ & 0x3F);
        decoded[count++] = static_cast<wchar_t>(c);
    }
    text.assign(decoded, count);
}

// Depth of the elements the reader takes: the root is 1.
enum
{
    DEPTH_LIST = 2,
    DEPTH_CDR = 3,
    DEPTH_FIELD = 4,
};

class Reader
{
public:
    Reader(const spCDRFilter& keep) : m_keep(keep)
    {
        m_parser = XML_ParserCreate(nullptr);
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, &Reader::OnStart, &Reader::OnEnd);
        // The file never has one; refusing it shuts out entity expansion altogether.
        XML_SetStartDoctypeDeclHandler(m_parser, &Reader::OnDoctype);
    }
    ~Reader() { XML_ParserFree(m_parser); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Parses the open file to its end or its first fault.
    void Parse(FILE* file, spCDRFileContents* contents);

private:
    static void OnStart(void* self, const XML_Char* name, const XML_Char** attributes)
    {
        static_cast<Reader*>(self)->Start(name, attributes);
    }
    static void OnEnd(void* self, const XML_Char*) { static_cast<Reader*>(self)->End(); }
    static void OnDoctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        Reader* reader = static_cast<Reader*>(self);
        reader->Fault("a document type declaration");
        XML_StopParser(reader->m_parser, XML_FALSE);
    }

    void Start(const char* name, const char** attributes);
    void End();
    void SetField(const char* name, const char** attributes);
    void Fault(const char* what);

    XML_Parser m_parser;
    const spCDRFilter& m_keep;
    std::deque<std::unique_ptr<spCDR>> m_kept;
    std::unique_ptr<spCDR> m_record; // the "CDR" element being read
    bool m_in_list = false;
    bool m_too_many = false;
    int m_depth = 0;
    wxString m_fault; // the first one
};

void Reader::Start(const char* name, const char** attributes)
{
    ++m_depth;
    if (m_depth == DEPTH_LIST)
        m_in_list = strcmp(name, "CDR_list") == 0;
    else if (m_depth == DEPTH_CDR && m_in_list && strcmp(name, "CDR") == 0)
        m_record = std::make_unique<spCDR>();
    else if (m_depth == DEPTH_FIELD && m_record)
        SetField(name, attributes);
}

void Reader::SetField(const char* name, const char** attributes)
{
    for (const Field& field : FIELDS)
    {
        if (strcmp(name, field.name) != 0)
            continue;
        const char* value = "";
        for (const char** a = attributes; a[0]; a += 2)
            if (strcmp(a[0], "value") == 0)
                value = a[1];
        size_t length = strlen(value);
        if (length > CDR_FIELD_MAX_BYTES)
        {
            Fault("a field longer than the longest one kept");
            m_record.reset();
            return;
        }
        AssignFromParser((*m_record).*field.member, value, length);
        return;
    }
}

void Reader::End()
{
    if (m_depth == DEPTH_CDR && m_record)
    {
        if (m_keep(*m_record))
            m_kept.push_back(std::move(m_record));
        m_record.reset();
        if (m_kept.size() > CDR_LIST_MAX_RECORDS)
        {
            m_kept.pop_front();
            m_too_many = true;
        }
    }
    else if (m_depth == DEPTH_LIST)
        m_in_list = false;
    --m_depth;
}

void Reader::Fault(const char* what)
{
    if (m_fault.empty())
        m_fault = wxString::Format("%s at line %lu", what,
                                   static_cast<unsigned long>(XML_GetCurrentLineNumber(m_parser)));
}

void Reader::Parse(FILE* file, spCDRFileContents* contents)
{
    const int CHUNK = 64 * 1024;
    int64_t total = 0;
    bool read_error = false;
    for (bool last = false; !last;)
    {
        void* buffer = XML_GetBuffer(m_parser, CHUNK);
        if (!buffer)
        {
            Fault("no memory for the parser");
            break;
        }
        size_t length = fread(buffer, 1, CHUNK, file);
        total += static_cast<int64_t>(length);
        read_error = ferror(file) != 0;
        // The file may have grown since its size was checked.
        last = length < static_cast<size_t>(CHUNK) || read_error || total > CDR_FILE_MAX_BYTES;
        if (XML_ParseBuffer(m_parser, static_cast<int>(length), last) == XML_STATUS_ERROR)
        {
            if (m_fault.empty())
                Fault(XML_ErrorString(XML_GetErrorCode(m_parser)));
            break;
        }
    }
    if (read_error)
    {
        contents->result = spCDRFileContents::UNREADABLE;
        contents->reason = "a read error";
        m_kept.clear();
    }
    else if (!m_fault.empty())
    {
        contents->result = spCDRFileContents::DAMAGED;
        contents->reason = m_fault;
    }
    else if (m_too_many)
    {
        contents->result = spCDRFileContents::TOO_MANY;
        contents->reason = wxString::Format("more than %lu records",
                                            static_cast<unsigned long>(CDR_LIST_MAX_RECORDS));
    }
    else
        contents->result = spCDRFileContents::READ;

    contents->records.reserve(m_kept.size());
    for (std::unique_ptr<spCDR>& record : m_kept)
    {
        record->m_number =
            wxString::Format("%lu", static_cast<unsigned long>(contents->records.size() + 1));
        contents->records.push_back(std::move(record));
    }
}

// ----- writing ----------------------------------------------------------------------------

void AppendUtf8(std::string& out, wchar_t c)
{
    auto code = static_cast<uint32_t>(c);
    if (code < 0x80)
        out += static_cast<char>(code);
    else if (code < 0x800)
    {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// XML 1.0 can carry these characters (and no others, not even as references).
bool IsXmlChar(uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// How many bytes a character takes once the reader has decoded it: a reference stands for one,
// and a character XML cannot carry is written as U+FFFD.
size_t DecodedBytes(wchar_t c)
{
    auto code = static_cast<uint32_t>(c);
    if (!IsXmlChar(code))
        code = 0xFFFD;
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

// An attribute value in double quotes; a character XML cannot carry becomes U+FFFD, so that
// the file always reads back. A value is cut at the longest field the reader takes (at a
// character's end): a longer one would make the whole file read as damaged.
void AppendAttribute(std::string& out, const wxString& text)
{
    size_t decoded = 0;
    for (const wchar_t* p = text.wc_str(); *p; ++p)
    {
        decoded += DecodedBytes(*p);
        if (decoded > CDR_FIELD_MAX_BYTES)
            break;
        switch (*p)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        // Kept as references: literal ones would read back as blanks.
        case '\t':
            out += "&#9;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            AppendUtf8(out, IsXmlChar(static_cast<uint32_t>(*p)) ? *p : 0xFFFD);
        }
    }
}

const char DOCUMENT_HEAD[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<list>\n  <CDR_list>\n";
const char DOCUMENT_TAIL[] = "  </CDR_list>\n</list>\n";

void AppendRecord(std::string& out, const spCDR& record)
{
    out += "    <CDR>\n";
    for (const Field& field : FIELDS)
    {
        out += "      <";
        out += field.name;
        out += " value=\"";
        AppendAttribute(out, record.*field.member);
        out += "\"/>\n";
    }
    out += "    </CDR>\n";
}

// The "CDR" elements of the records keep accepts, in order, and where the part of them that a
// file may hold begins: the newest CDR_LIST_MAX_RECORDS at most, and no more than make the
// whole file CDR_FILE_MAX_BYTES, so that the file reads back as it was written.
struct spCDRElements
{
    std::string text;
    size_t kept_from = 0;
};

spCDRElements Elements(const spCDRList& records, const spCDRFilter& keep)
{
    spCDRElements elements;
    elements.text.reserve(records.size() * 320);
    std::vector<size_t> starts;
    for (const std::unique_ptr<spCDR>& record : records)
    {
        if (!keep(*record))
            continue;
        starts.push_back(elements.text.size());
        AppendRecord(elements.text, *record);
    }
    const size_t room =
        CDR_FILE_MAX_BYTES - (sizeof DOCUMENT_HEAD - 1) - (sizeof DOCUMENT_TAIL - 1);
    size_t first = starts.size() > CDR_LIST_MAX_RECORDS ? starts.size() - CDR_LIST_MAX_RECORDS : 0;
    while (first < starts.size() && elements.text.size() - starts[first] > room)
        ++first;
    elements.kept_from = first < starts.size() ? starts[first] : elements.text.size();
    return elements;
}

bool Exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}
} // namespace

spCDRFileContents spReadCDRFile(const wxString& path, const spCDRFilter& keep)
{
    spCDRFileContents contents;
    std::string name(path.fn_str());
    struct stat info;
    if (stat(name.c_str(), &info) != 0)
    {
        if (errno == ENOENT || errno == ENOTDIR)
            return contents;
        contents.result = spCDRFileContents::UNREADABLE;
        contents.reason = ErrnoText(errno);
        return contents;
    }
    // A folder or anything else that is not a file counts as no file.
    if (!S_ISREG(info.st_mode))
        return contents;
    if (info.st_size > CDR_FILE_MAX_BYTES)
    {
        contents.result = spCDRFileContents::TOO_LARGE;
        contents.reason = wxString::Format("%lld bytes", static_cast<long long>(info.st_size));
        return contents;
    }
    FILE* file = fopen(name.c_str(), "rb");
    if (!file)
    {
        contents.result = spCDRFileContents::UNREADABLE;
        contents.reason = ErrnoText(errno);
        return contents;
    }
    Reader(keep).Parse(file, &contents);
    fclose(file);
    return contents;
}

namespace
{
// The names "<path><tag>-YYYYmmdd-HHMMSS", then with "-2" to "-100", for a file kept beside path.
std::vector<std::string> NamesBeside(const wxString& path, const char* tag, time_t now)
{
    tm local = {};
    localtime_r(&now, &local);
    char stamp[32];
    strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = std::string(path.fn_str()) + tag + stamp;
    std::vector<std::string> names{base};
    for (int n = 2; n <= 100; ++n)
        names.push_back(base + "-" + std::to_string(n));
    return names;
}

// Writes the document to a new file beside target and puts it in target's place (as_new: only
// while nothing is there).
bool WriteDocument(const wxString& target, const spCDRElements& elements, bool as_new,
                   spCDRWriteError* error)
{
    spPageFileWriter writer;
    errno = 0;
    if (writer.Open(target) && writer.Write(DOCUMENT_HEAD, sizeof DOCUMENT_HEAD - 1) &&
        writer.Write(elements.text.data() + elements.kept_from,
                     elements.text.size() - elements.kept_from) &&
        writer.Write(DOCUMENT_TAIL, sizeof DOCUMENT_TAIL - 1) &&
        (as_new ? writer.CommitAsNew() : writer.Commit()))
        return true;
    error->number = errno;
    error->text = errno ? ErrnoText(errno) : wxString("not an absolute path");
    return false;
}
} // namespace

bool spWriteCDRFile(const wxString& path, const spCDRList& records, const spCDRFilter& keep,
                    spCDRWriteError* error)
{
    return WriteDocument(path, Elements(records, keep), false, error);
}

wxString spSaveBesideCDRFile(const wxString& path, const spCDRList& records,
                             const spCDRFilter& keep, time_t now, spCDRWriteError* error)
{
    const spCDRElements elements = Elements(records, keep);
    for (const std::string& name : NamesBeside(path, ".saved-", now))
    {
        const wxString target(name.c_str(), *wxConvFileName);
        if (Exists(name))
            continue;
        if (WriteDocument(target, elements, true, error))
            return target;
        if (error->number != EEXIST)
            return wxString();
    }
    error->number = EEXIST;
    error->text = "every name beside it is taken";
    return wxString();
}

wxString spMoveAsideCDRFile(const wxString& path, time_t now)
{
    const std::string name(path.fn_str());
    for (const std::string& target : NamesBeside(path, ".damaged-", now))
    {
        if (Exists(target))
            continue;
        if (rename(name.c_str(), target.c_str()) != 0)
            return wxString();
        return wxString(target.c_str(), *wxConvFileName);
    }
    errno = EEXIST;
    return wxString();
}
