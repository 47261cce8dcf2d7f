// The host this build runs on, chosen when it is compiled: the POSIX file
// system, streams and terminal, or their Win32 counterparts. The rest of the
// program names only these aliases and the interfaces they implement.
#ifndef ZORVI_HOST_PLATFORM_H_
#define ZORVI_HOST_PLATFORM_H_

#ifdef _WIN32
#include "host/win32_console_display.h"
#include "host/win32_file_system.h"
#include "host/win32_streams.h"
#else
#include "host/posix_file_system.h"
#include "host/posix_streams.h"
#include "host/terminal_display.h"
#endif

namespace zorvi {

#ifdef _WIN32
using PlatformFileSystem = Win32FileSystem;
using PlatformStreams = Win32Streams;
#else
using PlatformFileSystem = PosixFileSystem;
using PlatformStreams = PosixStreams;
#endif

}  // namespace zorvi

#endif  // ZORVI_HOST_PLATFORM_H_
