// The libre and librem headers as C++ sees them: their system headers first, their min/max
// macros removed afterwards. Only engine sources that talk to libre include this.
#pragma once

#include <stdarg.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <netinet/in.h>

#include <re.h>

#undef min
#undef max
