// The words and the error numbers of host errors.
//
// A host error (a std::error_code of the generic category) reaches the
// operator two ways: as an error number of the table when it stops the run
// (ErrorForHost), and as a few words in the detail line that says what
// failed (HostReason). Where the words depend on what the file is, the file
// is looked at once more: a FIFO, a Windows device name, a file of another
// user's or one without its owner's write permission each get words that say
// what to do.
#ifndef ZORVI_ENV_HOST_ERROR_H_
#define ZORVI_ENV_HOST_ERROR_H_

#include <string>
#include <system_error>

#include "env/error.h"
#include "env/file_system.h"

namespace zorvi {

// The error of the table for a host error met while opening, reading or
// writing: no such file "File not found", a file where a directory is expected
// "Path not found", permission denied or a directory where a file is expected
// "Path/File access error", no space, a file too large or a quota exceeded
// "Disk full", read-only file system "Permission denied", too many files "Too
// many files", a name too long "Bad file name", an I/O error and every other
// "Device I/O error".
ErrorCode ErrorForHost(std::error_code error);

// A few words for an error, as a user reads them: "no such file",
// "permission denied", "no space left on the disk".
std::string HostReason(std::error_code error);

// Words for a failed open of host_path: for a file that is no regular file
// "is a FIFO (not a regular file)" and so on, "is a Windows device name" for
// CON, NUL and the like, else HostReason.
std::string OpenFailureWords(FileSystem& fs, const std::string& host_path, std::error_code error);

// Why the file at target, which the target check of an output file refused
// with error, cannot be replaced, in words that say what to do: another
// user's file names its owner and the user to give it to, a file without its
// owner's write permission its mode; else the host's reason.
std::string RefusedTargetWords(FileSystem& fs, const std::string& target, std::error_code error);

}  // namespace zorvi

#endif  // ZORVI_ENV_HOST_ERROR_H_
