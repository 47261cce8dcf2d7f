// The findings across the lists on the real binary: the duplicates the sample
// board holds, and a small board's lists against the files of its area,
// in the check's printout and in the report, with nothing written anywhere.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testing/board_bytes.h"
#include "testing/board_dir.h"
#include "testing/sample_board.h"
#include "testing/small_board.h"

namespace zorvi {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every file below the root with its bytes and modification time.
std::vector<std::string> Snapshot(const fs::path& root) {
  std::vector<std::string> files;
  // Without skip_permission_denied the iterator would throw at a directory the test user may not
  // open, such as the mode 0 one a later test makes. That directory still gets its own line, and
  // its contents are left out of the earlier and later snapshot alike.
  for (const fs::directory_entry& entry :
       fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied)) {
    // Directories count too: creating or removing a file changes the modification time of the
    // directory that holds it, so even a temporary file that is gone again can show up as a
    // difference.
    files.push_back(fs::relative(entry.path(), root).string() + " " +
                    std::to_string(entry.last_write_time().time_since_epoch().count()) + " " +
                    (entry.is_regular_file() ? ReadFileBytes(entry.path()) : "(directory)"));
  }
  // The iterator's order is unspecified, so two snapshots can be compared only once they are
  // sorted.
  std::sort(files.begin(), files.end());
  return files;
}

// The part of a check's printout from its line that starts with from up to
// the line that starts with to.
std::string Section(const std::string& text, const std::string& from, const std::string& to) {
  // The newline in front ties the match to the start of a line, so the same word further along a
  // line is not taken for the heading. A heading on the very first line of the text would not be
  // found.
  const std::size_t start = text.find("\n" + from);
  // If start is npos, start + 1 wraps round to 0 and the search is harmless; the test below then
  // returns the whole text, which makes the caller's comparison fail with the full printout in
  // view.
  const std::size_t end = text.find("\n" + to, start + 1);
  if (start == std::string::npos || end == std::string::npos) return "(not found in)\n" + text;
  // Both positions are those of newlines, so the result drops the one before from and keeps the
  // one before to. In "a\nDup x\nFiles" start is 1 and end is 7, and substr(2, 6) gives "Dup x\n".
  return text.substr(start + 1, end - start);
}

// Each field of an object with the JSON type it must have, and no other.
void ExpectShape(const json& object,
                 const std::vector<std::pair<std::string, json::value_t>>& fields,
                 const std::string& what) {
  // A failed ASSERT leaves only this helper; the calling test goes on with its next statement.
  ASSERT_TRUE(object.is_object()) << what << ": " << object;
  // The equal count, together with the lookup of each name below, rules out a field that the
  // caller did not list.
  EXPECT_EQ(object.size(), fields.size()) << what << ": " << object;
  for (const auto& [name, type] : fields) {
    // The object is const, and operator[] on a const json must not be given a missing key, so
    // presence is settled first.
    ASSERT_TRUE(object.contains(name)) << what << " has no " << name << ": " << object;
    const json::value_t got = object[name].type();
    // The parser stores a non-negative integer as number_unsigned and a negative one as
    // number_integer. A parsed size of 860955 is thus unsigned, and callers may ask for
    // number_integer whatever the sign.
    const bool integer =
        type == json::value_t::number_integer &&
        (got == json::value_t::number_unsigned || got == json::value_t::number_integer);
    // Null passes for any type, because some fields are null when there is nothing to tell. A test
    // that needs a value has to compare it itself.
    EXPECT_TRUE(got == type || integer || object[name].is_null())
        << what << "." << name << ": " << object;
  }
}

using Type = json::value_t;

TEST(FindingsEndToEndTest, SampleBoardHoldsTheseDuplicatesInTheirOrder) {
  BoardDir board;
  CopySampleBoard(board, "board");
  // With "-" as the report's name the JSON arrives on standard output, and parsing all of it also
  // proves that no printout is mixed in.
  const ProcessResult checked = board.Run({"--check", "--report", "-", "ZORVI.CFG"}, "board");
  ASSERT_EQ(checked.status, 0) << checked.err;
  const json check = json::parse(checked.out);
  const auto place = [](const char* list, bool uploads, int size, const char* date) {
    return json{{"area", 1},
                {"list", std::string("C:\\FILES\\UTILS\\") + list},
                {"uploads_list", uploads},
                {"size", size},
                {"date", date}};
  };
  // Arrays compare element by element, so this fixes the order of the names and of the places
  // within each name. The numbers here are signed and the parsed ones unsigned, but json compares
  // them by value.
  const json expected = {
      {{"name", "BATUTI90.ARJ"},
       {"differs", true},
       {"also_in_uploads_list", false},
       {"count", 2},
       {"places",
        {place("UTILS", false, 860955, "06-28-96"), place("DISKTOOL", false, 371487, "12-07-96")}}},
      {{"name", "PATHED18.LZH"},
       {"differs", true},
       {"also_in_uploads_list", false},
       {"count", 2},
       {"places",
        {place("UTILS", false, 8793152, "07-22-96"), place("DISKTOOL", false, 77809, "12-19-94")}}},
      {{"name", "TXTVIE59.EXE"},
       {"differs", true},
       {"also_in_uploads_list", true},
       {"count", 2},
       {"places",
        {place("UTILS", false, 397166, "09-26-92"), place("UPLOADS", true, 723568, "08-17-94")}}},
  };
  EXPECT_EQ(check["duplicates"], expected);
  // No --files is given here, so no directory is compared and the array is there but empty.
  EXPECT_EQ(check["drift"], json::array());
  for (const json& duplicate : check["duplicates"]) {
    ExpectShape(duplicate,
                {{"name", Type::string},
                 {"differs", Type::boolean},
                 {"also_in_uploads_list", Type::boolean},
                 {"count", Type::number_integer},
                 {"places", Type::array}},
                "a duplicate");
    for (const json& at : duplicate["places"]) {
      ExpectShape(at,
                  {{"area", Type::number_integer},
                   {"list", Type::string},
                   {"uploads_list", Type::boolean},
                   {"size", Type::number_integer},
                   {"date", Type::string}},
                  "a place");
    }
  }

  // The same check without --report prints the text form. It splits the three names that the JSON
  // keeps in one array: two under the first heading, and TXTVIE59.EXE, one of whose places is the
  // uploads list, under the second.
  const ProcessResult text = board.Run({"--check", "ZORVI.CFG"}, "board");
  EXPECT_EQ(Section(text.out, "Duplicates", "Files on disk"),
            "Duplicates: 2 names online in more than one place\n"
            "  BATUTI90.ARJ  differs\n"
            "    area 1  C:\\FILES\\UTILS\\UTILS                          860955 bytes  06-28-96\n"
            "    area 1  C:\\FILES\\UTILS\\DISKTOOL                       371487 bytes  12-07-96\n"
            "  PATHED18.LZH  differs\n"
            "    area 1  C:\\FILES\\UTILS\\UTILS                         8793152 bytes  07-22-96\n"
            "    area 1  C:\\FILES\\UTILS\\DISKTOOL                        77809 bytes  12-19-94\n"
            "\n"
            "Also in the uploads list: 1 name also online in one list of the same area\n"
            "  TXTVIE59.EXE  differs\n"
            "    area 1  C:\\FILES\\UTILS\\UTILS                          397166 bytes  09-26-92\n"
            "    area 1  C:\\FILES\\UTILS\\UPLOADS                        723568 bytes  08-17-94\n"
            "\n");
  EXPECT_NE(text.out.find("\nduplicates   2 names in more than one place, 1 also in the uploads "
                          "list\nlists "),
            std::string::npos)
      << text.out;

  // The run finds them in the backups, and a check of the new lists again.
  ASSERT_EQ(board.Run({"--report", "../run.json", "ZORVI.CFG"}, "board").status, 0);
  // The report's path was given relative to the run's directory "board", so "../run.json" lands in
  // the root that Read starts from.
  EXPECT_EQ(json::parse(board.Read("run.json"))["duplicates"], expected);
  EXPECT_EQ(
      json::parse(board.Run({"--check", "--report", "-", "ZORVI.CFG"}, "board").out)["duplicates"],
      expected);
}

// Area 1's lists name a file that is there in lower case, one that is
// gone, one of another size and one off-line; its directory holds a file
// that no list names, a description file, and the board's own lists.
class FilesOnDiskTest : public ::testing::Test {
 protected:
  FilesOnDiskTest() {
    // Sizes are set against the bytes written below: HERE.ZIP is listed with 3 and "abc" has 3, so
    // it agrees, while BIGGER.ZIP is listed with 5 and "abcdef" has 6. TAPE.ZIP and OLD.ZIP have
    // no file either, yet only GONE.ZIP is expected as missing, since the other two are marked
    // OFF-LINE and DELETED.
    SmallBoard()
        .HostFolder("FILES", "files")
        .Area("Utils", "FILES\\UPLOADS", "FILES\\DIR.IDX")
        .List("FILES\\DOS", "DOS Tools",
              Entry("HERE.ZIP", 3) + Entry("GONE.ZIP", 4) + Entry("BIGGER.ZIP", 5) +
                  Entry("TAPE.ZIP", 6, "OFF-LINE") + Entry("OLD.ZIP", 7, "DELETED"))
        .Uploads(Entry("NEW.ZIP", 2))
        .File("files/here.zip", "abc")
        .File("files/Bigger.Zip", "abcdef")
        .File("files/NEW.ZIP", "ab")
        .File("files/stray.arj", "abcd")
        .File("files/FILE_ID.DIZ", "About the board")
        .WriteTo(board_);
  }

  BoardDir board_;
};

TEST_F(FilesOnDiskTest, CheckAndReportNameWhereListsAndFilesPartWays) {
  const std::vector<std::string> before = Snapshot(board_.root());
  // The null fields follow from the kind: a missing file has no name or size on disk, and an
  // unlisted one has no list, listed size or date. For BIGGER.ZIP both spellings are kept, the
  // list's in name and the disk's in file.
  const json expected = {
      {{"kind", "missing"},
       {"name", "GONE.ZIP"},
       {"file", nullptr},
       {"list", "C:\\FILES\\DOS"},
       {"listed_size", 4},
       {"file_size", nullptr},
       {"date", "03-01-94"}},
      {{"kind", "size-differs"},
       {"name", "BIGGER.ZIP"},
       {"file", "Bigger.Zip"},
       {"list", "C:\\FILES\\DOS"},
       {"listed_size", 5},
       {"file_size", 6},
       {"date", "03-01-94"}},
      {{"kind", "not-listed"},
       {"name", "stray.arj"},
       {"file", "stray.arj"},
       {"list", nullptr},
       {"listed_size", nullptr},
       {"file_size", 4},
       {"date", nullptr}},
  };
  // A host path and a DOS path through the drive.
  for (const char* directory : {"1=files", "1=c:\\Files"}) {
    SCOPED_TRACE(directory);
    const ProcessResult checked =
        board_.Run({"--check", "--files", directory, "--report", "-", "ZORVI.CFG"});
    // Differences between lists and files are findings, not failures, so the status stays 0 with
    // three of them.
    ASSERT_EQ(checked.status, 0) << checked.err;
    const json drift = json::parse(checked.out)["drift"];
    // One --files option gives one element; the ASSERT keeps drift[0] below from reading past an
    // empty array.
    ASSERT_EQ(drift.size(), 1u) << drift;
    ExpectShape(drift[0],
                {{"area", Type::number_integer},
                 {"directory", Type::string},
                 {"host_path", Type::string},
                 {"error", Type::string},
                 {"files", Type::number_integer},
                 {"passed_over", Type::number_integer},
                 {"unread_lists", Type::array},
                 {"entries", Type::array}},
                "a directory");
    EXPECT_EQ(drift[0]["area"], 1);
    // substr(2) cuts off "1=", so the report must repeat the directory as it was typed, "files" or
    // "c:\Files", while host_path is the same for both.
    EXPECT_EQ(drift[0]["directory"], std::string(directory).substr(2));
    EXPECT_EQ(drift[0]["host_path"], (board_.root() / "files").string());
    EXPECT_TRUE(drift[0]["error"].is_null());
    // The four are here.zip, Bigger.Zip, NEW.ZIP and stray.arj; FILE_ID.DIZ is not among them.
    EXPECT_EQ(drift[0]["files"], 4);
    EXPECT_EQ(drift[0]["entries"], expected);
    EXPECT_EQ(Snapshot(board_.root()), before) << "a check changed the board";
  }

  const ProcessResult text = board_.Run({"--check", "--files", "1=files", "ZORVI.CFG"});
  // The search is case-sensitive: the lower-case "duplicates" is the line of the closing summary,
  // not the heading "Duplicates".
  EXPECT_EQ(Section(text.out, "Files on disk", "duplicates"),
            "Files on disk\n"
            "  Area 1: files\n"
            "    host         " +
                (board_.root() / "files").string() +
                "\n"
                "    compared     4 files, 8 passed over (the board's own files, side files,\n"
                "                 hidden ones)\n"
                "    missing      GONE.ZIP               4 bytes  C:\\FILES\\DOS\n"
                "    size differs BIGGER.ZIP             5 bytes  C:\\FILES\\DOS\n"
                "                                        6 bytes  on disk as Bigger.Zip\n"
                "    not listed   stray.arj              4 bytes\n"
                "\n");
  EXPECT_NE(text.out.find("\non disk      1 missing, 1 size differs, 1 not listed\nlists "),
            std::string::npos)
      << text.out;
  EXPECT_EQ(Snapshot(board_.root()), before) << "a check changed the board";

  // The run reports the same, and never touches the files.
  const ProcessResult ran = board_.Run({"--files", "1=files", "--report", "run.json", "ZORVI.CFG"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(json::parse(board_.Read("run.json"))["drift"][0]["entries"], expected);
  // A run rewrites lists and adds its report, so a whole snapshot would differ; only the bytes of
  // the area's files are compared.
  EXPECT_EQ(board_.Read("files/Bigger.Zip"), "abcdef");
  EXPECT_EQ(board_.Read("files/stray.arj"), "abcd");
}

TEST_F(FilesOnDiskTest, ADirectoryThatCannotBeReadIsNamedWithStatusThree) {
  board_.Write("files/SECRET/A.ZIP", "a");
  // The mode is taken away after the file is written, since nothing could be created in the
  // directory afterwards without root's rights.
  fs::permissions(board_.root() / "files" / "SECRET", fs::perms::none);
  // Root reads any directory: the check runs as nobody, on a board of
  // nobody's.
  std::string unprivileged;
  if (::geteuid() == 0) {
    unprivileged = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    // The owner changes but mode 0 stays, so the new owner is refused as well. This has to come
    // before the snapshot and the runs, as the unprivileged process must be able to read the rest
    // of the board.
    ASSERT_EQ(std::system(("chown -R 65534:65534 " + ShellQuote(board_.root().string())).c_str()),
              0);
  }
  struct Case {
    std::string given;
    std::string error;
  };
  // One case for each way a directory can fail: the name does not exist, it is a list file, or it
  // may not be opened.
  const Case cases[] = {
      {"nowhere", "no such directory"},
      {"files/DOS", "it is not a directory"},
      {"files/SECRET", "permission denied"},
  };
  const std::vector<std::string> before = Snapshot(board_.root());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    // The last argument is empty unless the test runs as root, in which case setpriv drops the
    // rights for this one command.
    const ProcessResult checked =
        board_.Run({"--check", "--files", "1=" + c.given, "ZORVI.CFG"}, ".", unprivileged);
    EXPECT_EQ(checked.status, 3) << checked.err;
    // A check tells the failure in its printout and leaves standard error empty, unlike the run
    // further down.
    EXPECT_EQ(checked.err, "");
    EXPECT_NE(checked.out.find("  Area 1: " + c.given + "\n"), std::string::npos) << checked.out;
    EXPECT_NE(checked.out.find("    not compared " + c.error + "\n"), std::string::npos)
        << checked.out;
    EXPECT_NE(checked.out.find("exit status  3\n"), std::string::npos) << checked.out;
    EXPECT_EQ(Snapshot(board_.root()), before) << "a check changed the board";
  }
  // A run names it on standard error.
  const ProcessResult ran =
      board_.Run({"--files", "1=nowhere", "--report", "run.json", "ZORVI.CFG"});
  // A missing directory fails for root too, so this run needs no change of user.
  EXPECT_EQ(ran.status, 3);
  EXPECT_NE(ran.err.find("zorvi: cannot compare area 1 with the directory 'nowhere': no such "
                         "directory\n"),
            std::string::npos)
      << ran.err;
  // Without access for its owner the directory could not be emptied by an ordinary user, and the
  // board's tree could not be deleted.
  fs::permissions(board_.root() / "files" / "SECRET", fs::perms::owner_all);
}

}  // namespace
}  // namespace zorvi
