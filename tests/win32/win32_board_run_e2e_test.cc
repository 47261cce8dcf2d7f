// zorvi.exe on boards in a temporary folder under Windows: drive letters that
// are the machine's own drives, a mapped drive, a missing drive, a read-only
// list, a list another program holds open, the lock held, and a name with
// code page 437 letters.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "host/win32_file_system.h"
#include "host/win32_replace.h"
#include "host/win32_text.h"
#include "testing/board_bytes.h"
#include "testing/board_dir.h"
#include "testing/host_helpers.h"
#include "win32/one_area_board.h"

namespace zorvi {
namespace {

namespace fs = std::filesystem;

class WindowsRunTest : public testing::Test {
 protected:
  // One area whose directory index names the list at dos_list.
  void WriteBoard(const std::string& dos_list) { WriteOneAreaBoard(board_, dos_list); }

  // The board's root as DOS names it: its 8.3 name, drive letter in front.
  std::string DosRoot() {
    std::wstring short_name(MAX_PATH, L'\0');
    short_name.resize(GetShortPathNameW(board_.root().c_str(), short_name.data(), MAX_PATH));
    std::string dos;
    EXPECT_TRUE(NarrowPath(short_name, &dos));
    for (char& c : dos) c = c == '/' ? '\\' : c;
    if (dos.ends_with('\\')) dos.pop_back();
    return dos;
  }

  // The plain list as the run left it: a header, then the old entries.
  void ExpectRegenerated(const fs::path& list, const std::string& old_bytes) {
    const std::string bytes = ReadFileBytes(list);
    EXPECT_TRUE(bytes.ends_with(old_bytes)) << bytes;
    EXPECT_EQ(CrLfLines(bytes).size(), 14u + CrLfLines(old_bytes).size()) << bytes;
  }

  // Everything in the list's folder besides the lists: no temporary file
  // may be left behind.
  std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(board_.root() / folder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  BoardDir board_;
  const std::string list_ = Entry("A.ZIP", 1000) + Entry("B.ZIP", 2000, "DELETED");
};

TEST_F(WindowsRunTest, ADriveLetterIsTheWindowsDriveOfThatLetter) {
  const std::string root = DosRoot();
  if (root.find('~') == std::string::npos && root.size() > 40) {
    GTEST_SKIP() << "the temporary folder has no 8.3 name: " << root;
  }
  // No --drive, and the run starts in another folder: the area file and the
  // directory index are named by drive letter and folders from that drive's
  // root. (A list path has only 30 characters: it names the list from the
  // current folder.)
  board_.Write("ZORVI.CFG", std::string("Owl BBS\r\nx1\r\n") + root + "\\AREAS.DAT\r\nSCAN:X\r\n");
  board_.Write("AREAS.DAT",
               AreaFile({{"Utils", root + "\\UTILS\\UPLOADS", root + "\\UTILS\\DIR.IDX"}}));
  board_.Write("UTILS/DIR.IDX", IndexRecord("..\\UTILS\\DOS", "DOS Tools"));
  board_.Write("UTILS/DOS", list_);
  board_.Write("RUN/.keep", "");

  ProcessResult result = board_.Run({"..\\ZORVI.CFG"}, "RUN");
  ASSERT_EQ(result.status, 0) << result.out << result.err;
  ExpectRegenerated(board_.root() / "UTILS/DOS", list_);
  EXPECT_EQ(board_.Read("UTILS/DOS.BAK"), list_);
  EXPECT_TRUE(board_.Exists("UTILS/DOSG"));
  EXPECT_TRUE(board_.Exists("RUN/DIR.TEM"));
}

TEST_F(WindowsRunTest, AMappedDriveNamesItsFolder) {
  WriteBoard("D:\\LISTS\\DOS");
  board_.Write("EMU/LISTS/DOS", list_);
  ProcessResult result = board_.Run({"--drive", "D:=EMU", "ZORVI.CFG"});
  ASSERT_EQ(result.status, 0) << result.out << result.err;
  ExpectRegenerated(board_.root() / "EMU/LISTS/DOS", list_);
  EXPECT_EQ(board_.Read("EMU/LISTS/DOS.BAK"), list_);
}

TEST_F(WindowsRunTest, ADriveTheMachineLacksIsDeviceUnavailable) {
  char missing = 0;
  const DWORD drives = GetLogicalDrives();
  for (char letter = 'Z'; letter >= 'D' && missing == 0; --letter) {
    if ((drives & (1u << (letter - 'A'))) == 0) missing = letter;
  }
  ASSERT_NE(missing, 0) << "every drive letter is taken";
  board_.Write("ZORVI.CFG",
               std::string("Owl BBS\r\nx1\r\n") + missing + ":\\AREAS.DAT\r\nSCAN:X\r\n");
  ProcessResult result = board_.Run({"ZORVI.CFG"});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(result.out.starts_with("\r\nDevice unavailable in module ZORVI21  at address "))
      << result.out;
  EXPECT_NE(result.err.find(std::string("drive ") + missing + ": is not there"), std::string::npos)
      << result.err;
}

// A list that cannot be replaced stops the run with "Path/File access error"
// before its backup: the list keeps its bytes, the last run's backup stays as
// it was, and no temporary file is left beside them.
TEST_F(WindowsRunTest, AReadOnlyOrHeldListIsPathFileAccessErrorAndStaysAsItWas) {
  WriteBoard("UTILS\\DOS");
  const std::string list = (board_.root() / "UTILS/DOS").generic_string();
  HANDLE held = INVALID_HANDLE_VALUE;
  const struct {
    const char* name;
    std::function<void()> block;
    std::function<void()> free;
    const char* reason;
  } cases[] = {
      {"read-only attribute", [&] { ASSERT_FALSE(SetReadOnly(list, true)); },
       [&] { SetReadOnly(list, false); }, "it is read-only"},
      // An emulator that has the list open lets others read it, nothing more.
      {"held open",
       [&] {
         held = CreateFileW((board_.root() / "UTILS/DOS").c_str(), GENERIC_READ, FILE_SHARE_READ,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
         ASSERT_NE(held, INVALID_HANDLE_VALUE);
       },
       [&] { CloseHandle(held); }, "another program has the file open"},
  };
  for (const auto& c : cases) {
    board_.Write("UTILS/DOS", list_);
    board_.Write("UTILS/DOS.BAK", "the last run's backup\r\n");
    c.block();
    ProcessResult result = board_.Run({"ZORVI.CFG"});
    c.free();
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_TRUE(result.out.starts_with("\r\nPath/File access error in module ZORVI21  at address "))
        << c.name << ": " << result.out;
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << c.name << ": " << result.err;
    EXPECT_EQ(board_.Read("UTILS/DOS"), list_) << c.name;
    EXPECT_EQ(board_.Read("UTILS/DOS.BAK"), "the last run's backup\r\n") << c.name;
    EXPECT_EQ(Names("UTILS"), (std::vector<std::string>{"DIR.IDX", "DOS", "DOS.BAK"})) << c.name;
  }
}

// A program that holds a list open sharing nothing (not even reading) keeps
// the run from making its backup: that list is left untouched, with exit
// status 3, and the run goes on with the next.
TEST_F(WindowsRunTest, AListHeldWithoutSharingIsLeftUntouchedAndTheRunGoesOn) {
  board_.Write("ZORVI.CFG", kOneAreaConfig);
  board_.Write("AREAS.DAT", AreaFile({{"Utils", "UTILS\\UPLOADS", "UTILS\\DIR.IDX"}}));
  board_.Write("UTILS/DIR.IDX",
               IndexRecord("UTILS\\DOS", "DOS Tools") + IndexRecord("UTILS\\WIN", "Windows"));
  board_.Write("UTILS/DOS", list_);
  board_.Write("UTILS/WIN", list_);
  HANDLE held = CreateFileW((board_.root() / "UTILS/DOS").c_str(), GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ProcessResult result = board_.Run({"ZORVI.CFG"});
  CloseHandle(held);
  EXPECT_EQ(result.status, 3) << result.out << result.err;
  EXPECT_NE(result.err.find("list 'UTILS\\DOS' left untouched"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("another program has the file open"), std::string::npos) << result.err;
  EXPECT_EQ(board_.Read("UTILS/DOS"), list_);
  ExpectRegenerated(board_.root() / "UTILS/WIN", list_);
}

// The Win32 steps of a replacement on a system without the one-step rename
// (FAT, an older Windows), where the process is killed right after the old
// list stepped aside: its handles, and so its locks, go with it.
class KilledAfterSettingAside final : public ReplaceSteps {
 public:
  struct Killed {};
  std::error_code RenameOver(const std::string&, const std::string&) override {
    return make_error_code(std::errc::operation_not_supported);
  }
  std::error_code Move(const std::string& from, const std::string& to, bool replace) override {
    const std::error_code error = steps_->Move(from, to, replace);
    if (!error && to.ends_with(".old")) {
      steps_->Release();
      throw Killed{};
    }
    return error;
  }
  bool HasNameTwin(const std::string& path) override { return steps_->HasNameTwin(path); }
  std::error_code Hold(const std::string& path) override { return steps_->Hold(path); }
  void Release() override { steps_->Release(); }
  std::error_code Delete(const std::string& path) override { return steps_->Delete(path); }

 private:
  std::set<std::string> without_rename_over_;
  std::unique_ptr<ReplaceSteps> steps_ = MakeWin32ReplaceSteps(without_rename_over_);
};

// Killed between the two moves, a run leaves the list set aside and no file
// at its name; the next run puts it back before anything else, says so, and
// regenerates it.
TEST_F(WindowsRunTest, AListThatAKilledRunSetAsideIsPutBackByTheNextRun) {
  WriteBoard("UTILS\\DOS");
  board_.Write("UTILS/DOS", list_);
  board_.Write("UTILS/.DOS.1a2b3c4d.zorvi-new", "the new list");
  const std::string folder = (board_.root() / "UTILS").generic_string();
  // The run reads the old list through a handle of its own, which lets
  // others delete it: the list cannot be replaced in one move.
  HANDLE reading = CreateFileW((board_.root() / "UTILS/DOS").c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reading, INVALID_HANDLE_VALUE);
  KilledAfterSettingAside steps;
  EXPECT_THROW(PutInPlace(steps, folder + "/.DOS.1a2b3c4d.zorvi-new", folder + "/DOS"),
               KilledAfterSettingAside::Killed);
  CloseHandle(reading);
  ASSERT_FALSE(board_.Exists("UTILS/DOS"));
  ASSERT_EQ(board_.Read("UTILS/.DOS.1a2b3c4d.zorvi-new.old"), list_);

  ProcessResult result = board_.Run({"ZORVI.CFG"});
  ASSERT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_NE(result.err.find("put back " + folder + "/DOS from .DOS.1a2b3c4d.zorvi-new.old"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(board_.Read("UTILS/DOS.BAK"), list_);
  ExpectRegenerated(board_.root() / "UTILS/DOS", list_);
  EXPECT_EQ(Names("UTILS"), (std::vector<std::string>{"DIR.IDX", "DOS", "DOS.BAK", "DOSG"}));
}

TEST_F(WindowsRunTest, TheLockHeldByAnotherRunExitsWithSeventyFive) {
  WriteBoard("UTILS\\DOS");
  board_.Write("UTILS/DOS", list_);
  Win32FileSystem host;
  std::unique_ptr<FileLock> lock;
  ASSERT_FALSE(host.Lock((board_.root() / "ZORVI.LCK").generic_string(), LockMode::kCreate, &lock));
  ProcessResult second = board_.Run({"ZORVI.CFG"});
  EXPECT_EQ(second.status, 75) << second.out << second.err;
  EXPECT_NE(second.err.find("another run holds the board"), std::string::npos) << second.err;
  EXPECT_EQ(board_.Read("UTILS/DOS"), list_);
  EXPECT_FALSE(board_.Exists("DIR.TEM"));
  lock.reset();
  EXPECT_EQ(board_.Run({"ZORVI.CFG"}).status, 0);
}

TEST_F(WindowsRunTest, ANameWithCodePage437LettersIsTheSameFileOnWindows) {
  // "MÜSIK" on the board is the bytes M, 9A, S, I, K; Windows spells the Ü
  // as U+00DC whatever the machine's code pages.
  // The configuration's name on the command line is "ZÖRVI.CFG", Ö being
  // byte 99 on the board and U+00D6 on Windows.
  WriteBoard("UTILS\\M\x9aSIK");
  fs::rename(board_.root() / "ZORVI.CFG", board_.root() / L"Z\u00D6RVI.CFG");
  {
    std::ofstream out(board_.root() / L"UTILS" / L"M\u00DCSIK", std::ios::binary);
    out << list_;
  }
  ProcessResult result = board_.Run({"Z\x99RVI.CFG"});
  ASSERT_EQ(result.status, 0) << result.out << result.err;
  ExpectRegenerated(board_.root() / L"UTILS" / L"M\u00DCSIK", list_);
  EXPECT_EQ(ReadFileBytes(board_.root() / L"UTILS" / L"M\u00DCSIK.BAK"), list_);
  EXPECT_TRUE(fs::exists(board_.root() / L"UTILS" / L"M\u00DCSIKG"));
  // The work file names the list in code page 437 bytes.
  EXPECT_NE(board_.Read("DIR.TEM").find("UTILS\\M\x9aSIK"), std::string::npos);
}

// An area's files: a folder named as Windows names it, long names and all,
// or by the board's DOS path on a mapped drive; either way the host's names
// are compared in any letter case.
TEST_F(WindowsRunTest, AnAreasFilesAreFoundByTheFoldersOwnPathOrTheBoardsDrive) {
  WriteBoard("D:\\LISTS\\DOS");
  board_.Write("EMU/LISTS/DOS", Entry("HERE.ZIP", 3) + Entry("GONE.ZIP", 4));
  for (const char* folder : {"EMU/FILES", "EMU/Area Files Of The Board"}) {
    board_.Write(std::string(folder) + "/here.zip", "abc");
    board_.Write(std::string(folder) + "/stray.arj", "ab");
  }
  const std::string long_folder = (board_.root() / "EMU" / "Area Files Of The Board").string();
  for (const std::string& given : {std::string("D:\\FILES"), long_folder}) {
    SCOPED_TRACE(given);
    ProcessResult result = board_.Run(
        {"--check", "--drive", "D:=EMU", "--files", "1=" + given, "--report", "-", "ZORVI.CFG"});
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    const nlohmann::json drift = nlohmann::json::parse(result.out)["drift"];
    ASSERT_EQ(drift.size(), 1u) << drift;
    EXPECT_TRUE(drift[0]["error"].is_null()) << drift;
    ASSERT_EQ(drift[0]["entries"].size(), 2u) << drift;
    EXPECT_EQ(drift[0]["entries"][0]["kind"], "missing");
    EXPECT_EQ(drift[0]["entries"][0]["name"], "GONE.ZIP");
    EXPECT_EQ(drift[0]["entries"][1]["kind"], "not-listed");
    EXPECT_EQ(drift[0]["entries"][1]["name"], "stray.arj");
  }
}

}  // namespace
}  // namespace zorvi
