// CPU time of this process and of each of its threads, for the benchmarks.
#pragma once

#include <map>
#include <string>

// User and system time of one thread, in seconds, with the thread's name.
struct spThreadTime
{
    std::string name;
    double seconds = 0;
};

// Every thread of this process, by thread id.
std::map<int, spThreadTime> spThreadTimes();
// User and system time of the whole process, in seconds.
double spProcessSeconds();
// User and system time of another process, in seconds; -1 when it cannot be read.
double spProcessSeconds(int pid);
