// Where an area's lists and the files in its directory part ways.
#include "report/drift.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/board_bytes.h"

namespace zorvi {
namespace {

const std::vector<AuditedList> kLists = {
    {1, "C:\\FILES\\DOS", false},
    {1, "C:\\FILES\\UPLOADS", true},
};

class DriftTest : public ::testing::Test {
 protected:
  // An entry of a list of the area, as counting hands it on.
  void Listed(std::uint32_t list, const std::string& name, std::int64_t size,
              const std::string& date = "03-07-91") {
    const std::string line = Entry(name, size, date);
    NamePlace place{list, ClassifyEntry(line), DateField(line), size};
    names_.Add(FileNameKey::Of(name), place);
  }

  // "kind name file list listed_size file_size" for each entry, to compare
  // whole.
  std::vector<std::string> Compare(std::vector<FileOnDisk> files) {
    std::vector<std::string> rows;
    for (const DriftEntry& entry : CompareWithDisk(names_, kLists, std::move(files))) {
      rows.push_back(std::string(DriftKindName(entry.kind)) + " " + entry.name + " " +
                     (entry.file.empty() ? "-" : entry.file) + " " +
                     (entry.list.empty() ? "-" : entry.list) + " " +
                     (entry.listed_size ? std::to_string(*entry.listed_size) : "-") + " " +
                     (entry.file_size ? std::to_string(*entry.file_size) : "-"));
    }
    return rows;
  }

  FileNameIndex names_;
};

TEST_F(DriftTest, MissingFilesOtherSizesAndFilesNoListNames) {
  Listed(0, "GONE.ZIP", 100);
  Listed(0, "same.zip", 200);  // a list in lower case, the host in upper
  Listed(1, "GROWN.ARJ", 300);
  Listed(0, "TAPE.ZIP", 400, "OFF-LINE");  // expected to have no file
  Listed(0, "OLD.ZIP", 500, "DELETED");
  Listed(0, "KEPT.ZIP", 600, "DELETED");  // its file is still there: no drift
  EXPECT_EQ(Compare({{"SAME.ZIP", 200},
                     {"grown.arj", 301},
                     {"kept.zip", 1},
                     {"EXTRA.TXT", 7},
                     {"a-long-host-name.zip", 9}}),
            (std::vector<std::string>{
                "missing GONE.ZIP - C:\\FILES\\DOS 100 -",
                "size-differs GROWN.ARJ grown.arj C:\\FILES\\UPLOADS 300 301",
                "not-listed EXTRA.TXT EXTRA.TXT - - 7",
                "not-listed a-long-host-name.zip a-long-host-name.zip - - 9",
            }));
}

// Every spelling of a listed name is that name's file; the size is compared
// with the one DOS would have made (upper case), else the first.
TEST_F(DriftTest, AHostNameInAnyLetterCaseIsTheListedFile) {
  Listed(0, "A.ZIP", 10);
  Listed(0, "B.ZIP", 20);
  Listed(1, "b.zip", 21);  // another size in the uploads list: one entry of drift
  EXPECT_EQ(Compare({{"a.zip", 99}, {"A.ZIP", 10}, {"a.Zip", 98}, {"b.Zip", 20}, {"b.zip", 5}}),
            (std::vector<std::string>{
                "size-differs B.ZIP b.Zip C:\\FILES\\UPLOADS 21 20",
            }));
  EXPECT_EQ(Compare({}), (std::vector<std::string>{
                             "missing A.ZIP - C:\\FILES\\DOS 10 -",
                             "missing B.ZIP - C:\\FILES\\DOS 20 -",
                             "missing B.ZIP - C:\\FILES\\UPLOADS 21 -",
                         }));
}

}  // namespace
}  // namespace zorvi
