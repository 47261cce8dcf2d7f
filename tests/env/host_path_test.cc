// Host paths as text on a host of each style: what a root is, the root of a
// drive that no mapping gives, and a name joined to a directory.
#include "env/host_path.h"

#include <gtest/gtest.h>

#include <string>

namespace zorvi {
namespace {

constexpr PathStyle kPosix{};
constexpr PathStyle kWindows{.drive_letters = true, .ignores_letter_case = true};

TEST(HostPathTest, TheRootIsWhatTheHostsStyleMakesIt) {
  const struct {
    PathStyle style;
    const char* path;
    std::size_t root;
  } cases[] = {
      {kPosix, "/", 1},
      {kPosix, "/srv/bbs", 1},
      {kPosix, "srv/bbs", 0},
      {kPosix, "C:/BBS", 0},  // a name like any other
      {kWindows, "C:/", 3},
      {kWindows, "C:/BBS", 3},
      {kWindows, "//SERVER/SHARE/BBS", 15},
      {kWindows, "//SERVER/SHARE", 14},
      {kWindows, "//SERVER", 0},
      {kWindows, "/BBS", 0},  // the current drive's, not absolute
      {kWindows, "C:BBS", 0},
      {kWindows, "BBS", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RootLength(c.style, c.path), c.root)
        << c.path << (c.style.drive_letters ? " (Windows)" : " (POSIX)");
  }
}

TEST(HostPathTest, ADriveLetterNamesADriveOnlyWhereTheHostHasDrives) {
  EXPECT_EQ(DriveRoot(kWindows, 'D'), "D:/");
  EXPECT_EQ(DriveRoot(kPosix, 'D'), "");
}

// Every place that makes a file's path in a directory (a page, an export, the
// board's lock, a scratch file) joins them here, so a root, a directory that
// ends in "/" and a Windows drive or share all give one "/" between them.
TEST(HostPathTest, ANameJoinsItsDirectoryWithOneSlash) {
  const struct {
    const char* directory;
    const char* name;
    const char* path;
  } cases[] = {
      {"/", "ZORVI.LCK", "/ZORVI.LCK"},
      {"/srv/www", "index.html", "/srv/www/index.html"},
      {"/srv/www/", "index.html", "/srv/www/index.html"},
      {"C:/", "index.html", "C:/index.html"},
      {"C:/WWW", "index.html", "C:/WWW/index.html"},
      {"C:/WWW/", "index.html", "C:/WWW/index.html"},
      {"//SERVER/SHARE", "index.html", "//SERVER/SHARE/index.html"},
      {"//SERVER/SHARE/", "index.html", "//SERVER/SHARE/index.html"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JoinHostPath(c.directory, c.name), c.path) << c.directory << " + " << c.name;
  }
}

// A root holds itself, so the folder of a file at a drive's root is that
// root as the host writes it ("C:/"), never the drive alone ("C:"), which
// on Windows is the drive's current folder.
TEST(HostPathTest, AParentAndALastNameSplitThePathAtItsLastSlash) {
  const struct {
    PathStyle style;
    const char* path;
    const char* parent;
    const char* name;
  } cases[] = {
      {kPosix, "/srv/bbs/AREAS.DAT", "/srv/bbs", "AREAS.DAT"},
      {kPosix, "/AREAS.DAT", "/", "AREAS.DAT"},
      {kPosix, "/", "/", ""},
      {kPosix, "/srv/bbs/", "/srv/bbs", ""},
      {kPosix, "AREAS.DAT", ".", "AREAS.DAT"},
      {kWindows, "C:/BBS/AREAS.DAT", "C:/BBS", "AREAS.DAT"},
      {kWindows, "C:/AREAS.DAT", "C:/", "AREAS.DAT"},
      {kWindows, "C:/", "C:/", ""},
      {kWindows, "//SERVER/SHARE/AREAS.DAT", "//SERVER/SHARE/", "AREAS.DAT"},
      {kWindows, "//SERVER/SHARE/BBS/AREAS.DAT", "//SERVER/SHARE/BBS", "AREAS.DAT"},
  };
  for (const auto& c : cases) {
    const std::string where =
        std::string(c.path) + (c.style.drive_letters ? " (Windows)" : " (POSIX)");
    EXPECT_EQ(HostParent(c.style, c.path), c.parent) << where;
    EXPECT_EQ(HostName(c.path), c.name) << where;
  }
}

}  // namespace
}  // namespace zorvi
