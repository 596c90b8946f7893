// CPU time of this process and of each of its threads, for the benchmarks.
#include "tests/voiceengine/thread_times.h"

#include "tests/voiceengine/sip_peer.h"

#include <cstdlib>
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace
{
// utime + stime (fields 14 and 15) of a /proc stat text, in clock ticks; -1 when unreadable.
double StatTicks(const std::string& stat, std::string* name)
{
    const size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos)
        return -1;
    // After the name: state, then fields 4 to 13, then utime and stime.
    std::vector<std::string> fields;
    size_t pos = close + 2;
    while (pos < stat.size() && fields.size() < 13)
    {
        const size_t end = stat.find(' ', pos);
        fields.push_back(stat.substr(pos, end - pos));
        pos = end == std::string::npos ? stat.size() : end + 1;
    }
    if (fields.size() < 13)
        return -1;
    if (name)
        *name = stat.substr(open + 1, close - open - 1);
    return std::atof(fields[11].c_str()) + std::atof(fields[12].c_str());
}
} // namespace

std::map<int, spThreadTime> spThreadTimes()
{
    std::map<int, spThreadTime> times;
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return times;
    while (const dirent* entry = readdir(dir))
    {
        if (entry->d_name[0] == '.')
            continue;
        spThreadTime time;
        const double ticks = StatTicks(
            spReadFile(std::string("/proc/self/task/") + entry->d_name + "/stat"), &time.name);
        if (ticks < 0)
            continue;
        time.seconds = ticks / tick;
        times[std::atoi(entry->d_name)] = time;
    }
    closedir(dir);
    return times;
}

double spProcessSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double spProcessSeconds(int pid)
{
    const double ticks = StatTicks(spReadFile("/proc/" + std::to_string(pid) + "/stat"), nullptr);
    return ticks < 0 ? -1 : ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}
