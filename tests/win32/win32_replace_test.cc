// The order of a replacement on Windows, on a recording double of its calls
// that keeps files in memory, holds them open as other programs do, and can
// end the process after any call: the name always has the old or the new
// file, or the old one lies set aside, unlocked, for the next run.
#include "host/win32_replace.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace zorvi {
namespace {

// The process ends here, as a kill ends it: its locks go with it.
struct Killed {};

// How another program holds a file open.
enum class Holder { kSharesDeleting, kSharesReading };

class RecordingSteps final : public ReplaceSteps {
 public:
  // File names to identities, identities to bytes.
  std::map<std::string, int> names;
  std::map<int, std::string> bytes;
  // Files that other programs hold open.
  std::map<int, Holder> holders;
  bool posix_rename = false;
  std::set<std::string> twins;
  // The move of this source to a free name fails (a full directory, say).
  std::string failing_move;
  // The process ends after this many calls; 0 never.
  int kill_after = 0;
  std::vector<std::string> calls;
  int locked = 0;  // the file the replacement holds locked, 0 for none

  void Add(const std::string& name, const std::string& content) {
    const int id = static_cast<int>(bytes.size()) + 1;
    names[name] = id;
    bytes[id] = content;
  }
  std::string At(const std::string& name) const {
    const auto found = names.find(name);
    return found == names.end() ? "(none)" : bytes.at(found->second);
  }

  std::error_code RenameOver(const std::string& from, const std::string& to) override {
    Call("RenameOver " + from + " " + to);
    if (!posix_rename) return Done(Error(std::errc::operation_not_supported));
    if (HeldWithoutDeleting(to)) return Done(Error(std::errc::text_file_busy));
    return Done(Rename(from, to));
  }
  std::error_code Move(const std::string& from, const std::string& to, bool replace) override {
    Call("Move " + from + " " + to + (replace ? " replacing" : ""));
    if (from == failing_move && !replace) return Done(Error(std::errc::io_error));
    if (names.count(to) != 0) {
      if (!replace) return Done(Error(std::errc::file_exists));
      // Windows renames nothing over a file that is open.
      if (holders.count(names[to]) != 0 || locked == names[to]) {
        return Done(Error(std::errc::text_file_busy));
      }
    }
    if (HeldWithoutDeleting(from)) return Done(Error(std::errc::text_file_busy));
    return Done(Rename(from, to));
  }
  bool HasNameTwin(const std::string& path) override {
    Call("HasNameTwin " + path);
    Done({});
    return twins.count(path) != 0;
  }
  std::error_code Hold(const std::string& path) override {
    Call("Hold " + path);
    locked = names.at(path);
    return Done({});
  }
  void Release() override {
    Call("Release");
    locked = 0;
    Done({});
  }
  std::error_code Delete(const std::string& path) override {
    Call("Delete " + path);
    names.erase(path);
    return Done({});
  }

 private:
  static std::error_code Error(std::errc code) { return make_error_code(code); }
  bool HeldWithoutDeleting(const std::string& name) const {
    const auto found = names.find(name);
    if (found == names.end()) return false;
    const auto holder = holders.find(found->second);
    return holder != holders.end() && holder->second == Holder::kSharesReading;
  }
  std::error_code Rename(const std::string& from, const std::string& to) {
    if (names.count(from) == 0) return Error(std::errc::no_such_file_or_directory);
    names[to] = names[from];
    names.erase(from);
    return {};
  }
  void Call(std::string call) { calls.push_back(std::move(call)); }
  // Each call that changed something may be the process's last.
  std::error_code Done(std::error_code result) {
    if (kill_after != 0 && static_cast<int>(calls.size()) == kill_after) {
      locked = 0;
      throw Killed{};
    }
    return result;
  }
};

constexpr char kNew[] = "D/.L.1a2b3c4d.zorvi-new";
constexpr char kList[] = "D/L";
constexpr char kAside[] = "D/.L.1a2b3c4d.zorvi-new.old";

class ReplaceTest : public testing::Test {
 protected:
  ReplaceTest() {
    steps_.Add(kList, "old");
    steps_.Add(kNew, "new");
  }
  // The list as another program (or the run itself) holds it.
  void HoldList(Holder holder) { steps_.holders[steps_.names[kList]] = holder; }

  RecordingSteps steps_;
};

TEST_F(ReplaceTest, WithPosixSemanticsOneRenameReplacesAnOpenFile) {
  steps_.posix_rename = true;
  HoldList(Holder::kSharesDeleting);
  EXPECT_FALSE(PutInPlace(steps_, kNew, kList));
  EXPECT_EQ(steps_.calls, std::vector<std::string>{"RenameOver D/.L.1a2b3c4d.zorvi-new D/L"});
  EXPECT_EQ(steps_.At(kList), "new");
  EXPECT_EQ(steps_.names.size(), 1u);
}

TEST_F(ReplaceTest, WithoutItAFileThatNobodyHoldsIsReplacedInOneMove) {
  EXPECT_FALSE(PutInPlace(steps_, kNew, kList));
  EXPECT_EQ(steps_.calls, (std::vector<std::string>{
                              "RenameOver D/.L.1a2b3c4d.zorvi-new D/L",
                              "Move D/.L.1a2b3c4d.zorvi-new D/L replacing",
                          }));
  EXPECT_EQ(steps_.At(kList), "new");
}

TEST_F(ReplaceTest, AnOpenFileStepsAsideLockedAndGoes) {
  HoldList(Holder::kSharesDeleting);
  EXPECT_FALSE(PutInPlace(steps_, kNew, kList));
  EXPECT_EQ(steps_.calls, (std::vector<std::string>{
                              "RenameOver D/.L.1a2b3c4d.zorvi-new D/L",
                              "Move D/.L.1a2b3c4d.zorvi-new D/L replacing",
                              "HasNameTwin D/L",
                              "Hold D/L",
                              "Move D/L D/.L.1a2b3c4d.zorvi-new.old",
                              "Move D/.L.1a2b3c4d.zorvi-new D/L",
                              "Delete D/.L.1a2b3c4d.zorvi-new.old",
                              "Release",
                          }));
  EXPECT_EQ(steps_.At(kList), "new");
  EXPECT_EQ(steps_.names.size(), 1u);
  EXPECT_EQ(steps_.locked, 0);
}

// Ended after any call, the list has its old or its new bytes, or its old
// bytes lie set aside with no lock on them, for the next run to put back.
TEST_F(ReplaceTest, EndedAfterAnyCallTheOldListIsThereOrSetAsideUnlocked) {
  for (int kill_after = 1; kill_after <= 8; ++kill_after) {
    RecordingSteps steps;
    steps.Add(kList, "old");
    steps.Add(kNew, "new");
    steps.holders[steps.names[kList]] = Holder::kSharesDeleting;
    steps.kill_after = kill_after;
    bool killed = false;
    try {
      PutInPlace(steps, kNew, kList);
    } catch (const Killed&) {
      killed = true;
    }
    SCOPED_TRACE(steps.calls.back());
    EXPECT_TRUE(killed);
    EXPECT_EQ(steps.locked, 0);
    const std::string list = steps.At(kList);
    if (list == "(none)") {
      EXPECT_EQ(steps.At(kAside), "old");
    } else {
      EXPECT_TRUE(list == "old" || list == "new") << list;
    }
  }
}

TEST_F(ReplaceTest, AHolderThatLetsNoOneDeleteRefusesBeforeAnythingMoves) {
  HoldList(Holder::kSharesReading);
  EXPECT_EQ(PutInPlace(steps_, kNew, kList), std::errc::text_file_busy);
  EXPECT_EQ(steps_.At(kList), "old");
  EXPECT_EQ(steps_.At(kNew), "new");
  EXPECT_EQ(steps_.locked, 0);
}

// A case-sensitive folder with "café" beside "CAFÉ": once the list stepped
// aside its name would lead to the other file, so nothing moves.
TEST_F(ReplaceTest, ANameTwinRefusesBeforeAnythingMoves) {
  HoldList(Holder::kSharesDeleting);
  steps_.twins.insert(kList);
  EXPECT_EQ(PutInPlace(steps_, kNew, kList), std::errc::file_exists);
  EXPECT_EQ(steps_.At(kList), "old");
  EXPECT_EQ(steps_.At(kNew), "new");
  EXPECT_EQ(steps_.calls.back(), "HasNameTwin D/L");
}

TEST_F(ReplaceTest, WhenTheNewFileCannotTakeTheNameTheOldOneTakesItBack) {
  HoldList(Holder::kSharesDeleting);
  steps_.failing_move = kNew;
  EXPECT_EQ(PutInPlace(steps_, kNew, kList), std::errc::io_error);
  EXPECT_EQ(steps_.At(kList), "old");
  EXPECT_EQ(steps_.At(kAside), "(none)");
  EXPECT_EQ(steps_.locked, 0);
}

}  // namespace
}  // namespace zorvi
