// zorvi.exe and the paths of Windows: every form of an absolute path for
// each option that takes a host path, folders whose names code page 437
// cannot spell, host paths past 260 characters, the names Windows keeps for
// devices, and the help that Windows tools give for "/?".
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "testing/board_bytes.h"
#include "testing/board_dir.h"
#include "win32/one_area_board.h"

namespace zorvi {
namespace {

namespace fs = std::filesystem;

class WindowsPathsTest : public testing::Test {
 protected:
  // One area in folder (relative to the root) whose index names one list.
  void WriteBoard(const std::string& folder, const std::string& dos_list = "UTILS\\DOS") {
    WriteOneAreaBoard(board_, dos_list, folder);
  }

  // The root's path in Windows' form, "C:\users\...\zorvi-test-...".
  std::string Root() const { return board_.root().string(); }

  BoardDir board_;
  const std::string list_ = Entry("A.ZIP", 1000) + Entry("B.ZIP", 2000, "DELETED");
};

// Each option that takes a host path takes it in each of Windows' forms:
// "C:\x", "C:/x", "\x" (the current drive's root) and "C:x" (that drive's
// current folder, the board's, where the run starts).
TEST_F(WindowsPathsTest, EveryOptionTakesEveryFormOfAWindowsPath) {
  const std::string root = Root();
  ASSERT_GE(root.size(), 3u);
  ASSERT_EQ(root[1], ':') << root;
  const std::string drive = root.substr(0, 2);
  auto slashes = [](std::string path) {
    for (char& c : path) c = c == '\\' ? '/' : c;
    return path;
  };
  const struct {
    const char* name;
    std::function<std::string(const std::string&)> form;  // of a folder below the root
  } forms[] = {
      {"back-slashes", [&](const std::string& below) { return root + "\\" + below; }},
      {"slashes", [&](const std::string& below) { return slashes(root + "\\" + below); }},
      {"from the drive's root",
       [&](const std::string& below) { return root.substr(2) + "\\" + below; }},
      {"the drive's current folder",
       [&](const std::string& below) { return drive + "..\\" + below; }},
  };
  int round = 0;
  for (const auto& form : forms) {
    SCOPED_TRACE(form.name);
    // Each form on a board of its own.
    const std::string n = std::to_string(++round);
    WriteBoard("BOARD" + n);
    board_.Write("BOARD" + n + "/UTILS/DOS", list_);
    board_.Write("WEB" + n + "/.keep", "");
    board_.Write("LOG" + n + "/.keep", "");
    board_.Write("OUT" + n + "/.keep", "");
    ProcessResult run =
        board_.Run({"--drive", "C:=" + form.form("BOARD" + n), "--html", form.form("WEB" + n),
                    "--export", form.form("OUT" + n), "--report",
                    form.form("LOG" + n + "\\RUN.JSON"), form.form("BOARD" + n + "\\ZORVI.CFG")},
                   "BOARD" + n);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(board_.Exists("OUT" + n + "/1-DOS/FILES.BBS"));
    EXPECT_TRUE(board_.Exists("WEB" + n + "/index.html"));
    EXPECT_TRUE(board_.Exists("WEB" + n + "/1-DOS.html"));
    const std::string report = board_.Read("LOG" + n + "/RUN.JSON");
    EXPECT_TRUE(report.starts_with("{")) << report;
    ProcessResult page =
        board_.Run({"--html-of", form.form("BOARD" + n + "\\UTILS\\DOSG")}, "BOARD" + n);
    EXPECT_EQ(page.status, 0) << page.err;
    EXPECT_NE(page.out.find("<!DOCTYPE html>"), std::string::npos) << page.out.substr(0, 200);
  }
}

// A folder on the way to the board may have a name that no board can spell
// (here "Łukasz"): the run starts there, and the configuration is named
// through it, as long as the board's own paths need no such letter.
TEST_F(WindowsPathsTest, AFolderThatCodePage437CannotSpellMayLieOnTheWay) {
  const fs::path folder = board_.root() / L"\u0141ukasz";
  fs::create_directories(folder / "UTILS");
  {
    std::ofstream(folder / "ZORVI.CFG", std::ios::binary) << kOneAreaConfig;
    std::ofstream(folder / "AREAS.DAT", std::ios::binary)
        << AreaFile({{"Utils", "UTILS\\UPLOADS", "UTILS\\DIR.IDX"}});
    std::ofstream(folder / "UTILS" / "DIR.IDX", std::ios::binary)
        << IndexRecord("UTILS\\DOS", "DOS Tools");
    std::ofstream(folder / "UTILS" / "DOS", std::ios::binary) << list_;
  }
  // The arguments name the letter as the program reads it back.
  const std::string name = "<U+0141>ukasz";
  ProcessResult inside = board_.Run({"--drive", "C:=.", "ZORVI.CFG"}, name);
  EXPECT_EQ(inside.status, 0) << inside.out << inside.err;
  EXPECT_TRUE(fs::exists(folder / "UTILS" / "DOS.BAK"));
  ProcessResult named = board_.Run({"--drive", "C:=.", Root() + "\\" + name + "\\ZORVI.CFG"}, name);
  EXPECT_EQ(named.status, 0) << named.out << named.err;
  ProcessResult check = board_.Run({"--check", "--drive", "C:=.", "ZORVI.CFG"}, name);
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("<U+0141>ukasz"), std::string::npos) << check.out;
}

// Host paths past Windows' old limit of 260 characters are used as any
// other; only the folder the run starts in keeps that limit.
TEST_F(WindowsPathsTest, HostPathsLongerThan260CharactersWork) {
  std::string deep = "BOARD";
  while ((Root() + "\\" + deep).size() < 280) deep += "/" + std::string(40, 'D');
  // Drive D: is the deep folder; the run starts at the root.
  board_.Write(deep + "/ZORVI.CFG", "Owl BBS\r\nx1\r\nD:\\AREAS.DAT\r\nSCAN:X\r\n");
  board_.Write(deep + "/AREAS.DAT",
               AreaFile({{"Utils", "D:\\UTILS\\UPLOADS", "D:\\UTILS\\DIR.IDX"}}));
  board_.Write(deep + "/UTILS/DIR.IDX", IndexRecord("D:\\UTILS\\DOS", "DOS Tools"));
  board_.Write(deep + "/UTILS/DOS", list_);
  std::string host = Root() + "\\" + deep;
  for (char& c : host) c = c == '/' ? '\\' : c;
  ASSERT_GE(host.size() + std::string("\\UTILS\\DOS.BAK").size(), 264u);
  ProcessResult run = board_.Run({"--drive", "D:=" + host, host + "\\ZORVI.CFG"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(board_.Read(deep + "/UTILS/DOS.BAK"), list_);
  EXPECT_TRUE(board_.Exists(deep + "/UTILS/DOSG"));
}

// A list or a configuration named as a device (CON, NUL, COM1, also with an
// extension) gets one reason, whichever device the machine has.
TEST_F(WindowsPathsTest, ADeviceNameIsOneReasonEverywhere) {
  for (const char* name : {"CON", "CON.LST", "CONIN$", "NUL", "AUX", "COM1", "LPT1.TXT"}) {
    WriteBoard("", std::string("UTILS\\") + name);
    ProcessResult run = board_.Run({"ZORVI.CFG"});
    EXPECT_EQ(run.status, 3) << name << ": " << run.out << run.err;
    EXPECT_NE(run.err.find(std::string("\\UTILS\\") + name + "' ("), std::string::npos)
        << name << ": " << run.err;
    EXPECT_NE(run.err.find("is a Windows device name"), std::string::npos)
        << name << ": " << run.err;
  }
  for (const char* name : {"NUL", "CON", "nul.cfg"}) {
    ProcessResult run = board_.Run({name});
    EXPECT_EQ(run.status, 1) << name << ": " << run.out << run.err;
    EXPECT_NE(run.err.find("is a Windows device name"), std::string::npos)
        << name << ": " << run.err;
    EXPECT_EQ(run.err.find("directory"), std::string::npos) << name << ": " << run.err;
  }
}

// "/?" is Windows' way to ask a tool for its help, and the help tells the
// Windows drive rule.
TEST_F(WindowsPathsTest, SlashQuestionMarkIsTheHelp) {
  for (const char* asking : {"/?", "/help", "--help"}) {
    ProcessResult run = board_.Run({asking});
    EXPECT_EQ(run.status, 0) << asking << ": " << run.err;
    EXPECT_NE(run.out.find("a drive letter is the Windows drive of that letter"), std::string::npos)
        << asking << ": " << run.out;
    EXPECT_NE(run.out.find("(also /?)"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("the current directory is the root of drive C:"), std::string::npos);
  }
}

}  // namespace
}  // namespace zorvi
