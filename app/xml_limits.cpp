// One bounded pass over an XML file with expat.
#include "app/xml_limits.h"

#include <cstdio>
#include <expat.h>
#include <sys/stat.h>

namespace
{
// The state of one parse, shared with the expat handlers below through the parser's user data.
// depth counts open elements. run holds the bytes of the text run going on. copied adds up, over
// every piece, the length of the run so far. all_text is the total text of the file.
struct Pass
{
    Pass(XML_Parser parser_, const spXmlLimits& limits_) : parser(parser_), limits(limits_) {}

    XML_Parser parser;
    const spXmlLimits& limits;
    std::string fault;
    int depth = 0;
    size_t run = 0; // bytes of the text run going on
    size_t copied = 0;
    size_t all_text = 0;

    // Keeps only the first reason. Once the parser is stopped, XML_Parse fails, and the reason
    // kept here wins over expat's own error text.
    void Stop(const char* why)
    {
        if (fault.empty())
            fault = why;
        XML_StopParser(parser, XML_FALSE);
    }
};

void OnStart(void* data, const XML_Char*, const XML_Char**)
{
    Pass* pass = static_cast<Pass*>(data);
    pass->run = 0;
    if (++pass->depth > pass->limits.depth)
        pass->Stop("elements nested too deep");
}

void OnEnd(void* data, const XML_Char*)
{
    Pass* pass = static_cast<Pass*>(data);
    pass->run = 0;
    --pass->depth;
}

void OnText(void* data, const XML_Char*, int length)
{
    Pass* pass = static_cast<Pass*>(data);
    pass->run += static_cast<size_t>(length);
    // Each piece adds the whole run so far, not just its own length. A run that arrives as three
    // 10-byte pieces adds 10, 20 and 30, which makes 60.
    pass->copied += pass->run;
    pass->all_text += static_cast<size_t>(length);
    // The checks are tried in this order, so the first limit passed names the fault.
    if (pass->run > pass->limits.text_bytes)
        pass->Stop("a text too long");
    else if (pass->copied > pass->limits.text_copy_bytes)
        pass->Stop("texts in too many pieces");
    else if (pass->all_text > pass->limits.all_text_bytes)
        pass->Stop("too much text");
}

// Comments and processing instructions end a text run as an element does.
void OnComment(void* data, const XML_Char*)
{
    // A comment ends the text run, so the next text starts a fresh run.
    static_cast<Pass*>(data)->run = 0;
}

void OnCdataStart(void* data)
{
    // The start of a CDATA section starts a new run, just as an element does.
    static_cast<Pass*>(data)->run = 0;
}
} // namespace

bool spReadXmlWithinLimits(const std::string& path, std::string* text, std::string* fault,
                           const spXmlLimits& limits)
{
    std::string why;
    struct stat info
    {
    };
    FILE* file = nullptr;
    // A folder, a device or any other non-regular path counts as "no such file". The size is
    // checked before anything is read.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        why = "no such file";
    else if (info.st_size > limits.file_bytes)
        why = "file too large";
    else if (!(file = std::fopen(path.c_str(), "rb")))
        why = "cannot be read";
    if (!why.empty())
    {
        if (fault)
            *fault = why;
        return false;
    }
    Pass pass(XML_ParserCreate(nullptr), limits);
    XML_SetUserData(pass.parser, &pass);
    XML_SetElementHandler(pass.parser, &OnStart, &OnEnd);
    XML_SetCharacterDataHandler(pass.parser, &OnText);
    XML_SetCommentHandler(pass.parser, &OnComment);
    XML_SetStartCdataSectionHandler(pass.parser, &OnCdataStart);
    std::string read;
    read.reserve(static_cast<size_t>(info.st_size));
    char buffer[16384];
    bool ok = true;
    // Each chunk is kept in read and fed to expat. A short read marks the last chunk.
    for (bool last = false; ok && !last;)
    {
        const size_t n = std::fread(buffer, 1, sizeof(buffer), file);
        read.append(buffer, n);
        last = n < sizeof(buffer);
        // The size is checked again on the bytes actually read, because the file may have grown
        // after stat.
        if (static_cast<long long>(read.size()) > limits.file_bytes) // grew since stat
        {
            pass.fault = "file too large";
            ok = false;
        }
        else if (XML_Parse(pass.parser, buffer, static_cast<int>(n), last) != XML_STATUS_OK)
        {
            if (pass.fault.empty())
                pass.fault = XML_ErrorString(XML_GetErrorCode(pass.parser));
            ok = false;
        }
    }
    std::fclose(file);
    XML_ParserFree(pass.parser);
    // On success the fault is set to empty, since no handler stopped the parse.
    if (fault)
        *fault = pass.fault;
    // The text is handed over only on success. On failure the caller's string is left as it was.
    if (ok && text)
        text->swap(read);
    return ok;
}
