// The file names that the run's lists give, as DOS compares them, each with
// the places (list, status, size, date) that name it.
//
// One record per distinct name: the first place is kept in the record, the
// next ones (up to kPlacesKept in all) beside it only for a name met more
// than once, and the count of places goes on. So memory grows with the
// number of distinct names, not with the number of entries: a name met once
// takes a record of 40 bytes and 11 to 21 bytes of table.
#ifndef ZORVI_REPORT_FILE_NAMES_H_
#define ZORVI_REPORT_FILE_NAMES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "lists/list_format.h"

namespace zorvi {

// The name columns of an entry line, 1 to 13.
inline constexpr std::size_t kNameColumns = 13;
// How many places of one name are kept.
inline constexpr std::size_t kPlacesKept = 10;

// A name as DOS compares it: the letters a to z in upper case and the blanks
// at the end dropped. Other bytes (code page 437 letters among them) are
// compared as they are. The bytes past the name are zero, so that two keys
// compare and hash whole.
class FileNameKey {
 public:
  // The key of at most the first kNameColumns bytes of name.
  static FileNameKey Of(std::string_view name);

  std::string_view view() const { return std::string_view(bytes_.data(), size_); }
  bool empty() const { return size_ == 0; }
  bool operator==(const FileNameKey& other) const {
    // Two words that overlap cover the thirteen bytes.
    return size_ == other.size_ && Word(0) == other.Word(0) &&
           Word(kNameColumns - 8) == other.Word(kNameColumns - 8);
  }
  bool operator<(const FileNameKey& other) const { return view() < other.view(); }
  // The name's two words, mixed so that every byte moves every bit.
  std::uint32_t Hash() const {
    std::uint64_t low;
    std::uint64_t high = 0;
    std::memcpy(&low, bytes_.data(), sizeof low);
    std::memcpy(&high, bytes_.data() + sizeof low, kNameColumns - sizeof low);
    std::uint64_t hash = (low ^ (high * 0x9E3779B97F4A7C15)) + size_;
    hash = (hash ^ (hash >> 31)) * 0xFF51AFD7ED558CCD;
    hash = (hash ^ (hash >> 29)) * 0xC4CEB9FE1A85EC53;
    return static_cast<std::uint32_t>(hash >> 32);
  }

 private:
  std::uint64_t Word(std::size_t at) const {
    std::uint64_t word;
    std::memcpy(&word, bytes_.data() + at, sizeof word);
    return word;
  }

  std::array<char, kNameColumns> bytes_{};
  std::uint8_t size_ = 0;
};

struct FileNameKeyHash {
  std::size_t operator()(const FileNameKey& key) const noexcept { return key.Hash(); }
};

// One entry that names a file.
struct NamePlace {
  std::uint32_t list = 0;  // the run's list, from 0 in the order the run took them
  EntryStatus status = EntryStatus::kOnline;
  std::array<char, 8> date{};  // columns 24 to 31 as written, blanks where the line ends
  std::int64_t size = 0;

  // The date without the blanks at its end.
  std::string_view date_text() const;
};

// The date field of an entry line, for NamePlace::date.
std::array<char, 8> DateField(std::string_view entry_line);

// A name's record: its key, its first place, the count of its places and,
// for a name met again, where its further places are. 40 bytes.
class NameRecord {
 public:
  const FileNameKey& key() const { return key_; }
  std::uint32_t count() const { return count_; }  // places seen, kept or not
  bool sizes_differ() const { return sizes_differ_ != 0; }
  NamePlace first() const;

 private:
  friend class FileNameIndex;

  FileNameKey key_;
  std::uint8_t status_ = 0;
  std::uint8_t sizes_differ_ = 0;
  std::array<char, 8> date_{};
  std::uint32_t list_ = 0;
  // A size column has eight digits at most, so a size is below 2^32.
  std::uint32_t size_ = 0;
  std::uint32_t count_ = 1;
  std::uint32_t more_ = 0;  // 0, or its further places' index plus 1
};

// Open addressing over records kept in chunks that never move, so that a
// name costs no allocation of its own and a record found stays where it is.
class FileNameIndex {
 public:
  void Add(const FileNameKey& key, const NamePlace& place);
  // Forgets what the last list read added, when it is read again from its
  // start; list must be the last list that added places. Whether the sizes
  // of a name differ is then judged again from its kept places.
  void ForgetLastList(std::uint32_t list);

  const NameRecord* Find(const FileNameKey& key) const;
  std::size_t size() const { return size_; }
  // The records in the byte order of their names; only those met at least
  // min_count times.
  std::vector<const NameRecord*> Sorted(std::uint32_t min_count = 1) const;
  // A record's kept places in the order they came: the first, then the
  // others.
  std::vector<NamePlace> Places(const NameRecord& record) const;

 private:
  // The places after the first of a name met more than once, up to
  // kPlacesKept in all, and how many places the last list added (all of
  // them come last, as the run reads one list at a time).
  struct More {
    std::vector<NamePlace> places;
    std::uint32_t last_list = 0;
    std::uint32_t last_list_places = 0;
  };
  static constexpr std::size_t kChunkRecords = 4096;

  NameRecord& At(std::size_t index) {
    return chunks_[index / kChunkRecords][index % kChunkRecords];
  }
  const NameRecord& At(std::size_t index) const {
    return chunks_[index / kChunkRecords][index % kChunkRecords];
  }
  // Where key, of that hash, is filed in the table, or the empty cell where
  // it would be.
  std::size_t Cell(const FileNameKey& key, std::uint32_t hash) const;
  // Files every record again in a table of cells cells.
  void Refile(std::size_t cells);

  // Each chunk is reserved whole when it is begun and filled from the
  // front, so no record moves and no record is touched before it is used.
  std::vector<std::vector<NameRecord>> chunks_;
  std::size_t size_ = 0;
  std::vector<More> more_;
  // A power of two of cells, at most three in four of them used: 0 for an
  // empty cell, else the name's hash in the high half and its record's
  // index plus 1 in the low half. A look-up then reads a record only where
  // the hash is the same (the records lie cold, far from the table), and
  // growing the table reads no record at all.
  std::vector<std::uint64_t> table_;
};

}  // namespace zorvi

#endif  // ZORVI_REPORT_FILE_NAMES_H_
