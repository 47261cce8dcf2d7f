// DOS paths: completion, drive mapping, letter-case lookup and confinement to the drives.
#include "dosfs/dos_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/posix_file_system.h"
#include "testing/temp_dir.h"

namespace zorvi {
namespace {

// The host's file system with a current directory the test chooses, so no
// test has to change the process's own.
class FixedDirectoryFileSystem : public PosixFileSystem {
 public:
  explicit FixedDirectoryFileSystem(std::string cwd) : cwd_(std::move(cwd)) {}
  // Answers from cwd_ instead of the process's directory: with cwd_ "/t/c", "x" becomes "/t/c/x"
  // and an empty path is "/t/c" itself. An absolute path does not depend on the current directory
  // and goes to the real implementation.
  std::error_code MakeAbsolute(const std::string& path, std::string* absolute) override {
    if (path.starts_with('/')) return PosixFileSystem::MakeAbsolute(path, absolute);
    *absolute = path.empty() ? cwd_ : JoinHostPath(cwd_, path);
    // An empty error code means success.
    return {};
  }

 private:
  std::string cwd_;
};

constexpr ErrorCode kOk = ErrorCode::kNone;
constexpr ErrorCode kBadName = ErrorCode::kBadFileName;
constexpr ErrorCode kNoDevice = ErrorCode::kDeviceUnavailable;
// Stands for a missing directory on the way as well as for a path that a link leads out of its
// drive.
constexpr ErrorCode kNoPath = ErrorCode::kPathNotFound;

// A board: drive C holds BBS with the area file and a download directory,
// two directories that differ only by letter case, and links that lead
// inside and outside the drive; drive D is empty.
class DosPathsTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_.MakeDir("c");
    dir_.MakeDir("c/Bbs");
    dir_.Write("c/Bbs/Areas", "area file");
    dir_.MakeDir("c/Bbs/DlDir");
    // This pair needs a host file system that tells letter case apart. "Files" sorts before
    // "files" because upper-case letters have the lower codes, and the lookup tests rely on that
    // order.
    dir_.MakeDir("c/Files");
    dir_.MakeDir("c/files");
    // Fourteen characters, more than a DOS name holds: cut as DOS cuts it, the name would be
    // WORK-DIR.ECT.
    dir_.MakeDir("c/Work-Directory");
    dir_.MakeDir("d");
    dir_.MakeDir("outside");
    dir_.Write("outside/secret.txt", "not the board's");
    dir_.Link(dir_.Path("outside"), "c/LinkOut");
    dir_.Link(dir_.Path("outside/secret.txt"), "c/Secret");
    // A relative target counts from the directory that holds the link, so this one leads to c/Bbs.
    dir_.Link("Bbs", "c/LinkIn");
    dir_.Link("nowhere", "c/Dangling");
    // The target's directory exists but NEW does not, so this link both dangles and leaves the
    // drive; the next one points at itself and has no end at all.
    dir_.Link("../outside/NEW", "c/DangOut");
    dir_.Link("DangLoop", "c/DangLoop");
  }

  // Each call replaces fs_ and so destroys the file system given to the DosPaths of the call
  // before. Finish with one result before asking for the next.
  DosPaths Paths(const std::string& cwd, DriveMap drives = {}) {
    // An empty map stands for the usual two drives, so a test cannot ask for a board without
    // drives through this helper.
    if (drives.empty()) drives = {{'C', dir_.Path("c")}, {'D', dir_.Path("d")}};
    fs_ = std::make_unique<FixedDirectoryFileSystem>(cwd);
    return DosPaths(*fs_, std::move(drives));
  }

  TempDir dir_;
  // Held by the fixture because a local of Paths() would be gone before the returned DosPaths is
  // used.
  std::unique_ptr<FixedDirectoryFileSystem> fs_;
};

TEST_F(DosPathsTest, CompletesAsDos) {
  std::string a8 = "\\AAAAAAAA";
  // Thirteen parts of nine characters. With "C:" and "\ABCDE.TXT" that makes 117 + 2 + 10 = 129,
  // the longest path accepted below; one more letter makes 130 and is refused.
  std::string deep = a8 + a8 + a8 + a8 + a8 + a8 + a8 + a8 + a8 + a8 + a8 + a8 + a8;  // 117
  struct Case {
    std::string path;
    // The completed path. A name without a dot is split after eight characters and cut after
    // eleven: "abcdefghijklmn" gives ABCDEFGH.IJK and loses "lmn". Surplus ".." parts stop at the
    // root of the drive.
    std::string dos;
    ErrorCode error;
  } cases[] = {
      {"areas", "C:\\BBS\\AREAS", kOk},
      {"\\bbs\\areas", "C:\\BBS\\AREAS", kOk},
      {"/bbs/Areas", "C:\\BBS\\AREAS", kOk},
      {"c:areas", "C:\\BBS\\AREAS", kOk},
      {"c:", "C:\\BBS", kOk},
      {"\\", "C:\\", kOk},
      {"d:list", "D:\\LIST", kOk},  // a drive that is not current stands at its root
      {"D:\\x\\..\\..\\..\\y", "D:\\Y", kOk},
      {"..\\..\\files", "C:\\FILES", kOk},
      {".\\dldir\\.\\x", "C:\\BBS\\DLDIR\\X", kOk},
      {"abcdefghijk", "C:\\BBS\\ABCDEFGH.IJK", kOk},
      {"abcdefghijklmn", "C:\\BBS\\ABCDEFGH.IJK", kOk},
      {"list.text", "C:\\BBS\\LIST.TEX", kOk},
      {"list.txt*", "C:\\BBS\\LIST.TXT", kOk},  // the cut comes before the checks
      {"name.", "C:\\BBS\\NAME", kOk},
      {"uploads   ", "C:\\BBS\\UPLOADS", kOk},  // blanks pad a name
      {"files  \\list  .tx ", "C:\\BBS\\FILES\\LIST.TX", kOk},
      {"   ", "", kBadName},
      {"caf\x82", "C:\\BBS\\CAF\x82", kOk},  // only a-z change case
      {"abcdefghi.txt", "", kBadName},
      {"a.b.c", "", kBadName},
      {"abcdefghi*", "", kBadName},
      {"fi*e", "", kBadName},
      {"fi?e", "", kBadName},
      {std::string("a\x01"
                   "b"),
       "", kBadName},
      {"a\"b", "", kBadName},
      {"c:\\bbs:x", "", kBadName},
      {"1:\\x", "", kBadName},
      {"bbs\\\\areas", "", kBadName},
      {"bbs\\", "", kBadName},
      {deep + "\\ABCDE.TXT", "C:" + deep + "\\ABCDE.TXT", kOk},  // 129 characters
      {deep + "\\ABCDEF.TXT", "", kBadName},                     // 130
      {"x:\\foo", "", kNoDevice},
      {"x:foo", "", kNoDevice},
  };
  for (char bad : std::string("+,:;<=>[]|")) {
    std::string path = std::string("ab") + bad + "c";  // "a:b" would name drive A:
    DosPaths paths = Paths(dir_.Path("c/Bbs"));
    EXPECT_EQ(paths.Resolve(path).error, kBadName) << path;
  }
  for (const Case& c : cases) {
    // A fresh object for each row, so that nothing kept from an earlier lookup can affect this
    // one.
    DosPaths paths = Paths(dir_.Path("c/Bbs"));
    ResolvedPath resolved = paths.Resolve(c.path);
    // Here kOk only says that the name and the drive are accepted. The lookup may still end in
    // kNoPath, as for C:\BBS\FILES\LIST.TX, whose directory FILES is not in BBS, so just the two
    // other errors are ruled out.
    if (c.error == kOk) {
      EXPECT_EQ(resolved.dos, c.dos) << c.path;
      EXPECT_NE(resolved.error, kBadName) << c.path << ": " << resolved.reason;
      EXPECT_NE(resolved.error, kNoDevice) << c.path << ": " << resolved.reason;
    } else {
      EXPECT_EQ(resolved.error, c.error) << c.path;
      EXPECT_FALSE(resolved.reason.empty()) << c.path;
    }
  }
}

TEST_F(DosPathsTest, UnmappedDriveHintsAtTheOption) {
  DosPaths paths = Paths(dir_.Path("c/Bbs"));
  ResolvedPath resolved = paths.Resolve("q:\\areas");
  EXPECT_EQ(resolved.error, kNoDevice);
  // The hint shows the letter in upper case although the path was given with "q:".
  EXPECT_NE(resolved.reason.find("--drive Q:=DIR"), std::string::npos) << resolved.reason;
}

TEST_F(DosPathsTest, FindsNamesOnTheHost) {
  struct Case {
    std::string path;
    // A missing last name is no error, since a file may yet be made there, but a missing directory
    // before it is. AREAS\X fails because AREAS is a file. The path with three ".." stops at the
    // root, becomes C:\OUTSIDE\SECRET.TXT and finds no OUTSIDE in drive C.
    ErrorCode error;
    // Parts that exist keep the host's spelling; a last name that does not exist takes the
    // upper-case DOS form, as in c/Bbs/NEWFILE.TXT.
    std::string host;  // relative to the scratch directory
    bool exists;
    bool is_directory;
  } cases[] = {
      {"AREAS", kOk, "c/Bbs/Areas", true, false},
      {"dldir", kOk, "c/Bbs/DlDir", true, true},
      {"\\FILES\\x", kOk, "c/Files/X", false, false},  // first of two in sorted order
      {"newfile.txt", kOk, "c/Bbs/NEWFILE.TXT", false, false},
      {"\\", kOk, "c", true, true},
      {"\\LINKIN\\AREAS", kOk, "c/Bbs/Areas", true, false},  // the real path
      {"\\NOPE\\X", kNoPath, "", false, false},
      {"AREAS\\X", kNoPath, "", false, false},
      {"\\LINKOUT\\SECRET.TXT", kNoPath, "", false, false},
      {"\\LINKOUT\\NEW", kNoPath, "", false, false},
      {"\\SECRET", kNoPath, "", false, false},
      {"..\\..\\..\\OUTSIDE\\SECRET.TXT", kNoPath, "", false, false},
      // A link that leads nowhere names the file at its end, inside the drive.
      {"\\DANGLING", kOk, "c/nowhere", false, false},
      {"\\DANGOUT", kNoPath, "", false, false},
      {"\\DANGLOOP", kNoPath, "", false, false},
  };
  for (const Case& c : cases) {
    DosPaths paths = Paths(dir_.Path("c/Bbs"));
    ResolvedPath resolved = paths.Resolve(c.path);
    EXPECT_EQ(resolved.error, c.error) << c.path << ": " << resolved.reason;
    // A failed row has no host path to compare.
    if (c.error != kOk) continue;
    EXPECT_EQ(resolved.host, dir_.Path(c.host)) << c.path;
    EXPECT_EQ(resolved.exists, c.exists) << c.path;
    EXPECT_EQ(resolved.is_directory, c.is_directory) << c.path;
  }
}

TEST_F(DosPathsTest, ANameMadeByAnotherProgramDuringTheRunIsFound) {
  DosPaths paths = Paths(dir_.Path("c/Bbs"));
  // The first look reads the directory and keeps what it found.
  ResolvedPath before = paths.Resolve("LATER");
  ASSERT_EQ(before.error, kOk) << before.reason;
  EXPECT_FALSE(before.exists);
  // A second lookup in the same directory, so its names have been read before the new file
  // appears.
  EXPECT_TRUE(paths.Resolve("AREAS").exists);
  // Written straight to the host, without telling paths, and in lower case.
  dir_.Write("c/Bbs/later", "made by the board");
  ResolvedPath after = paths.Resolve("LATER");
  EXPECT_TRUE(after.exists);
  // The host path now follows the file's real spelling, not the LATER that was asked for.
  EXPECT_EQ(after.host, dir_.Path("c/Bbs/later"));
}

TEST_F(DosPathsTest, OutsideTheDriveSaysWhere) {
  DosPaths paths = Paths(dir_.Path("c/Bbs"));
  ResolvedPath resolved = paths.Resolve("\\secret");
  EXPECT_EQ(resolved.error, kNoPath);
  EXPECT_NE(resolved.reason.find("outside drive C:"), std::string::npos) << resolved.reason;
  // The reason names the end of the link, not the link c/Secret, so the user sees where the path
  // really leads.
  EXPECT_NE(resolved.reason.find(dir_.Path("outside/secret.txt")), std::string::npos)
      << resolved.reason;
}

TEST_F(DosPathsTest, CurrentDirectoryKeepsItsHostNames) {
  // Upper-cased, the current directory would name "Files"; its own name wins.
  DosPaths paths = Paths(dir_.Path("c/files"));
  ResolvedPath resolved = paths.Resolve("x");
  EXPECT_EQ(resolved.dos, "C:\\FILES\\X");
  // Looked up from the root, FILES would find c/Files, the first in sorted order.
  EXPECT_EQ(resolved.host, dir_.Path("c/files/X"));

  DosPaths long_name = Paths(dir_.Path("c/Work-Directory"));
  resolved = long_name.Resolve("x");
  EXPECT_EQ(resolved.error, kOk) << resolved.reason;
  // The long directory name is kept whole in the DOS path, beyond the usual eight and three
  // characters.
  EXPECT_EQ(resolved.dos, "C:\\WORK-DIRECTORY\\X");
  EXPECT_EQ(resolved.host, dir_.Path("c/Work-Directory/X"));
  // Here ".." removes the long part, and the rest is looked up from the root as usual.
  EXPECT_EQ(long_name.Resolve("..\\bbs\\areas").host, dir_.Path("c/Bbs/Areas"));
  // The completed path, read back, is the same file: its long part is the
  // current directory's, not cut to WORK-DIR.ECT.
  const ResolvedPath again = long_name.Resolve(resolved.dos);
  EXPECT_EQ(again.error, kOk) << again.reason;
  EXPECT_EQ(again.host, resolved.host);
  EXPECT_EQ(again.dos, resolved.dos);
  EXPECT_EQ(long_name.Resolve("\\WORK-DIRECTORY\\X").host, resolved.host);
  // Only as the leading parts of the current drive: elsewhere it is cut.
  EXPECT_EQ(long_name.Resolve("\\BBS\\WORK-DIRECTORY").dos, "C:\\BBS\\WORK-DIR.ECT");
}

TEST_F(DosPathsTest, CurrentDriveIsTheDeepestThatHoldsTheCurrentDirectory) {
  // Both drives hold the current directory. Taken from C the path would be C:\BBS\DLDIR\X, but E
  // starts one level deeper and wins.
  DosPaths paths =
      Paths(dir_.Path("c/Bbs/DlDir"), {{'C', dir_.Path("c")}, {'E', dir_.Path("c/Bbs")}});
  EXPECT_EQ(paths.Resolve("x").dos, "E:\\DLDIR\\X");
  // An empty string means that no problem was found.
  EXPECT_EQ(paths.CheckCurrentDirectory(), "");
}

TEST_F(DosPathsTest, UnmappedCurrentDirectoryIsTheRootOfC) {
  // No drive holds c/Bbs and the letter C is free, so the directory itself becomes C:\. At the end
  // ".." is dropped at that root, which leaves C:\BBS\AREAS, and c/Bbs holds no BBS.
  DosPaths paths = Paths(dir_.Path("c/Bbs"), {{'D', dir_.Path("d")}});
  EXPECT_EQ(paths.CheckCurrentDirectory(), "");
  ResolvedPath resolved = paths.Resolve("areas");
  EXPECT_EQ(resolved.dos, "C:\\AREAS");
  EXPECT_EQ(resolved.host, dir_.Path("c/Bbs/Areas"));
  EXPECT_TRUE(resolved.exists);
  // ".." stays inside that root too.
  EXPECT_EQ(paths.Resolve("..\\bbs\\areas").error, kNoPath);
}

TEST_F(DosPathsTest, CurrentDirectoryOnNoDriveIsReported) {
  // Unlike in the test before, C is mapped elsewhere and cannot stand for the current directory.
  DosPaths paths = Paths(dir_.Path("outside"));
  EXPECT_NE(paths.CheckCurrentDirectory(), "");
  EXPECT_EQ(paths.Resolve("areas").error, kNoDevice);
  // A leading backslash still needs a current drive; only a path with its own drive letter, as in
  // the next line, does without one.
  EXPECT_EQ(paths.Resolve("\\areas").error, kNoDevice);
  EXPECT_EQ(paths.Resolve("c:\\bbs\\areas").host, dir_.Path("c/Bbs/Areas"));
}

TEST_F(DosPathsTest, MissingDriveDirectoryIsReported) {
  DosPaths paths = Paths(dir_.Path("c"), {{'C', dir_.Path("c")}, {'D', dir_.Path("gone")}});
  std::string problem = paths.CheckCurrentDirectory();
  EXPECT_NE(problem.find("drive D:"), std::string::npos) << problem;
  // The letter is mapped, so the error is a missing path and not a missing device. Drive C goes on
  // working beside it.
  EXPECT_EQ(paths.Resolve("d:\\x").error, kNoPath);
  EXPECT_EQ(paths.Resolve("bbs\\areas").error, kOk);
}

TEST_F(DosPathsTest, HostPathsAreUsedAsGivenWithLetterCaseFallback) {
  dir_.Write("c/data", "lower");
  dir_.Write("c/DATA", "upper");
  struct Case {
    std::string path;
    ErrorCode error;
    // Names are neither cut nor changed to upper case: "bbs/new.cfg" takes Bbs from the host and
    // keeps new.cfg as typed. "Data" matches neither file exactly and gets DATA, which sorts
    // before data.
    std::string host;
    bool exists;
  } cases[] = {
      {"Bbs/Areas", kOk, "c/Bbs/Areas", true},
      {"bbs/areas", kOk, "c/Bbs/Areas", true},
      {"data", kOk, "c/data", true},  // the exact name before the sorted first
      {"Data", kOk, "c/DATA", true},
      {"bbs/new.cfg", kOk, "c/Bbs/new.cfg", false},
      {"abcdefghijk.text", kOk, "c/abcdefghijk.text", false},
      {"nope/x.cfg", kNoPath, "", false},
  };
  for (const Case& c : cases) {
    DosPaths paths = Paths(dir_.Path("c"));
    ResolvedPath resolved = paths.ResolveHost(c.path);
    EXPECT_EQ(resolved.error, c.error) << c.path << ": " << resolved.reason;
    if (c.error != kOk) continue;
    EXPECT_EQ(resolved.host, dir_.Path(c.host)) << c.path;
    EXPECT_EQ(resolved.exists, c.exists) << c.path;
  }
  DosPaths paths = Paths(dir_.Path("d"));
  // The fallback also covers an absolute path, from its directory "C" on, and the file found need
  // not lie on the current drive, here D.
  EXPECT_EQ(paths.ResolveHost(dir_.Path("C/bbs/AREAS")).host, dir_.Path("c/Bbs/Areas"));
}

}  // namespace
}  // namespace zorvi
