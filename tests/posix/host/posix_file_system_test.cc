// The POSIX file system on a real temporary directory.
#include "host/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dosfs/channels.h"
#include "dosfs/dos_paths.h"
#include "testing/file_times.h"
#include "testing/host_helpers.h"
#include "testing/temp_dir.h"
#include "testing/windows_lock_holder.h"

namespace zorvi {
namespace {

// Each test gets a file system object and a temporary directory of its own. The calls return a
// std::error_code, which is false on success, so ASSERT_FALSE around a call means that it must
// work.
class PosixFileSystemTest : public testing::Test {
 protected:
  // A new file is made by the host's file system, an existing one written
  // again in place.
  std::error_code WriteFile(const std::string& relative, std::string_view contents,
                            bool truncate = true) {
    std::unique_ptr<WritableFile> file;
    // Making the file is tried first, and only file_exists leads on to OpenForWriting, so
    // `truncate` matters only for a file that is already there. The answer of Close is handed on
    // too, since a failed write may show up only then.
    std::error_code error = fs_.CreateNew(dir_.Path(relative), &file, nullptr);
    if (error == std::errc::file_exists)
      error = OpenForWriting(dir_.Path(relative), truncate, &file);
    if (error) return error;
    if (std::error_code error = file->Write(contents)) return error;
    return file->Close();
  }

  PosixFileSystem fs_;
  TempDir dir_;
};

TEST_F(PosixFileSystemTest, WritesAndReadsBytesWhole) {
  // Seven is odd, so i * 7 runs through all 256 byte values, and a read or write that treated some
  // bytes as text would show. The byte at 100 is 188 and the byte at 0 is 0, so the two reads
  // below cannot be taken for each other.
  std::string contents(1 << 20, '\0');
  for (std::size_t i = 0; i < contents.size(); ++i) contents[i] = static_cast<char>(i * 7);
  ASSERT_FALSE(WriteFile("big", contents));
  EXPECT_EQ(dir_.Read("big"), contents);

  std::unique_ptr<ReadableFile> file;
  ASSERT_FALSE(fs_.OpenForReading(dir_.Path("big"), &file));
  char buffer[4];
  std::size_t read = 0;
  ASSERT_FALSE(file->ReadAt(100, buffer, sizeof buffer, &read));
  EXPECT_EQ(std::string(buffer, read), contents.substr(100, 4));
  // ReadAt leaves the position at the start.
  ASSERT_FALSE(file->Read(buffer, sizeof buffer, &read));
  EXPECT_EQ(std::string(buffer, read), contents.substr(0, 4));
  FileInfo info;
  ASSERT_FALSE(file->Info(&info));
  EXPECT_EQ(info.size, contents.size());
  EXPECT_FALSE(info.is_directory);
}

TEST_F(PosixFileSystemTest, CopyFromMovesTheRestOfAFileInsideTheKernel) {
  // 3 MiB and 17 bytes, less the 5 bytes read first, leave 3 MiB and 12. The loop takes three full
  // steps, one of 12 bytes and one that moves nothing and so marks the end, 5 in all.
  std::string contents(3 * (1 << 20) + 17, '\0');
  for (std::size_t i = 0; i < contents.size(); ++i) contents[i] = static_cast<char>(i * 13);
  ASSERT_FALSE(WriteFile("source", contents));
  std::unique_ptr<ReadableFile> source;
  ASSERT_FALSE(fs_.OpenForReading(dir_.Path("source"), &source));
  // What was read already stays behind; what was written already stays in front.
  char skipped[5];
  std::size_t read = 0;
  ASSERT_FALSE(source->Read(skipped, sizeof skipped, &read));
  std::unique_ptr<WritableFile> copy;
  ASSERT_FALSE(fs_.CreateNew(dir_.Path("copy"), &copy, nullptr));
  ASSERT_FALSE(copy->Write("head"));
  // In steps of at most a megabyte, to the end of the source.
  std::size_t moved = 0;
  std::error_code error;
  std::size_t steps = 0;
  do {
    error = copy->CopyFrom(*source, 1 << 20, &moved);
    ++steps;
    EXPECT_LE(moved, 1u << 20);
  } while (!error && moved != 0);
  ASSERT_FALSE(copy->Close());
  // Where copy_file_range is not supported the test is skipped; another error fails it on the next
  // line.
  if (error == std::errc::operation_not_supported) GTEST_SKIP() << "no copy_file_range here";
  ASSERT_FALSE(error) << error.message();
  EXPECT_EQ(steps, 5u);
  EXPECT_TRUE(dir_.Read("copy") == "head" + contents.substr(5));

  // A source that is not a host file is left to the caller.
  struct Elsewhere : ReadableFile {
    std::error_code Read(char*, std::size_t, std::size_t* got) override {
      *got = 0;
      return {};
    }
    std::error_code ReadAt(std::uint64_t, char*, std::size_t, std::size_t* got) override {
      *got = 0;
      return {};
    }
    std::error_code Info(FileInfo*) override { return {}; }
  } elsewhere;
  ASSERT_FALSE(fs_.CreateNew(dir_.Path("other"), &copy, nullptr));
  // The refusal comes before anything is written, so a caller can fall back on Read and Write
  // without doubling bytes.
  EXPECT_EQ(copy->CopyFrom(elsewhere, 1 << 20, &moved), std::errc::operation_not_supported);
  EXPECT_EQ(moved, 0u);
  ASSERT_FALSE(copy->Close());
  EXPECT_EQ(dir_.Read("other"), "");
}

TEST_F(PosixFileSystemTest, WritingInPlaceCutsOnlyWhenAsked) {
  ASSERT_FALSE(WriteFile("f", "abcdef"));
  // Without the cut, XY lies over "ab" and the old tail "cdef" stays; with it, Z is all that is
  // left.
  ASSERT_FALSE(WriteFile("f", "XY", false));
  EXPECT_EQ(dir_.Read("f"), "XYcdef");
  ASSERT_FALSE(WriteFile("f", "Z", true));
  EXPECT_EQ(dir_.Read("f"), "Z");
}

TEST_F(PosixFileSystemTest, OpeningForReadingReportsWhatIsThere) {
  std::unique_ptr<ReadableFile> file;
  dir_.MakeDir("sub");
  EXPECT_EQ(fs_.OpenForReading(dir_.Path("missing"), &file), std::errc::no_such_file_or_directory);
  // A plain open() for reading succeeds on a directory, so this answer takes more than the open
  // itself.
  EXPECT_EQ(fs_.OpenForReading(dir_.Path("sub"), &file), std::errc::is_a_directory);
  EXPECT_EQ(fs_.OpenForReading(dir_.Path("missing/x"), &file),
            std::errc::no_such_file_or_directory);
  dir_.Write("plain", "x");
  // A missing directory in the path reads as a missing file, but a plain file in a directory's
  // place gives an error of its own.
  EXPECT_EQ(fs_.OpenForReading(dir_.Path("plain/x"), &file), std::errc::not_a_directory);
}

TEST_F(PosixFileSystemTest, CreateNewNeverReplacesAndNeverFollowsALink) {
  dir_.Write("old", "kept");
  dir_.Link(dir_.Path("target"), "link");  // leads nowhere yet
  std::unique_ptr<WritableFile> file;
  EXPECT_EQ(fs_.CreateNew(dir_.Path("old"), &file, nullptr), std::errc::file_exists);
  // An open that followed the link would make `target`. The kind of error is left open; what
  // counts is that Read still finds no target and gives "<missing>".
  EXPECT_TRUE(fs_.CreateNew(dir_.Path("link"), &file, nullptr));
  EXPECT_EQ(dir_.Read("old"), "kept");
  EXPECT_EQ(dir_.Read("target"), "<missing>");
  ASSERT_FALSE(fs_.CreateNew(dir_.Path("new"), &file, nullptr));
  ASSERT_FALSE(file->Write("fresh"));
  ASSERT_FALSE(file->Close());
  EXPECT_EQ(dir_.Read("new"), "fresh");
}

TEST_F(PosixFileSystemTest, CreateIfMissingLeavesAnExistingFileAlone) {
  dir_.Write("old", "kept");
  dir_.Link(dir_.Path("target"), "link");
  EXPECT_FALSE(fs_.CreateIfMissing(dir_.Path("old")));
  EXPECT_EQ(dir_.Read("old"), "kept");
  EXPECT_FALSE(fs_.CreateIfMissing(dir_.Path("new")));
  EXPECT_EQ(dir_.Read("new"), "");
  // The result is left unchecked, because only one thing matters here: the link's target must not
  // be made.
  fs_.CreateIfMissing(dir_.Path("link"));
  EXPECT_EQ(dir_.Read("target"), "<missing>");
}

TEST_F(PosixFileSystemTest, RenameReplacesALinkNotItsTarget) {
  dir_.Write("target", "old");
  dir_.Link(dir_.Path("target"), "link");
  dir_.Write("new", "new");
  // rename() acts on the name itself, so the link gives way to the new file, while `target` keeps
  // its bytes.
  ASSERT_FALSE(fs_.Rename(dir_.Path("new"), dir_.Path("link"), RenameMode::kReplace));
  EXPECT_EQ(dir_.Read("link"), "new");
  EXPECT_EQ(dir_.Read("target"), "old");
  EXPECT_EQ(fs_.Rename(dir_.Path("gone"), dir_.Path("x"), RenameMode::kReplace),
            std::errc::no_such_file_or_directory);
  ASSERT_FALSE(fs_.Remove(dir_.Path("link")));
  EXPECT_EQ(fs_.Remove(dir_.Path("link")), std::errc::no_such_file_or_directory);
}

TEST_F(PosixFileSystemTest, RenamesAtomicallyByExchangeOrWithoutReplacing) {
  dir_.Write("a", "A");
  dir_.Write("b", "B");
  const std::error_code error = fs_.Rename(dir_.Path("a"), dir_.Path("b"), RenameMode::kExchange);
  if (error == std::errc::operation_not_supported) {
    GTEST_SKIP() << "this file system has no atomic renames";
  }
  ASSERT_FALSE(error) << error.message();
  EXPECT_EQ(dir_.Read("a"), "B");
  EXPECT_EQ(dir_.Read("b"), "A");
  // An exchange needs both names to exist. After the swap a holds B and b holds A, and the two
  // refused calls leave it so; the last rename then carries B to c.
  EXPECT_EQ(fs_.Rename(dir_.Path("a"), dir_.Path("none"), RenameMode::kExchange),
            std::errc::no_such_file_or_directory);
  EXPECT_EQ(fs_.Rename(dir_.Path("a"), dir_.Path("b"), RenameMode::kNoReplace),
            std::errc::file_exists);
  EXPECT_EQ(dir_.Read("b"), "A");
  ASSERT_FALSE(fs_.Rename(dir_.Path("a"), dir_.Path("c"), RenameMode::kNoReplace));
  EXPECT_EQ(dir_.Read("c"), "B");
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("a")));
}

// A read lease is granted only while no descriptor has the file open for
// writing (readers do not count), and while it is held an open for writing
// waits for its release. The kernel signals the wait to the holder, here
// this process, which must live through it.
TEST_F(PosixFileSystemTest, ALeaseShowsWritersAndHoldsOffAnOpenForWriting) {
  const std::string path = dir_.Path("list");
  dir_.Write("list", "entries\r\n");
  std::unique_ptr<ReadableFile> list;
  ASSERT_FALSE(fs_.OpenForReading(path, &list));
  if (std::error_code error = list->Lease(LeaseMode::kTake)) {
    GTEST_SKIP() << "no leases here: " << error.message();
  }
  ASSERT_FALSE(list->Lease(LeaseMode::kRelease));
  std::unique_ptr<ReadableFile> reader;
  ASSERT_FALSE(fs_.OpenForReading(path, &reader));
  EXPECT_FALSE(list->Lease(LeaseMode::kTake));
  ASSERT_FALSE(list->Lease(LeaseMode::kRelease));
  std::unique_ptr<WritableFile> writer;
  ASSERT_FALSE(fs_.OpenForAppending(path, &writer));
  EXPECT_EQ(list->Lease(LeaseMode::kTake), std::errc::resource_unavailable_try_again);
  ASSERT_FALSE(writer->Close());
  // This is the lease that the thread's open has to wait for, so it must be held before the thread
  // starts.
  ASSERT_FALSE(list->Lease(LeaseMode::kTake));

  std::atomic<bool> opened{false};
  std::thread board([&] {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
    opened = fd >= 0;
    if (fd >= 0) {
      EXPECT_EQ(::write(fd, "late", 4), 4);
      ::close(fd);
    }
  });
  // Gives the thread time to reach open(). The pause must stay well below the time after which the
  // kernel breaks a lease by force (45 seconds by default), or the open would go through without a
  // release.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(opened) << "the open did not wait for the lease";
  ASSERT_FALSE(list->Lease(LeaseMode::kRelease));
  // Only after join() is the write sure to be done. O_APPEND puts "late" behind the 9 bytes
  // already there.
  board.join();
  EXPECT_TRUE(opened);
  EXPECT_EQ(dir_.Read("list"), "entries\r\nlate");
}

TEST_F(PosixFileSystemTest, TheChangeTimeMovesWithAWriteAndStaysWhenTheModifiedTimeIsSetBack) {
  dir_.Write("f", "x");
  FileInfo before;
  ASSERT_FALSE(fs_.Stat(dir_.Path("f"), &before));
  // Without the pause both change times could fall in one tick of the file system's clock and come
  // out equal.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_FALSE(WriteFile("f", "y"));
  // A program can set the modified time back, but the change time is moved by the kernel alone. A
  // write hidden in the first still shows in the second.
  ASSERT_FALSE(
      fs_.CopyAttributes(dir_.Path("f"), ModifiedAt(before.modified), Attributes::kModified));
  FileInfo after;
  ASSERT_FALSE(fs_.Stat(dir_.Path("f"), &after));
  EXPECT_EQ(after.modified, before.modified);
  EXPECT_NE(after.changed, before.changed);
}

TEST_F(PosixFileSystemTest, KeepsTimeAndPermissions) {
  dir_.Write("f", "x");
  // The long fraction shows whether the time is cut to whole seconds or microseconds on the way.
  FileTime time{662'580'000, 123'456'789};
  ASSERT_FALSE(fs_.CopyAttributes(dir_.Path("f"), ModifiedAt(time), Attributes::kModified));
  // Taken from the file itself, so only the mode set below differs and the owner asked for is the
  // one it has; giving a file to another owner would need root's rights.
  FileInfo like;
  ASSERT_FALSE(fs_.Stat(dir_.Path("f"), &like));
  EXPECT_EQ(like.modified, time);
  like.mode = 0640;
  ASSERT_FALSE(fs_.CopyAttributes(dir_.Path("f"), like, Attributes::kPermissions));
  FileInfo info;
  ASSERT_FALSE(fs_.Stat(dir_.Path("f"), &info));
  EXPECT_EQ(info.mode, 0640u);
  EXPECT_EQ(info.owner, like.owner);
}

TEST_F(PosixFileSystemTest, ListsAndResolvesNames) {
  dir_.MakeDir("sub");
  dir_.Write("sub/b", "");
  dir_.Write("sub/A", "");
  dir_.Link("sub", "link");
  std::vector<std::string> names;
  ASSERT_FALSE(fs_.ListDirectory(dir_.Path("sub"), &names));
  // The order in which a directory gives its names is not fixed, so they are sorted first. The
  // exact comparison also shows that "." and ".." are left out.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A", "b"}));
  std::string real;
  // The first link leads to sub, ".." goes up again, and the second link leads back to sub. The
  // comparison below needs dir_'s own path to be free of links, as RealPath would resolve those
  // too.
  ASSERT_FALSE(fs_.RealPath(dir_.Path("link/../link/b"), &real));
  EXPECT_EQ(real, dir_.Path("sub/b"));
  EXPECT_EQ(fs_.RealPath(dir_.Path("missing"), &real), std::errc::no_such_file_or_directory);
}

TEST_F(PosixFileSystemTest, LockIsHeldUntilReleased) {
  std::string path = dir_.Path("zorvi.lck");
  std::unique_ptr<FileLock> first;
  ASSERT_FALSE(fs_.Lock(path, LockMode::kCreate, &first));
  // flock locks belong to an open file: a second open conflicts even here.
  std::unique_ptr<FileLock> second;
  EXPECT_EQ(fs_.Lock(path, LockMode::kCreate, &second), std::errc::resource_unavailable_try_again);
  EXPECT_EQ(second, nullptr);
  // Destroying the FileLock lets the lock go, so a lock lasts as long as its object lives.
  first.reset();
  EXPECT_FALSE(fs_.Lock(path, LockMode::kCreate, &second));
}

// A run of the Windows build locks a byte of the lock file (under Wine, or
// on a board folder shared with Samba, a POSIX record lock); the Linux
// build's locks meet it both ways, and a check's probe meets only a lock
// held alone.
TEST_F(PosixFileSystemTest, LocksMeetTheWindowsBuildsLock) {
  const std::string path = dir_.Path("ZORVI.LCK");
  {
    // Held alone by the other build, the lock turns away all three modes. The end of the block
    // drops it before the shared case begins.
    WindowsLockHolder windows(path);
    ASSERT_TRUE(windows.held());
    std::unique_ptr<FileLock> lock;
    EXPECT_EQ(fs_.Lock(path, LockMode::kCreate, &lock), std::errc::resource_unavailable_try_again);
    EXPECT_EQ(fs_.Lock(path, LockMode::kProbe, nullptr), std::errc::resource_unavailable_try_again);
    EXPECT_EQ(fs_.Lock(path, LockMode::kExisting, &lock),
              std::errc::resource_unavailable_try_again);
    // Refused, the lock file stays: it is the other run's.
    FileInfo info;
    EXPECT_FALSE(fs_.Stat(path, &info));
  }
  {
    // A check of the Windows build holds it shared.
    WindowsLockHolder windows_check(path, F_RDLCK);
    ASSERT_TRUE(windows_check.held());
    std::unique_ptr<FileLock> lock;
    // A run wants the lock alone, so a shared holder stops it, while the probe passes: a check
    // does not keep out another check.
    EXPECT_EQ(fs_.Lock(path, LockMode::kCreate, &lock), std::errc::resource_unavailable_try_again);
    EXPECT_FALSE(fs_.Lock(path, LockMode::kProbe, nullptr));
  }
  std::unique_ptr<FileLock> run;
  // Now the other way round: while this build holds its lock, the other can get neither an
  // exclusive nor a shared one.
  ASSERT_FALSE(fs_.Lock(path, LockMode::kCreate, &run));
  EXPECT_TRUE(WindowsLockHolder::Meets(path, F_WRLCK));
  EXPECT_TRUE(WindowsLockHolder::Meets(path, F_RDLCK));
  run.reset();
  // A written file's lock, which tells a live run's leftover, too.
  std::unique_ptr<WritableFile> file;
  std::unique_ptr<FileLock> writing;
  ASSERT_FALSE(fs_.CreateNew(dir_.Path(".LIST.1a2b3c4d.zorvi-new"), &file, &writing));
  // The lock belongs to `writing` and must outlive Close. That is no matter of course: a
  // traditional POSIX record lock is lost as soon as its process closes any descriptor of the
  // file.
  ASSERT_FALSE(file->Close());
  EXPECT_TRUE(WindowsLockHolder::Meets(dir_.Path(".LIST.1a2b3c4d.zorvi-new"), F_RDLCK));
}

// In a directory the run may not write in, an existing lock file is still
// taken read-only, and a missing one is refused for the permission, not as a
// missing file. Checked in a child without root's rights.
TEST_F(PosixFileSystemTest, ALockInADirectoryWithoutWriteAccessGivesTheRealReason) {
  struct Case {
    bool lock_file_exists;
    std::error_code expected;
  } cases[] = {
      {true, {}},
      {false, std::make_error_code(std::errc::permission_denied)},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.MakeDir("board");
    if (c.lock_file_exists) dir.Write("board/ZORVI.LCK", "");
    // chmod succeeds only where the file was made, so the comparison checks the set-up in both
    // cases.
    ASSERT_EQ(::chmod(dir.Path("board/ZORVI.LCK").c_str(), 0444) == 0, c.lock_file_exists);
    ASSERT_EQ(::chmod(dir.Path("board").c_str(), 0555), 0);
    // The child's user must be able to pass through the temporary directory, or it would be
    // refused there and not at `board`.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    // Giving up root with setuid() cannot be taken back, so a child does it, and the parent keeps
    // its rights for the clearing up and for later tests.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      // The group goes first, because after setuid() the process may no longer change it. _exit()
      // ends the child without destructors, so it does not remove the directory that the parent
      // still uses.
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
      std::unique_ptr<FileLock> lock;
      PosixFileSystem fs;
      const std::error_code probed =
          fs.Lock(dir.Path("board/ZORVI.LCK"), LockMode::kProbe, nullptr);
      const std::error_code error = fs.Lock(dir.Path("board/ZORVI.LCK"), LockMode::kCreate, &lock);
      // The exit code carries the result to the parent: 0 as expected, 1 no such file, 2 another
      // error, 3 a probe that disagrees with the lock, 100 rights not given up.
      if (probed != error) ::_exit(3);
      ::_exit(error == c.expected ? 0 : error == std::errc::no_such_file_or_directory ? 1 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "lock file " << (c.lock_file_exists ? "present" : "absent")
        << (WEXITSTATUS(status) == 1   ? ": reported as no such file"
            : WEXITSTATUS(status) == 3 ? ": the probe gave another answer"
                                       : "");
    ::chmod(dir.Path("board").c_str(), 0755);
  }
}

// The probe gives the answer TryLock then gives, whatever lies at the lock's
// name, and changes nothing: no file made, no lock left held.
TEST_F(PosixFileSystemTest, ProbeLockAnswersAsTryLockWouldAndLeavesNothing) {
  // errc{} compares equal to success. The FIFO must be refused without waiting, since an ordinary
  // open for reading blocks until a writer comes. The link is refused as a link and not followed
  // to `elsewhere`, which does not exist.
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    std::errc expected;  // errc{} for none
  } cases[] = {
      {"no file", [](const std::string&) {}, std::errc{}},
      {"an empty file", [](const std::string& p) { ::close(::creat(p.c_str(), 0644)); },
       std::errc{}},
      {"a read-only file", [](const std::string& p) { ::close(::creat(p.c_str(), 0444)); },
       std::errc{}},
      {"a directory", [](const std::string& p) { ::mkdir(p.c_str(), 0755); },
       std::errc::is_a_directory},
      {"a FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); },
       std::errc::operation_not_supported},
      {"a symbolic link", [](const std::string& p) { ::symlink("elsewhere", p.c_str()); },
       std::errc::too_many_symbolic_link_levels},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.Path("ZORVI.LCK");
    c.make(path);
    FileInfo before;
    // LinkStat does not follow links, so the dangling link counts as existing. The second look
    // must come before kCreate, which may make the file.
    const bool existed = !fs_.LinkStat(path, &before);
    EXPECT_EQ(fs_.Lock(path, LockMode::kProbe, nullptr), c.expected);
    FileInfo after;
    EXPECT_EQ(!fs_.LinkStat(path, &after), existed);  // nothing made
    std::unique_ptr<FileLock> lock;
    EXPECT_EQ(fs_.Lock(path, LockMode::kCreate, &lock), c.expected);  // and nothing held
  }

  // A lock held by another run keeps the probe out too, and only that.
  const std::string path = dir_.Path("ZORVI.LCK");
  std::unique_ptr<FileLock> held;
  ASSERT_FALSE(fs_.Lock(path, LockMode::kCreate, &held));
  EXPECT_EQ(fs_.Lock(path, LockMode::kProbe, nullptr), std::errc::resource_unavailable_try_again);
  held.reset();
  // Makes sure the file is there whether or not the release removed it, so the probe below meets
  // an existing file that nobody has locked.
  ASSERT_FALSE(fs_.CreateIfMissing(path));
  EXPECT_FALSE(fs_.Lock(path, LockMode::kProbe, nullptr));
  EXPECT_FALSE(fs_.Lock(path, LockMode::kCreate, &held));
}

TEST_F(PosixFileSystemTest, FullDiskIsNoSpace) {
  std::unique_ptr<WritableFile> file;
  // /dev/full can be opened but has no room for a write. The error has to come from Write itself,
  // not only from Close.
  if (fs_.OpenForAppending("/dev/full", &file)) GTEST_SKIP() << "no /dev/full";
  EXPECT_EQ(file->Write("x"), std::errc::no_space_on_device);
}

// On the host's own file system: a symbolic link keeps pointing where it did,
// and the file it names is replaced with its permission bits kept.
TEST(ChannelsOnHostTest, ReplacesTheFileThatALinkNames) {
  TempDir dir;
  dir.MakeDir("c");
  dir.Write("c/REAL", "old\r\n");
  dir.Link("REAL", "c/LIST");
  namespace fs = std::filesystem;
  fs::permissions(dir.Path("c/REAL"),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  PosixFileSystem host;
  DosPaths paths(host, {{'C', dir.Path("c")}});
  {
    Channels channels(paths, nullptr);
    channels.OpenOutput(2, "C:\\LIST", "plain list");
    // The channel settles on the file behind the link. Putting a new file at C:\LIST itself would
    // turn the link into a plain file.
    EXPECT_EQ(channels.HostPath(2), dir.Path("c/REAL"));
    channels.WriteLine(2, "new");
    // The old list stays readable while the channel is open; the new line shows only after
    // CloseChannel, with the CR LF that WriteLine adds.
    EXPECT_EQ(dir.Read("c/LIST"), "old\r\n");
    channels.CloseChannel(2);
  }
  EXPECT_TRUE(fs::is_symlink(dir.Path("c/LIST")));
  EXPECT_EQ(dir.Read("c/REAL"), "new\r\n");
  // The mode set above, 0640, has to be there after the replacement too; a newly made file would
  // otherwise get its mode from its creation and the umask.
  EXPECT_EQ(fs::status(dir.Path("c/REAL")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.Path("c"))) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  // Just the link and its file are left, so no work file or backup stays behind.
  EXPECT_EQ(names, (std::vector<std::string>{"LIST", "REAL"}));
}

}  // namespace
}  // namespace zorvi
