// The Win32 file system on Windows' own files: code page 437 names, whole
// replacement that keeps the target's attributes, read-only and held files,
// the lock, times and the host form of paths, and DOS paths on the machine's
// drives.
#include "host/win32_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dosfs/dos_paths.h"
#include "testing/board_dir.h"
#include "testing/file_times.h"
#include "testing/host_helpers.h"

namespace zorvi {
namespace {

class Win32FileSystemTest : public testing::Test {
 protected:
  // The host form of a path below the board's root.
  std::string Path(const std::string& relative) const {
    return (dir_.root() / relative).generic_string();
  }
  // A new file is made by the host's file system, an existing one written
  // again in place.
  std::error_code WriteFile(const std::string& path, std::string_view contents) {
    std::unique_ptr<WritableFile> file;
    std::error_code error = fs_.CreateNew(path, &file, nullptr);
    if (error == std::errc::file_exists) error = OpenForWriting(path, true, &file);
    if (error) return error;
    if (std::error_code error = file->Write(contents)) return error;
    return file->Close();
  }
  // An open handle as another program holds it, sharing only reading.
  HANDLE Hold(const std::string& relative) {
    return CreateFileW((dir_.root() / relative).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  Win32FileSystem fs_;
  BoardDir dir_;
};

TEST_F(Win32FileSystemTest, NamesAreCodePage437BytesBothWays) {
  // Bytes 0x81 0x9A 0xE1 are "üÜß"; Windows spells them in Unicode.
  ASSERT_FALSE(WriteFile(Path("") + "\x81\x9a\xe1.TXT", "x"));
  EXPECT_TRUE(std::filesystem::exists(dir_.root() / L"\u00FC\u00DC\u00DF.TXT"));
  // A name that no board can spell is not listed.
  std::ofstream(dir_.root() / L"\u20ACURO.TXT") << "y";
  std::vector<std::string> names;
  ASSERT_FALSE(fs_.ListDirectory(Path(""), &names));
  EXPECT_EQ(names, std::vector<std::string>{"\x81\x9a\xe1.TXT"});
  std::string real;
  ASSERT_FALSE(fs_.RealPath(Path("") + "\x81\x9a\xe1.TXT", &real));
  EXPECT_TRUE(real.ends_with("/\x81\x9a\xe1.TXT")) << real;
}

TEST_F(Win32FileSystemTest, ReplacingKeepsTheTargetsAttributesAndLeavesNoTemporaryFile) {
  ASSERT_FALSE(WriteFile(Path("LIST"), "old"));
  ASSERT_TRUE(SetFileAttributesW((dir_.root() / "LIST").c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_NE(GetFileAttributesW((dir_.root() / "LIST").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  std::unique_ptr<WritableFile> file;
  ASSERT_FALSE(fs_.CreateNew(Path(".LIST.new"), &file, nullptr));
  ASSERT_FALSE(file->Write("new"));
  ASSERT_FALSE(file->Close());
  ASSERT_FALSE(fs_.Rename(Path(".LIST.new"), Path("LIST"), RenameMode::kReplace));
  EXPECT_EQ(dir_.Read("LIST"), "new");
  EXPECT_NE(GetFileAttributesW((dir_.root() / "LIST").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_FALSE(dir_.Exists(".LIST.new"));
  // A missing target is moved into place.
  ASSERT_FALSE(WriteFile(Path(".NEW.new"), "first"));
  ASSERT_FALSE(fs_.Rename(Path(".NEW.new"), Path("NEW"), RenameMode::kReplace));
  EXPECT_EQ(dir_.Read("NEW"), "first");
}

TEST_F(Win32FileSystemTest, AReadOnlyOrHeldTargetIsRefusedAndKept) {
  ASSERT_FALSE(WriteFile(Path("FREE"), "free"));
  ASSERT_FALSE(WriteFile(Path("RO"), "read-only"));
  ASSERT_FALSE(WriteFile(Path("HELD"), "held"));
  ASSERT_FALSE(WriteFile(Path(".NEW"), "new"));
  ASSERT_FALSE(SetReadOnly(Path("RO"), true));
  HANDLE held = Hold("HELD");
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(fs_.CheckWritable(Path("FREE")));
  EXPECT_EQ(fs_.CheckWritable(Path("RO")), std::errc::permission_denied);
  EXPECT_EQ(fs_.CheckWritable(Path("HELD")), std::errc::text_file_busy);
  EXPECT_EQ(fs_.Rename(Path(".NEW"), Path("RO"), RenameMode::kReplace),
            std::errc::permission_denied);
  EXPECT_EQ(fs_.Rename(Path(".NEW"), Path("HELD"), RenameMode::kReplace),
            std::errc::text_file_busy);
  CloseHandle(held);
  SetReadOnly(Path("RO"), false);
  EXPECT_EQ(dir_.Read("RO"), "read-only");
  EXPECT_EQ(dir_.Read("HELD"), "held");
  EXPECT_EQ(dir_.Read(".NEW"), "new");
  EXPECT_EQ(ErrorForHost(make_error_code(std::errc::text_file_busy)),
            ErrorCode::kPathFileAccessError);
  EXPECT_EQ(HostReason(make_error_code(std::errc::text_file_busy)),
            "another program has the file open");
}

TEST_F(Win32FileSystemTest, OpeningReportsWhatIsThere) {
  ASSERT_FALSE(WriteFile(Path("F"), "0123456789"));
  std::unique_ptr<ReadableFile> file;
  EXPECT_EQ(fs_.OpenForReading(Path("MISSING"), &file), std::errc::no_such_file_or_directory);
  EXPECT_EQ(fs_.OpenForReading(Path("NO/F"), &file), std::errc::no_such_file_or_directory);
  EXPECT_EQ(fs_.OpenForReading(Path(""), &file), std::errc::is_a_directory);
  std::unique_ptr<WritableFile> again;
  EXPECT_EQ(fs_.CreateNew(Path("F"), &again, nullptr), std::errc::file_exists);
  EXPECT_FALSE(fs_.CreateIfMissing(Path("F")));
  EXPECT_EQ(dir_.Read("F"), "0123456789");

  ASSERT_FALSE(fs_.OpenForReading(Path("F"), &file));
  char buffer[4];
  std::size_t read = 0;
  ASSERT_FALSE(file->ReadAt(6, buffer, sizeof buffer, &read));
  EXPECT_EQ(std::string(buffer, read), "6789");
  // ReadAt leaves the position at the start.
  ASSERT_FALSE(file->Read(buffer, sizeof buffer, &read));
  EXPECT_EQ(std::string(buffer, read), "0123");
  ASSERT_FALSE(file->ReadAt(10, buffer, sizeof buffer, &read));
  EXPECT_EQ(read, 0u);
}

// Windows opens a device for these names in any folder; a board's file of
// that name must never read the console or write to a port. Each is a device
// name whatever device the machine has: Stat says so without opening it, it
// is no regular file to open, and its real and absolute paths keep the name
// in its folder.
TEST_F(Win32FileSystemTest, ADeviceNameIsNoRegularFile) {
  // Bytes of a name, as the board spells it (FD is "²").
  auto at = [&](const char* name) { return Path("") + name; };
  for (const char* name : {"NUL", "nul.txt", "CON", "CON.LST", "CONIN$", "conout$", "AUX", "PRN",
                           "COM1", "com9.bak", "LPT1", "LPT0", "AUX  .X", "COM\xfd"}) {
    FileInfo info;
    ASSERT_FALSE(fs_.Stat(at(name), &info)) << name;
    EXPECT_EQ(info.type, FileType::kDeviceName) << name;
    ASSERT_FALSE(fs_.LinkStat(at(name), &info)) << name;
    EXPECT_EQ(info.type, FileType::kDeviceName) << name;
    std::unique_ptr<ReadableFile> in;
    std::unique_ptr<WritableFile> out;
    EXPECT_EQ(fs_.OpenForReading(at(name), &in), std::errc::operation_not_supported) << name;
    EXPECT_EQ(fs_.CreateNew(at(name), &out, nullptr), std::errc::operation_not_supported) << name;
    std::string real;
    ASSERT_FALSE(fs_.RealPath(at(name), &real)) << name;
    EXPECT_TRUE(real.ends_with(std::string("/") + name)) << real;
    EXPECT_EQ(OpenFailureWords(fs_, at(name), make_error_code(std::errc::operation_not_supported)),
              "is a Windows device name");
  }
  // Names that only begin like one are files.
  for (const char* name : {"CONSOLE", "COM10", "NULL.TXT", "LPT", "AUXX"}) {
    ASSERT_FALSE(WriteFile(at(name), "x")) << name;
    FileInfo info;
    ASSERT_FALSE(fs_.Stat(at(name), &info)) << name;
    EXPECT_EQ(info.type, FileType::kRegular) << name;
  }
  // A configuration named NUL on the command line is a device name in the
  // current folder, not the device itself.
  const std::filesystem::path current = std::filesystem::current_path();
  ASSERT_FALSE(ChangeDirectory(Path("")));
  std::string absolute;
  const std::error_code made = fs_.MakeAbsolute("NUL", &absolute);
  std::filesystem::current_path(current);
  ASSERT_FALSE(made);
  std::string real_root;
  ASSERT_FALSE(fs_.RealPath(Path(""), &real_root));
  EXPECT_EQ(absolute, real_root + "/NUL");
}

TEST_F(Win32FileSystemTest, TheLockIsHeldUntilReleased) {
  std::unique_ptr<FileLock> first, second;
  ASSERT_FALSE(fs_.Lock(Path("ZORVI.LCK"), LockMode::kCreate, &first));
  EXPECT_EQ(fs_.Lock(Path("ZORVI.LCK"), LockMode::kCreate, &second),
            std::errc::resource_unavailable_try_again);
  // The lock keeps no one from reading the lock file.
  EXPECT_EQ(dir_.Read("ZORVI.LCK"), "");
  first.reset();
  EXPECT_FALSE(fs_.Lock(Path("ZORVI.LCK"), LockMode::kCreate, &second));
}

// The run reads the old list through a handle of its own while the new one
// takes its name; Windows refuses to replace an open file, so the old one
// steps aside and goes once that handle is closed.
TEST_F(Win32FileSystemTest, ReplacesAFileThatTheRunHasOpen) {
  ASSERT_FALSE(WriteFile(Path("LIST"), "old"));
  ASSERT_FALSE(WriteFile(Path(".LIST.new"), "new"));
  std::unique_ptr<ReadableFile> reading;
  ASSERT_FALSE(fs_.OpenForReading(Path("LIST"), &reading));
  ASSERT_FALSE(fs_.Rename(Path(".LIST.new"), Path("LIST"), RenameMode::kReplace));
  EXPECT_EQ(dir_.Read("LIST"), "new");
  char buffer[8];
  std::size_t read = 0;
  ASSERT_FALSE(reading->Read(buffer, sizeof buffer, &read));
  EXPECT_EQ(std::string(buffer, read), "old");
  reading.reset();
  EXPECT_EQ(dir_.Files(), std::vector<std::string>{"LIST"});
}

// A new list's temporary file is locked from its creation until the run
// lets it go, also after it is closed and has taken the list's name, so
// another run never takes a live run's file for a leftover.
TEST_F(Win32FileSystemTest, ACreatedLockedFileStaysLockedUntilReleased) {
  std::unique_ptr<WritableFile> file;
  std::unique_ptr<FileLock> lock, other;
  ASSERT_FALSE(fs_.CreateNew(Path(".LIST.1.new"), &file, &lock));
  EXPECT_EQ(fs_.CreateNew(Path(".LIST.1.new"), &file, &other), std::errc::file_exists);
  ASSERT_FALSE(file->Write("new"));
  ASSERT_FALSE(file->Close());
  EXPECT_EQ(fs_.Lock(Path(".LIST.1.new"), LockMode::kExisting, &other),
            std::errc::resource_unavailable_try_again);
  ASSERT_FALSE(fs_.Rename(Path(".LIST.1.new"), Path("LIST"), RenameMode::kReplace));
  EXPECT_EQ(fs_.Lock(Path("LIST"), LockMode::kExisting, &other),
            std::errc::resource_unavailable_try_again);
  lock.reset();
  EXPECT_FALSE(fs_.Lock(Path("LIST"), LockMode::kExisting, &other));
  EXPECT_EQ(dir_.Read("LIST"), "new");
  EXPECT_EQ(fs_.Lock(Path("MISSING"), LockMode::kExisting, &other),
            std::errc::no_such_file_or_directory);
}

TEST_F(Win32FileSystemTest, TheBoardLockFileGoesWithTheLock) {
  std::unique_ptr<FileLock> lock;
  ASSERT_FALSE(fs_.Lock(Path("ZORVI.LCK"), LockMode::kCreate, &lock));
  EXPECT_TRUE(dir_.Exists("ZORVI.LCK"));
  lock.reset();
  EXPECT_FALSE(dir_.Exists("ZORVI.LCK"));
  ASSERT_FALSE(fs_.Lock(Path("ZORVI.LCK"), LockMode::kCreate, &lock));
}

TEST_F(Win32FileSystemTest, AppendsAtTheEndAndTellsFilesApart) {
  ASSERT_FALSE(WriteFile(Path("LIST"), "entry 1\r\n"));
  std::unique_ptr<WritableFile> out;
  ASSERT_FALSE(fs_.OpenForAppending(Path("LIST"), &out));
  ASSERT_FALSE(out->Write("entry 2\r\n"));
  ASSERT_FALSE(out->Close());
  EXPECT_EQ(dir_.Read("LIST"), "entry 1\r\nentry 2\r\n");
  EXPECT_EQ(fs_.OpenForAppending(Path("MISSING"), &out), std::errc::no_such_file_or_directory);

  ASSERT_FALSE(WriteFile(Path("OTHER"), "x"));
  ASSERT_TRUE(
      CreateHardLinkW((dir_.root() / "SAME").c_str(), (dir_.root() / "LIST").c_str(), nullptr));
  FileInfo list, same, other, folder;
  ASSERT_FALSE(fs_.Stat(Path("LIST"), &list));
  ASSERT_FALSE(fs_.LinkStat(Path("SAME"), &same));
  ASSERT_FALSE(fs_.Stat(Path("OTHER"), &other));
  ASSERT_FALSE(fs_.Stat(Path(""), &folder));
  EXPECT_EQ(list.id, same.id);
  EXPECT_NE(list.id, other.id);
  EXPECT_EQ(list.type, FileType::kRegular);
  EXPECT_EQ(same.type, FileType::kRegular);
  EXPECT_EQ(folder.type, FileType::kDirectory);
}

TEST_F(Win32FileSystemTest, KeepsTheModificationTime) {
  ASSERT_FALSE(WriteFile(Path("F"), "x"));
  const FileTime time{762'800'400, 123'456'700};  // 1994-03-04, in 100 ns steps
  ASSERT_FALSE(fs_.CopyAttributes(Path("F"), ModifiedAt(time), Attributes::kModified));
  FileInfo info;
  ASSERT_FALSE(fs_.Stat(Path("F"), &info));
  EXPECT_EQ(info.modified, time);
  EXPECT_EQ(info.size, 1u);
  EXPECT_FALSE(info.is_directory);
}

// The roots of a Windows style's paths are in tests/env/host_path_test.cc.
TEST_F(Win32FileSystemTest, PathsHaveTheHostForm) {
  EXPECT_TRUE(fs_.Style().drive_letters);
  EXPECT_TRUE(fs_.Style().ignores_letter_case);
  std::string real;
  ASSERT_FALSE(fs_.RealPath(Path("") + ".", &real));
  EXPECT_EQ(real, dir_.root().generic_string());
  ASSERT_FALSE(fs_.RealPath("C:\\", &real));
  EXPECT_EQ(real, "C:/");
  std::string absolute;
  ASSERT_FALSE(fs_.MakeAbsolute("C:\\BBS\\..\\DOORS\\", &absolute));
  EXPECT_EQ(absolute, "C:/DOORS");
  EXPECT_EQ(DriveRoot(fs_.Style(), 'D'), "D:/");
}

// The drive letters of the board's paths are the machine's own drives.
TEST_F(Win32FileSystemTest, DosPathsUseTheMachinesDrives) {
  ASSERT_FALSE(WriteFile(Path("AREAS.DAT"), "x"));
  const std::string root = dir_.root().generic_string();
  const std::wstring current = std::filesystem::current_path().wstring();
  ASSERT_FALSE(ChangeDirectory(root));
  DosPaths paths(fs_, {});
  // A name without a drive completes on the current drive.
  const char letter = paths.Resolve(".").dos[0];
  const std::string drive_root = std::string(1, letter) + ":\\";
  ResolvedPath here = paths.Resolve("AREAS.DAT");
  ResolvedPath rooted = paths.Resolve(drive_root);
  char missing = 0;
  for (char c = 'Z'; c >= 'D' && missing == 0; --c) {
    if ((GetLogicalDrives() & (1u << (c - 'A'))) == 0) missing = c;
  }
  ResolvedPath absent = paths.Resolve(std::string{missing, ':', '\\', 'X'});
  std::filesystem::current_path(current);

  EXPECT_EQ(letter, root[0] & ~0x20);
  EXPECT_EQ(here.error, ErrorCode::kNone) << here.reason;
  EXPECT_TRUE(here.exists);
  EXPECT_EQ(here.host, root + "/AREAS.DAT");
  EXPECT_EQ(here.dos.substr(0, 3), drive_root);
  EXPECT_EQ(rooted.error, ErrorCode::kNone) << rooted.reason;
  EXPECT_EQ(rooted.host, std::string(1, letter) + ":/");
  EXPECT_EQ(absent.error, ErrorCode::kDeviceUnavailable) << absent.reason;
}

}  // namespace
}  // namespace zorvi
