// A run that keeps web pages: a page per regenerated list, the index with
// every list and why some were not regenerated, earlier pages kept, and a
// page that cannot be written reported without losing the list.
#include "web/site_pages.h"

#include <gtest/gtest.h>

#include "driver/fatal_stop.h"
#include "testing/faulty_file_system.h"
#include "testing/pages_board.h"

namespace zorvi {
namespace {

class SitePagesTest : public PagesBoardTest {
 protected:
  SitePagesTest() : PagesBoardTest(".X") {
    fs_.AddFile("/board/UTILS/DIR.IDX", IndexRecord("UTILS\\DOS", "DOS <Tools>") +
                                            IndexRecord("UTILS\\GONE", "Gone") +
                                            IndexRecord("UTILS\\KEPT", "Kept"));
    fs_.AddFile("/board/UTILS/DOS", Entry("A.ZIP", 1000) + Entry("B.ZIP", 24, "DELETED"));
    // No entry line: the list is left untouched.
    fs_.AddFile("/board/UTILS/KEPT", "Only free text\r\n");
    fs_.AddFile("/board/UTILS/UPLOADS", Entry("NEW.ZIP", 2000));
  }
};

// A page that an earlier run wrote: it carries the pages' marker.
std::string EarlierPage(std::string_view text) {
  return std::string(kPageMarker) + "\n" + std::string(text);
}

TEST_F(SitePagesTest, APagePerRegeneratedListAndAnIndexOfAll) {
  fs_.AddFile("/web/2-KEPT.html", EarlierPage("the page of an earlier run"));
  fs_.AddFile("/web/2-GONE.html", EarlierPage("the page of a list since removed"));
  // Not a page of the program's: kept, whatever its name.
  fs_.AddFile("/web/2-OLD.html", "a page made by hand");
  EXPECT_EQ(RunZorvi(fs_), kExitListsUntouched) << streams_.ErrText();

  const std::string dos = fs_.Contents("/web/2-DOS.html");
  EXPECT_NE(dos.find("<title>Owl BBS - DOS &lt;Tools&gt;</title>"), std::string::npos) << dos;
  EXPECT_NE(dos.find("A.ZIP"), std::string::npos);
  EXPECT_NE(dos.find("<a href=\"index.html\">"), std::string::npos);
  EXPECT_NE(fs_.Contents("/web/2-UPLOADS.html").find("Utilities Recent Uploads"),
            std::string::npos);
  EXPECT_EQ(fs_.Contents("/web/2-KEPT.html"), EarlierPage("the page of an earlier run"));
  // A page that no list of the run names any more is gone.
  EXPECT_FALSE(fs_.Exists("/web/2-GONE.html"));
  EXPECT_EQ(fs_.Contents("/web/2-OLD.html"), "a page made by hand");

  const std::string index = fs_.Contents("/web/index.html");
  EXPECT_NE(index.find("<h1>Owl BBS</h1>"), std::string::npos) << index;
  EXPECT_NE(index.find("2 Utilities"), std::string::npos);
  EXPECT_EQ(index.find("Games"), std::string::npos);  // not selected
  EXPECT_NE(index.find("<a href=\"2-DOS.html\">DOS &lt;Tools&gt;</a> (UTILS\\DOS)</td><td>1</td>"
                       "<td>1000</td><td>0</td><td>0</td><td>1</td><td>24</td>"),
            std::string::npos)
      << index;
  // A missing list's old page is not linked; an untouched list keeps its own.
  EXPECT_NE(index.find("<td>Gone (UTILS\\GONE)</td><td colspan=\"6\" class=\"n\">"
                       "not regenerated: missing</td>"),
            std::string::npos);
  EXPECT_NE(index.find("<a href=\"2-KEPT.html\">Kept</a> (UTILS\\KEPT)</td><td colspan=\"6\" "
                       "class=\"n\">not regenerated: left untouched</td>"),
            std::string::npos);
  EXPECT_NE(index.find("Utilities Recent Uploads"), std::string::npos);
  // Nothing of the host's paths is published.
  EXPECT_EQ(index.find("/board"), std::string::npos);
  std::vector<std::string> names;
  fs_.ListDirectory("/web", &names);
  // The pages, the index and the search index; no temporary file stays.
  EXPECT_EQ(names.size(), 6u);
}

TEST_F(SitePagesTest, AFileThatIsNoPageIsKeptAndNamedAndTheListIsStillRegenerated) {
  fs_.AddFile("/web/2-DOS.html", "<p>the sysop's own page</p>");
  fs_.AddFile("/web/index.html", "<p>the sysop's own front page</p>");
  EXPECT_EQ(RunZorvi(fs_), kExitListsUntouched);
  const std::string err = streams_.ErrText();
  EXPECT_NE(err.find("cannot write the page /web/2-DOS.html of list 'UTILS\\DOS': a file is there "
                     "that is no page of zorvi's; it is kept"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("cannot write the index /web/index.html: a file is there that is no page of "
                     "zorvi's; it is kept"),
            std::string::npos)
      << err;
  EXPECT_EQ(fs_.Contents("/web/2-DOS.html"), "<p>the sysop's own page</p>");
  EXPECT_EQ(fs_.Contents("/web/index.html"), "<p>the sysop's own front page</p>");
  EXPECT_TRUE(fs_.Exists("/board/UTILS/DOS.BAK"));
  // The pages of earlier versions, before the marker, are still the
  // program's own and are replaced.
  fs_.AddFile("/web/2-UPLOADS.html",
              "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<meta "
              "name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>Owl BBS"
              "</title>\n<style>html,body{background:#000;color:#aaa}body{margin:0}");
  fs_.AddFile("/web/index.html", "");
  EXPECT_EQ(RunZorvi(fs_), kExitListsUntouched);
  EXPECT_NE(fs_.Contents("/web/2-UPLOADS.html").find(std::string(kPageMarker)), std::string::npos);
  EXPECT_NE(fs_.Contents("/web/index.html").find(std::string(kPageMarker)), std::string::npos);
}

TEST_F(SitePagesTest, APageIsReadableByWhomItsListIsAndOwnedAsItsDirectory) {
  fs_.SetMode("/board/UTILS/DOS", 0600);
  fs_.SetMode("/board/UTILS/UPLOADS", 0664);
  FileInfo web = fs_.Info("/web");
  web.owner = 2000;
  web.group = 3000;
  fs_.CopyAttributes("/web", web, Attributes::kPermissions);
  fs_.AddFile("/web/2-DOS.html", EarlierPage("an earlier page, readable by all"));
  EXPECT_EQ(RunZorvi(fs_), kExitListsUntouched) << streams_.ErrText();
  for (const auto& [page, mode] :
       {std::pair{"/web/2-DOS.html", 0600u}, std::pair{"/web/2-UPLOADS.html", 0644u}}) {
    const FileInfo info = fs_.Info(page);
    EXPECT_EQ(info.mode, mode) << page;
    EXPECT_EQ(info.owner, 2000u) << page;
    EXPECT_EQ(info.group, 3000u) << page;
  }
}

TEST_F(SitePagesTest, APageThatCannotBeWrittenIsReportedAndTheListIsStillRegenerated) {
  fs_.AddFile("/web/2-DOS.html", EarlierPage("the page of an earlier run"));
  FaultyFileSystem faulty(fs_);
  faulty.FailPath(FaultyFileSystem::Op::kWrite, "2-DOS.html",
                  std::make_error_code(std::errc::no_space_on_device));
  EXPECT_EQ(RunZorvi(faulty), kExitListsUntouched);
  EXPECT_NE(streams_.ErrText().find("cannot write the page /web/2-DOS.html of list 'UTILS\\DOS': "
                                    "no space left on the disk"),
            std::string::npos)
      << streams_.ErrText();
  EXPECT_EQ(fs_.Contents("/web/2-DOS.html"), EarlierPage("the page of an earlier run"));
  EXPECT_TRUE(fs_.Exists("/board/UTILS/DOS.BAK"));
  EXPECT_TRUE(fs_.Exists("/web/2-UPLOADS.html"));
  EXPECT_TRUE(fs_.Exists("/web/index.html"));
}

TEST(SitePageNameTest, NamesComeFromTheListsOwnDosNameAlone) {
  struct Case {
    int area;
    const char* list_dos;
    const char* home;  // the directory of the area's index
    const char* page;
  } cases[] = {
      {2, "C:\\FILES\\UTILS\\UTILS", "C:\\FILES\\UTILS", "2-UTILS.html"},
      {2, "C:\\Files\\Utils\\Disktool", "C:\\FILES\\UTILS", "2-DISKTOOL.html"},
      {12, "C:\\UPLOADS", "C:", "12-UPLOADS.html"},
      {1, "C:\\LISTS\\NEW.TXT", "C:\\LISTS", "1-NEW.TXT.html"},
      {1, "C:\\FILES\\MY_LIST", "C:\\FILES", "1-MY_LIST.html"},
      // Outside the index's directory: the same name, told apart by the
      // hash of the whole DOS name.
      {2, "C:\\ARCHIVE\\UTILS", "C:\\FILES\\UTILS", "2-UTILS-8B7BBC67.html"},
      {1, "C:\\B\\LIST", "C:\\A", "1-LIST-2E59889E.html"},
      // A character no page name holds: the hash keeps such names apart.
      {1, "C:\\FILES\\A$B!", "C:\\FILES", "1-A_B_-A37E3DED.html"},
      // An index that could not be found has no home directory.
      {1, "C:\\FILES\\X", "", "1-X-703DAC97.html"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SitePages::PageName(c.area, c.list_dos, c.home), c.page) << c.list_dos;
  }
}

}  // namespace
}  // namespace zorvi
