// Trace log: Blowfish known answers, the enciphered file read back by the independent log
// tool, line and banner formats, cutting, the switch, and pruning.
#include "app/blowfish_cipher.h"
#include "app/byte_buffer.h"
#include "app/clock.h"
#include "app/global_settings.h"
#include "tests/app/hex_text.h"
#include "app/log_directory.h"
#include "app/log_pruning.h"
#include "app/trace_logger.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

namespace
{
std::string ToHex(const unsigned char* bytes, size_t count)
{
    std::string hex;
    char digits[3];
    for (size_t i = 0; i < count; ++i)
    {
        snprintf(digits, sizeof digits, "%02X", bytes[i]);
        hex += digits;
    }
    return hex;
}

// Keeps only the permission bits, and gives -1 when stat fails, so a missing path never equals
// 0700 or 0600.
int FileMode(const wxString& path)
{
    struct stat st;
    return stat(path.utf8_str(), &st) == 0 ? (int)(st.st_mode & 0777) : -1;
}

// Binary mode keeps every byte. A file that cannot be opened yields an empty string.
std::string ReadFile(const wxString& path)
{
    std::ifstream in(path.ToStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The log as the log tool (pycryptodome's Blowfish) deciphers it with the shipped key.
std::string Decipher(const wxString& log)
{
    // The log path is single-quoted for the shell. "Settings.xrc" is relative to the working
    // directory, the same file SetUp loads, so the tool uses the same key as the logger.
    wxString command = wxString::Format("%s %stools/decipher-log.py --settings Settings.xrc '%s'",
                                        SP_PYTHON3, spSourceDir(), log);
    FILE* pipe = popen(command.utf8_str(), "r");
    // An empty result makes every later comparison fail, not crash.
    if (!pipe)
        return "";
    std::string plain;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0)
        plain.append(chunk, n);
    // Requires the tool to exit with status 0 as well as to print the expected text.
    EXPECT_EQ(0, pclose(pipe)) << command;
    return plain;
}

// Each line keeps its newline and a final piece without one is kept too: "a\nb" gives "a\n" and
// "b", while empty text gives no lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start + 1));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// 2011-06-21 09:53:20.123 UTC, a Tuesday; the log's tests run in the zone UTC+3.
const long long FIXED_MILLIS = 1308650000123LL;
} // namespace

TEST(BlowfishCipher, PublishedVectors)
{
    struct Case
    {
        const char* key;
        const char* plain;
        const char* cipher;
    } cases[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        // Variable key length: the log key has 14 bytes.
        {"F0E1D2C3B4A5968778695A4B3C2D", "FEDCBA9876543210", "1F85031C19E11968"},
        {"F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677", "FEDCBA9876543210",
         "05044B62FA52D080"},
    };
    for (const Case& c : cases)
    {
        spBlowfishCipher cipher;
        std::vector<unsigned char> key = spFromHex(c.key), plain = spFromHex(c.plain);
        // Keys are 8, 14 and 24 bytes long. The 14-byte case matches the length of the key the log
        // uses.
        ASSERT_TRUE(cipher.SetKey(key.data(), (unsigned)key.size())) << c.key;
        unsigned char out[8];
        // EncryptBlocks returns the count of bytes written, 8 for one block.
        EXPECT_EQ(8u, cipher.EncryptBlocks(plain.data(), out, 8));
        EXPECT_EQ(c.cipher, ToHex(out, 8)) << "key " << c.key;
    }
}

TEST(BlowfishCipher, StreamHoldsPartialBlocksAndFlushesWithZeroFill)
{
    const unsigned char key[] = "0123456789abcd";
    spBlowfishCipher stream, blocks;
    ASSERT_TRUE(stream.SetKey(key, 14));
    ASSERT_TRUE(blocks.SetKey(key, 14));
    const char* text = "abc"
                       "0123456789"
                       "xyz";
    unsigned char out[64], expected[64];
    std::string produced;
    unsigned int n = 0;
    // Traced: 3 bytes are held, giving 0 out; 13 more make 16, which is two blocks out with none
    // held; "!" is held; a null, zero-length call flushes it zero-filled to 8; a second flush has
    // nothing left and gives 0.
    stream.EncryptStream((const unsigned char*)text, 3, out, &n);
    EXPECT_EQ(0u, n);
    stream.EncryptStream((const unsigned char*)text + 3, 13, out, &n);
    EXPECT_EQ(16u, n);
    produced.append((char*)out, n);
    stream.EncryptStream((const unsigned char*)"!", 1, out, &n);
    EXPECT_EQ(0u, n);
    stream.EncryptStream(nullptr, 0, out, &n);
    EXPECT_EQ(8u, n);
    produced.append((char*)out, n);
    stream.EncryptStream(nullptr, 0, out, &n);
    EXPECT_EQ(0u, n) << "nothing pending, nothing flushed";

    std::string whole = std::string(text) + "!";
    // EncryptBlocks on the 17 bytes also gives 24, with the last block filled out to 8, so the
    // streamed bytes must equal it byte for byte.
    EXPECT_EQ(24u, blocks.EncryptBlocks((const unsigned char*)whole.data(), expected, 17));
    EXPECT_EQ(ToHex(expected, 24), ToHex((const unsigned char*)produced.data(), produced.size()));

    spBlowfishCipher unkeyed;
    // A 3-byte key is refused, and an unkeyed cipher then writes 0 bytes rather than copying the
    // input.
    EXPECT_FALSE(unkeyed.SetKey(key, 3)) << "below the published key sizes";
    EXPECT_EQ(0u, unkeyed.EncryptBlocks((const unsigned char*)text, out, 8)) << "never plain text";
}

TEST(ByteBuffer, AppendGrowsInSteps)
{
    spByteBuffer buffer(4096);
    std::vector<unsigned char> bytes(4096, 'a');
    // Traced: 4096 bytes fill the buffer exactly. With 110 marked as read, appending 110 moves the
    // 3986 unread bytes to the front and fits without growing. The next 3 bytes have no room, so
    // capacity goes from 4096 to 4608, the read position returns to 0 and the write position
    // becomes 4099.
    ASSERT_EQ(0, buffer.Append(bytes.data(), 4096));
    EXPECT_EQ(4096u, buffer.m_capacity);
    buffer.m_read_pos = 110;
    ASSERT_EQ(0, buffer.Append(bytes.data(), 110));
    EXPECT_EQ(4096u, buffer.m_capacity) << "compacting made room";
    ASSERT_EQ(0, buffer.Append((const unsigned char*)"bcd", 3));
    EXPECT_EQ(4608u, buffer.m_capacity);
    EXPECT_EQ(0u, buffer.m_read_pos);
    EXPECT_EQ(4099u, buffer.m_write_pos);
    EXPECT_EQ("bcd", std::string((char*)buffer.m_data + 4096, 3));
}

class TraceLogTest : public testing::Test
{
protected:
    // The lines' local times are checked in a zone of their own, wherever the test runs.
    static void SetUpTestSuite()
    {
        // In the POSIX TZ form "XYZ-3", the offset is subtracted from local time, so local time is
        // 3 hours ahead of UTC. tzset applies it to later time conversions in this process.
        setenv("TZ", "XYZ-3", 1);
        tzset();
    }
    void SetUp() override
    {
        ASSERT_TRUE(spGlobalSettings::GetInstance()->Load("Settings.xrc"));
        m_dir = spScratchDir() + "logs/";
        SetLogDirectory(m_dir);
        // Every line and file name takes its time from m_millis, so a case moves the clock by
        // changing that field. TearDown puts the real clock back.
        spSetClock([this] { return m_millis; });
        // "GUI" becomes the file-name prefix. Mask 0xffff and level 4 let through every line these
        // cases print.
        ASSERT_TRUE(spTheTraceLogger.Init("GUI", 0xffff, 4));
        ASSERT_TRUE(spTheTraceLogger.SetDir(m_dir));
    }
    void TearDown() override
    {
        spTheTraceLogger.Shutdown();
        // The limit stays on the shared logger between cases, so it is set back to 0 here.
        spTheTraceLogger.SetLimit(0);
        spSetClock(nullptr);
        wxDir::Remove(m_dir, wxPATH_RMDIR_RECURSIVE);
    }
    // Writes lines between a switch-on and a switch-off; answers the file.
    wxString LogSession(const std::vector<std::string>& messages)
    {
        EXPECT_TRUE(spTheTraceLogger.Enable(true));
        wxString file = spTheTraceLogger.GetFileName();
        for (const std::string& message : messages)
            spTheTraceLogger.Print(TRACE_APP, 1, "%s", message.c_str());
        EXPECT_TRUE(spTheTraceLogger.Enable(false));
        return file;
    }
    wxString m_dir;
    long long m_millis = FIXED_MILLIS;
};

TEST_F(TraceLogTest, CompletedFileDeciphersWithTheIndependentTool)
{
    // Printed before any switch-on, so it must not appear in the file.
    spTheTraceLogger.Print(TRACE_APP, 0, "before switch-on");
    // Traced: with mask TRACE_APP and level 2, the level-2 TRACE_APP line is written. The
    // TRACE_VOIP-only line fails the mask, the level-3 line fails the level, and the level-0 line
    // carrying both bits passes.
    ASSERT_TRUE(spTheTraceLogger.Init("GUI", TRACE_APP, 2));
    ASSERT_TRUE(spTheTraceLogger.SetDir(m_dir));
    ASSERT_TRUE(spTheTraceLogger.Enable(true));
    ASSERT_TRUE(spTheTraceLogger.Enable(true)) << "already on";
    wxString file = spTheTraceLogger.GetFileName();
    // The file name is the prefix followed by the clock's whole seconds, the milliseconds dropped.
    EXPECT_EQ(m_dir + "GUI1308650000.log", file);
    spTheTraceLogger.Print(TRACE_APP, 2, "account %s, code %d", "alice", 42);
    spTheTraceLogger.Print(TRACE_VOIP, 0, "outside the mask");
    spTheTraceLogger.Print(TRACE_APP | TRACE_VOIP, 3, "above the level");
    // 1001 ms moves the line stamp from 12:53:20:123 to 12:53:21:124.
    m_millis += 1001;
    spTheTraceLogger.Print(TRACE_APP | TRACE_VOIP, 0, "second line");
    ASSERT_TRUE(spTheTraceLogger.Enable(false));
    ASSERT_TRUE(spTheTraceLogger.Enable(false)) << "already off";
    spTheTraceLogger.Print(TRACE_APP, 0, "after switch-off");

    EXPECT_EQ(0700, FileMode(m_dir));
    EXPECT_EQ(0600, FileMode(file));
    std::string raw = ReadFile(file);
    // Whole 8-byte blocks only: the switch-off flushes the last partial block.
    EXPECT_EQ(0u, raw.size() % 8);
    EXPECT_EQ(std::string::npos, raw.find("account")) << "no plain text on disk";
    EXPECT_EQ(
        "--- Logging enabled at Tue 06/21/2011 12:53:20 +0300 [Tue 06/21/2011 04:53:20 EST] ---\n"
        "12:53:20:123 account alice, code 42\n"
        "12:53:21:124 second line\n"
        "--- Logging disabled at Tue 06/21/2011 12:53:21 +0300 [Tue 06/21/2011 04:53:21 EST] ---\n",
        Decipher(file));
}

TEST_F(TraceLogTest, LongLinesAreCutAtTheLimitAndKeepTheirNewline)
{
    // "HH:MM:SS:mmm " takes 13 bytes and the newline one: a message of 1009 fills 1023.
    struct Case
    {
        std::string message;
        std::string expected_tail;
        size_t expected_size;
    } cases[] = {
        {std::string(1008, 'a') + "Z", "aZ\n", 1023},
        {std::string(1016, 'b') + "Z", "bb\n", 1023},
        {std::string(1008, 'c') + "\xC3\xA9\xC3\xA9", "cc\n", 1022},
    };
    std::vector<std::string> messages;
    for (const Case& c : cases)
        messages.push_back(c.message);
    std::vector<std::string> lines = Lines(Decipher(LogSession(messages)));
    // The two extra lines are the switch-on and switch-off banners.
    ASSERT_EQ(2 + std::size(cases), lines.size());
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const std::string& line = lines[i + 1];
        EXPECT_EQ(cases[i].expected_size, line.size()) << "case " << i;
        EXPECT_EQ(cases[i].expected_tail, line.substr(line.size() - cases[i].expected_tail.size()))
            << "case " << i;
    }
    EXPECT_EQ(0u, lines.back().find("--- Logging disabled at ")) << "the next line stays apart";
}

TEST_F(TraceLogTest, AFileStopsAtItsLimitAndTheNextSwitchOnStartsAfresh)
{
    const long long limit = 4096;
    spTheTraceLogger.SetLimit(limit);
    // Each line takes 13 + 85 + 1 = 99 bytes, so 200 of them far exceed the 4096-byte limit and
    // the first file must fill.
    std::vector<std::string> messages(200, "an offered call refused: " + std::string(60, 'x'));
    for (const wxString& file : {LogSession(messages), LogSession({"after the full file"})})
    {
        // The limit holds for the enciphered bytes on disk, banners included.
        EXPECT_LE((long long)ReadFile(file).size(), limit) << file;
        std::vector<std::string> lines = Lines(Decipher(file));
        ASSERT_GE(lines.size(), 3u) << file;
        EXPECT_EQ(0u, lines.front().find("--- Logging enabled at ")) << file;
        EXPECT_EQ(0u, lines.back().find("--- Logging disabled at ")) << file;
    }
    std::vector<std::string> full = Lines(Decipher(m_dir + "GUI1308650000.log"));
    ASSERT_GE(full.size(), 4u);
    EXPECT_LT(full.size(), 2 + messages.size());
    EXPECT_EQ("12:53:20:123 trace log full (4096 bytes): nothing more is written to this file\n",
              full[full.size() - 2]);
    // substr(8) skips "HH:MM:SS", which need not be checked. The line before the full-file notice
    // is a whole message line, not a cut one.
    EXPECT_EQ(":123 " + messages[0] + "\n", full[full.size() - 3].substr(8));
    // The second session gets the next seconds number, though the clock has not moved, and its
    // file obeys the limit again.
    EXPECT_EQ("12:53:20:123 after the full file\n",
              Lines(Decipher(m_dir + "GUI1308650001.log"))[1]);
}

TEST_F(TraceLogTest, SwitchingOnAgainWithinOneSecondKeepsTheEarlierFile)
{
    wxString first = LogSession({"first session"});
    wxString second = LogSession({"second session"});
    EXPECT_EQ(m_dir + "GUI1308650000.log", first);
    // Both sessions fall in the same clock second. The second file takes the next number rather
    // than writing over the first.
    EXPECT_EQ(m_dir + "GUI1308650001.log", second);
    EXPECT_NE(std::string::npos, Decipher(first).find(":123 first session\n"));
    EXPECT_NE(std::string::npos, Decipher(second).find(":123 second session\n"));
}

TEST_F(TraceLogTest, LinesFromManyThreadsStayWholeAcrossSwitches)
{
    // Back to the real clock, so many lines get distinct times while threads run.
    spSetClock(nullptr);
    std::atomic<bool> done{false};
    std::atomic<int> printed{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back(
            [t, &done, &printed]
            {
                // printed counts finished Print calls. The writers run through all three switches
                // and are stopped only by done.
                for (int i = 0; !done; ++i, ++printed)
                    spTheTraceLogger.Print(TRACE_VOIP, 1, "writer %d line %d %s", t, i,
                                           std::string(40 + i % 50, 'x').c_str());
            });
    std::vector<wxString> files;
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_TRUE(spTheTraceLogger.Enable(true));
        files.push_back(spTheTraceLogger.GetFileName());
        // At most one line a writer started before the switch: the rest land in this file.
        const int enough = printed + 4 * 5;
        // The count taken just before is raised by 20, about five more lines per writer, so each
        // file gets lines written while logging is on.
        EXPECT_TRUE(spPumpUntil([&] { return printed >= enough; }, 10000));
        ASSERT_TRUE(spTheTraceLogger.Enable(false));
    }
    done = true;
    for (std::thread& writer : writers)
        writer.join();

    // One digit for the writer, as there are four writers numbered 0 to 3. Each line's x run is 40
    // to 89 long, and nothing else may be on the line, which catches any line mixed with another
    // or split across files.
    const std::regex whole_line("\\d\\d:\\d\\d:\\d\\d:\\d{3} writer \\d line \\d+ x+\n");
    for (const wxString& file : files)
    {
        std::vector<std::string> lines = Lines(Decipher(file));
        ASSERT_GE(lines.size(), 3u) << file;
        EXPECT_EQ(0u, lines.front().find("--- Logging enabled at ")) << file;
        EXPECT_EQ(0u, lines.back().find("--- Logging disabled at ")) << file;
        for (size_t i = 1; i + 1 < lines.size(); ++i)
            ASSERT_TRUE(std::regex_match(lines[i], whole_line)) << file << ": " << lines[i];
    }
}

TEST_F(TraceLogTest, NothingAfterShutdownUntilTheNextInit)
{
    spTheTraceLogger.Shutdown();
    EXPECT_FALSE(spTheTraceLogger.Enable(true));
    EXPECT_FALSE(spTheTraceLogger.IsEnabled());
    EXPECT_FALSE(wxDir::Exists(m_dir));
    // After Shutdown, switching on, an empty name and an empty folder are all refused.
    EXPECT_FALSE(spTheTraceLogger.Init("", 0xffff, 4));
    EXPECT_FALSE(spTheTraceLogger.SetDir(""));
}

TEST_F(TraceLogTest, PruningKeepsTheNewestAndSparesTheOpenFile)
{
    struct Case
    {
        int keep;
        std::vector<std::string> remaining_logs;
    } cases[] = {
        {10,
         {"GUI1300000002.log", "GUI1300000003.log", "GUI1300000004.log", "GUI1300000005.log",
          "GUI1300000006.log", "GUI1300000007.log", "GUI1300000008.log", "GUI1300000009.log",
          "GUI1300000010.log", "GUI1300000011.log"}},
        {3, {"GUI1300000009.log", "GUI1300000010.log", "GUI1300000011.log"}},
        {20, {}},
        {0, {}},
        {-5, {}},
    };
    for (const Case& c : cases)
    {
        wxDir::Remove(m_dir, wxPATH_RMDIR_RECURSIVE);
        // The full path option also makes m_dir again, which was removed just before. The folder
        // named sub.log checks that pruning leaves folders with that ending alone.
        ASSERT_TRUE(wxFileName::Mkdir(m_dir + "sub.log", 0700, wxPATH_MKDIR_FULL));
        std::vector<std::string> all;
        for (int i = 0; i < 12; ++i)
            all.push_back(wxString::Format("GUI%u.log", 1300000000u + i).ToStdString());
        for (const std::string& name : all)
            std::ofstream(m_dir.ToStdString() + name) << "x";
        std::ofstream(m_dir.ToStdString() + ".hidden.log") << "x";
        std::ofstream(m_dir.ToStdString() + "CALL1300000000.cap") << "x";
        // The trace log being written, "GUI1.log", has the smallest name here.
        m_millis = 1000;
        ASSERT_TRUE(spTheTraceLogger.Enable(true));
        wxString open_file = spTheTraceLogger.GetFileName();

        PruneLogFiles(c.keep);

        std::vector<std::string> expected =
            c.remaining_logs.empty() && c.keep >= 12 ? all : c.remaining_logs;
        // The open file stays whatever keep is, and is not counted among those kept: keep 10
        // leaves 11 logs.
        expected.insert(expected.begin(), "GUI1.log");
        wxArrayString found;
        wxDir::GetAllFiles(m_dir, &found, "*.log", wxDIR_FILES);
        std::vector<std::string> names;
        for (const wxString& path : found)
            names.push_back(wxFileName(path).GetFullName().ToStdString());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(expected, names) << "keep " << c.keep;
        EXPECT_TRUE(wxFileExists(m_dir + ".hidden.log"));
        EXPECT_TRUE(wxDirExists(m_dir + "sub.log"));
        EXPECT_TRUE(wxFileExists(m_dir + "CALL1300000000.cap")) << "captures pruned apart";
        spTheTraceLogger.Enable(false);
        // The open file is still written to after pruning, down to its switch-off banner.
        EXPECT_NE(std::string::npos, Decipher(open_file).find("Logging disabled")) << c.keep;
    }
    // Captures are pruned by their own call. With 0, the one capture left goes.
    PruneCaptureFiles(0);
    EXPECT_FALSE(wxFileExists(m_dir + "CALL1300000000.cap"));
}
