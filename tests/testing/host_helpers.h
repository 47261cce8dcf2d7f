// What tests do to the real host's files and process beyond what the run's
// file system offers: links, folders, the current directory, files written
// in place, read-only files and a pending interrupt put back. One
// implementation per host (tests/posix/testing/, tests/win32/).
#ifndef ZORVI_TESTING_HOST_HELPERS_H_
#define ZORVI_TESTING_HOST_HELPERS_H_

#include <memory>
#include <string>
#include <system_error>

#include "env/file_system.h"

namespace zorvi {

// Makes a symbolic link at path that points to target (a folder's link on
// Windows when target is a folder).
std::error_code MakeSymbolicLink(const std::string& target, const std::string& path);

// Makes a directory whose parent exists.
std::error_code MakeDirectory(const std::string& path);

// Changes the process's current directory.
std::error_code ChangeDirectory(const std::string& path);

// Opens for writing from the start, creating the file when it is missing;
// truncate cuts an existing file to length 0 in place (the same file), as a
// program that rewrites a list does.
std::error_code OpenForWriting(const std::string& path, bool truncate,
                               std::unique_ptr<WritableFile>* file);

// Takes away or gives back the right to write a file: its read-only
// attribute on Windows, its write permission bits on POSIX.
std::error_code SetReadOnly(const std::string& path, bool read_only);

// Forgets an interrupt that a test raised, so the next test starts without.
void ClearInterrupt();

}  // namespace zorvi

#endif  // ZORVI_TESTING_HOST_HELPERS_H_
