// The index of names against a plain model of it: names added list after
// list, the last list now and then read again (forgotten first), and every
// name's count, kept places and order as the model has them. Each input
// byte is one step: the two high bits choose it (a name of the list, the
// next list, the last list read again), the rest a name of few letters in
// either case and its size.
#include <map>
#include <string>
#include <vector>

#include "fuzz_board.h"
#include "report/file_names.h"

namespace {

struct Model {
  // Upper-case name to every place, in the order added.
  std::map<std::string, std::vector<zorvi::NamePlace>> places;
};

std::string NameOf(std::uint8_t bits) {
  static const char* const kNames[] = {"A.ZIP",      "b.zip",    "B.ZIP", "GAME.EXE",
                                       "game.exe  ", "M\x9ASIK", "X",     "LONGNAME.ZIP"};
  return kNames[bits & 7];
}

std::string Upper(const std::string& name) {
  return std::string(zorvi::FileNameKey::Of(name).view());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zorvi::FileNameIndex index;
  Model model;
  std::uint32_t list = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t step = data[i];
    if ((step >> 6) == 2) {
      ++list;
      continue;
    }
    if ((step >> 6) == 3) {
      index.ForgetLastList(list);
      for (auto it = model.places.begin(); it != model.places.end();) {
        std::erase_if(it->second, [list](const zorvi::NamePlace& p) { return p.list == list; });
        it = it->second.empty() ? model.places.erase(it) : std::next(it);
      }
      continue;
    }
    zorvi::NamePlace place;
    place.list = list;
    place.size = (step >> 3) & 3;
    const std::string name = NameOf(step);
    index.Add(zorvi::FileNameKey::Of(name), place);
    model.places[Upper(name)].push_back(place);
  }

  if (index.size() != model.places.size()) zorvi::FuzzFinding("another number of names");
  const auto sorted = index.Sorted();
  auto expected = model.places.begin();
  for (const zorvi::NameRecord* record : sorted) {
    if (record->key().view() != expected->first) zorvi::FuzzFinding("the names out of order");
    const std::vector<zorvi::NamePlace>& all = expected->second;
    if (record->count() != all.size()) zorvi::FuzzFinding("another count");
    const std::vector<zorvi::NamePlace> kept = index.Places(*record);
    if (kept.size() != std::min(all.size(), zorvi::kPlacesKept)) {
      zorvi::FuzzFinding("another number of places kept");
    }
    for (std::size_t p = 0; p < kept.size(); ++p) {
      if (kept[p].list != all[p].list || kept[p].size != all[p].size) {
        zorvi::FuzzFinding("other places kept");
      }
    }
    bool differ = false;
    for (const zorvi::NamePlace& p : all) differ = differ || p.size != all[0].size;
    // Past the kept places, a list read again is judged from the kept ones.
    if (all.size() <= zorvi::kPlacesKept && record->sizes_differ() != differ) {
      zorvi::FuzzFinding("sizes differ or not");
    }
    if (index.Find(record->key()) != record) zorvi::FuzzFinding("a name not found");
    ++expected;
  }
  return 0;
}
