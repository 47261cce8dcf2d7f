// Putting a new file in the place of an old one on Windows, which renames
// nothing over a file that is open (the run's own handle on the old list,
// a caller's download):
//
//  1. Where Windows and the file system allow it (NTFS on Windows 10 1607 and
//     later), one rename with POSIX semantics replaces the old file, also
//     while handles that share deleting hold it open; those go on reading
//     the old file. The name is never without a file.
//  2. Else one move replaces an old file that nobody holds open.
//  3. Else the old file steps aside, to the new file's name + ".old", locked
//     while it is there; the new file takes the name, and the old one is
//     deleted. A run ended between the two moves leaves the old file set
//     aside and no file at the name; a later run puts it back before it
//     does anything else (see dosfs/set_aside.h), and its lock tells a
//     live run's from a dead one's.
//
// Step 3 is refused before anything moves where it could not end well: a
// program that holds the old file without letting others delete it, or a
// folder that holds another name that Windows takes for the target's (a
// case-sensitive folder with "café" beside "CAFÉ"), where neither the new
// nor the old file could take the name once it is free.
#ifndef ZORVI_HOST_WIN32_REPLACE_H_
#define ZORVI_HOST_WIN32_REPLACE_H_

#include <memory>
#include <set>
#include <string>
#include <system_error>

namespace zorvi {

// The calls a replacement makes, on host paths; the Win32 ones, or a
// recording double in tests.
class ReplaceSteps {
 public:
  virtual ~ReplaceSteps() = default;
  // One rename of from over to with POSIX semantics:
  // errc::operation_not_supported where Windows or the file system has
  // none, errc::text_file_busy where a program holds to open without
  // letting others delete it.
  virtual std::error_code RenameOver(const std::string& from, const std::string& to) = 0;
  // A move of from to to, replacing to when replace is set:
  // errc::text_file_busy when to is open.
  virtual std::error_code Move(const std::string& from, const std::string& to, bool replace) = 0;
  // Whether the folder of path also holds an entry of another name that
  // Windows takes for path's.
  virtual bool HasNameTwin(const std::string& path) = 0;
  // Locks the file at path until Release, as a run locks every file it
  // writes; errc::text_file_busy when a program holds it open without
  // sharing.
  virtual std::error_code Hold(const std::string& path) = 0;
  virtual void Release() = 0;
  virtual std::error_code Delete(const std::string& path) = 0;
};

// Puts from in the place of to (which may be missing), as said above.
std::error_code PutInPlace(ReplaceSteps& steps, const std::string& from, const std::string& to);

// The steps through the Win32 calls. without_rename_over keeps the roots of
// the volumes that have no one-step rename, which is then not tried there
// again; it must outlive the steps.
std::unique_ptr<ReplaceSteps> MakeWin32ReplaceSteps(std::set<std::string>& without_rename_over);

}  // namespace zorvi

#endif  // ZORVI_HOST_WIN32_REPLACE_H_
