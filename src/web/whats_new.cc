// The ledger brought up to date, and what is made from it.
#include "web/whats_new.h"

#include <algorithm>
#include <utility>

#include "lists/list_entries.h"
#include "web/atom_feed.h"
#include "web/new_page.h"

namespace zorvi {
namespace {

// Where the new entries' texts wait for the end of the run; a temporary
// file of this name's shape ("..zorvi-new-entries.TOKEN.zorvi-new").
constexpr std::string_view kScratchName = ".zorvi-new-entries";

// Any file at the ledger's name passes here; what it holds is judged when
// it is read.
bool AnyBytes(std::string_view) { return true; }

std::string StateWords(const OldLedger& ledger) {
  switch (ledger.state()) {
    case OldLedger::State::kForeign:
      return "a file is there that is no ledger of zorvi's; it is kept";
    case OldLedger::State::kLaterFormat:
      return "it is a ledger of another version of zorvi; it is kept";
    case OldLedger::State::kDamaged:
      return "line " + std::to_string(ledger.bad_line()) +
             " does not read as a line of the ledger; it is kept";
    case OldLedger::State::kNone:
    case OldLedger::State::kRead:
      break;
  }
  return "";
}

// Why the ledger's section of a list cannot be read, in words.
std::string LedgerReason(std::error_code error, const std::string& list_dos) {
  if (error == kLedgerLineUnread) {
    return "a line of the list '" + VisibleText(list_dos) +
           "' does not read as a line of the ledger";
  }
  return HostReason(error);
}

// Writes the pieces of a page or feed to an output file as they are made.
class Piecewise {
 public:
  explicit Piecewise(OutputFile& out) : out_(out) {}
  std::string* text() { return &text_; }
  std::error_code Flush(std::size_t at_least = 0) {
    if (text_.size() < at_least) return {};
    std::error_code error = out_.Write(text_);
    text_.clear();
    return error;
  }

 private:
  OutputFile& out_;
  std::string text_;
};

// Replaces a page or the feed with the document of every new entry, newest
// first, written in pieces as it is made; empty when it is replaced, else
// why not.
template <typename Document, typename Info>
std::string Publish(SitePages& pages, NewEntryStore& store, std::string_view name,
                    std::string_view what, SitePages::OwnFiles own, const Info& info) {
  return pages.ReplaceFile(name, what, own, [&](OutputFile& out) {
    Piecewise pieces(out);
    Document document(info, pieces.text());
    std::error_code error = store.ForEach([&](const NewEntry& entry) {
      document.Add(entry, store.lists()[entry.list]);
      return pieces.Flush(OutputFile::kBufferSize);
    });
    if (error) return error;
    document.Finish();
    return pieces.Flush();
  });
}

}  // namespace

WhatsNew::WhatsNew(SitePages& pages, DosPaths& paths, WhatsNewOptions options,
                   std::size_t held_sightings)
    : pages_(pages),
      paths_(paths),
      options_(std::move(options)),
      held_sightings_(std::max<std::size_t>(1, held_sightings)),
      ledger_path_(pages.HostPath(kLedgerName)),
      ledger_(paths, ledger_path_),
      store_(paths, pages.HostPath(kScratchName)) {}

std::string WhatsNew::Begin(const Instant& now, bool check, Checkpoint* checkpoint) {
  now_ = now;
  check_ = check;
  checkpoint_ = checkpoint;
  window_start_ = now.utc_seconds - std::int64_t{options_.days} * kSecondsPerDay;
  const std::string prefix = "cannot use the ledger " + ledger_path_ + ": ";
  if (std::string kept = pages_.WhyKept(ledger_path_, {AnyBytes, "ledger"}); !kept.empty()) {
    return prefix + kept;
  }
  if (std::error_code error = old_.Open(paths_.fs(), ledger_path_, checkpoint)) {
    return prefix + HostReason(error) + "; it is kept";
  }
  if (std::string kept = StateWords(old_); !kept.empty()) {
    return prefix + kept;
  }
  on_ = true;
  if (check_) return "";
  const Instant started = old_.state() == OldLedger::State::kRead ? old_.started() : now_;
  std::error_code error = ledger_.Open();
  if (!error) error = ledger_.Write(LedgerHeadLines(started));
  if (error) {
    on_ = false;
    return "cannot write the ledger " + ledger_path_ + ": " + HostReason(error) +
           "; the earlier one is kept";
  }
  storing_ = true;
  if (std::error_code scratch = store_.Open()) {
    storing_ = false;
    store_failure_ = HostReason(scratch);
  }
  return "";
}

void WhatsNew::Fail(std::string words) {
  if (failure_.empty()) failure_ = std::move(words);
  storing_ = false;
  ledger_.Discard();
}

void WhatsNew::Write(std::string_view bytes) {
  if (!failure_.empty() || check_) return;
  if (std::error_code error = ledger_.Write(bytes)) {
    Fail("cannot write the ledger " + ledger_path_ + ": " + HostReason(error) +
         "; the earlier one is kept");
  }
}

std::string WhatsNew::ListRegenerated(const SeenList& list, std::optional<std::int64_t>* count) {
  *count = std::nullopt;
  if (!on_) return "";
  const LedgerList key{list.area, list.dos};
  if (const auto done = done_.find(key); done != done_.end()) {
    *count = done->second;
    return "";
  }
  const OldLedger::Section* old = old_.Find(key);
  line_.clear();
  lines_.List(old != nullptr ? old->since : now_, key, &line_);
  // A long list is looked up in parts, each read back in a pass of its own.
  const std::int64_t held = static_cast<std::int64_t>(held_sightings_);
  const int passes =
      old == nullptr
          ? 1
          : static_cast<int>(std::max<std::int64_t>(1, (old->entries + held - 1) / held));
  ListTaking taking{list, old, passes};
  // The first reading follows the earlier sightings in their order as far
  // as they match: a list that did not change, or grew at its end, needs no
  // lookup at all.
  int resume = -1;
  std::string why = ReadList(taking, 0, 0, old != nullptr ? &resume : nullptr);
  for (int pass = 0; why.empty() && resume >= 0 && pass < passes; ++pass) {
    why = ReadList(taking, pass, resume, nullptr);
  }
  if (why.empty()) Write(line_);
  held_.Release();
  done_[key] = taking.count;
  *count = taking.count;
  return why;
}

void WhatsNew::Take(ListTaking& taking, const ListEntry& entry, const Sighting& sighting) {
  lines_.Entry(sighting, entry.name, entry.size, &line_);
  Taken(taking, entry, sighting);
}

void WhatsNew::Taken(ListTaking& taking, const ListEntry& entry, const Sighting& sighting) {
  ++entry_lines_;
  if (line_.size() >= OutputFile::kBufferSize) {
    Write(line_);
    line_.clear();
  }
  if (!storing_ || !sighting.is_new || sighting.seen.utc_seconds < window_start_) return;
  const SeenList& list = taking.list;
  if (taking.store_list < 0) {
    taking.store_list =
        store_.AddList({list.area, list.area_name, list.dos, list.description, list.page});
  }
  if (std::error_code error = store_.Add(taking.store_list, sighting.seen, entry)) {
    storing_ = false;
    store_failure_ = HostReason(error);
  }
}

std::string WhatsNew::ReadList(ListTaking& taking, int pass, int from, int* resume) {
  const OldLedger::Section* old = taking.old;
  std::error_code failed;  // of the ledger
  // In order: an earlier sighting is taken as long as the list and the
  // section go on alike.
  std::optional<OldLedger::Reader> in_order;
  if (resume != nullptr) {
    in_order.emplace(old_, *old);
    held_.Clear();
  } else if (old != nullptr) {
    failed = old_.Load(*old, pass, taking.passes, &held_);
  } else {
    held_.Clear();
  }
  bool skip_rest = static_cast<bool>(failed);
  std::string_view earlier_line;
  HeldSighting earlier;
  const auto each = [&](const ListEntry& entry) {
    if (skip_rest || entry.number < from) return;
    if (in_order) {
      if (in_order->NextLine(&earlier_line, &failed) &&
          in_order->Matches(earlier_line, entry.name, entry.size, &earlier, &failed)) {
        // The same line as before.
        line_ += earlier_line;
        line_ += '\n';
        Taken(taking, entry, {earlier.seen, earlier.is_new});
        return;
      }
      in_order.reset();
      // From here on the entries are looked up: now, or in passes of their
      // own for a long list.
      if (!failed && taking.passes > 1) *resume = entry.number;
      if (!failed && taking.passes == 1) failed = old_.Load(*old, 0, 1, &held_);
      skip_rest = failed || taking.passes > 1;
      if (skip_rest) return;
    }
    const std::uint64_t key = SightingKey(entry.name, entry.size);
    if (PassOf(key, taking.passes) != pass) return;
    Sighting sighting{now_, old != nullptr};
    if (const HeldSighting* found = held_.Find(key, entry.name, entry.size)) {
      sighting = {found->seen, found->is_new};
    } else if (old != nullptr) {
      ++taking.count;
    }
    Take(taking, entry, sighting);
  };
  const std::error_code error = ReadListEntries(paths_.fs(), taking.list.host, each, checkpoint_);
  if (failed) {
    std::string why =
        "cannot read the ledger " + ledger_path_ + ": " + LedgerReason(failed, taking.list.dos);
    Fail(why + "; the earlier one is kept");
    return why;
  }
  if (error) {
    std::string why =
        "cannot read back the list " + taking.list.host + " for the ledger: " + HostReason(error);
    Fail(why + "; the earlier ledger is kept");
    return why;
  }
  return "";
}

void WhatsNew::Finish(std::vector<std::string>* why) {
  if (!on_ || check_) return;
  if (failure_.empty()) {
    // The lists that this run did not regenerate keep their sightings.
    for (const OldLedger::Section& section : old_.sections()) {
      if (done_.contains(section.list)) continue;
      const std::error_code error = old_.Copy(section, [this](std::string_view bytes) {
        Write(bytes);
        return std::error_code();
      });
      if (error) {
        Fail("cannot read the ledger " + ledger_path_ + ": " +
             LedgerReason(error, section.list.dos) + "; the earlier one is kept");
      }
      entry_lines_ += section.entries;
    }
    Write(LedgerEndLine(entry_lines_));
    if (failure_.empty()) {
      if (std::error_code error = ledger_.Commit()) {
        Fail("cannot write the ledger " + ledger_path_ + ": " + HostReason(error) +
             "; the earlier one is kept");
      }
    }
  }
  if (!failure_.empty()) {
    why->push_back(failure_);
    return;
  }
  published_ = true;
  if (!store_failure_.empty()) {
    why->push_back("cannot keep the new files for " + pages_.HostPath(kNewPageName) + " and " +
                   pages_.HostPath(kFeedName) + ": " + store_failure_ +
                   "; the earlier ones are kept");
    published_ = false;
    return;
  }
  if (std::error_code error = store_.Finish()) {
    why->push_back("cannot read back the new files for " + pages_.HostPath(kNewPageName) + ": " +
                   HostReason(error) + "; the earlier pages are kept");
    published_ = false;
    return;
  }
  const NewPageInfo page_info{pages_.site_name(), options_.days, store_.count(), LocalTimeOf(now_)};
  if (std::string words = Publish<NewFilesPage>(pages_, store_, kNewPageName, "the new-files page",
                                                SitePages::kOwnPages, page_info);
      words.empty()) {
    pages_.LinkNewFiles(std::string(kNewPageName), store_.count(), options_.days);
  } else {
    why->push_back(words);
  }
  const Instant started = old_.state() == OldLedger::State::kRead ? old_.started() : now_;
  const FeedInfo feed_info{pages_.site_name(), started, store_.newest().value_or(started),
                           options_.base_url};
  if (std::string words =
          Publish<AtomFeed>(pages_, store_, kFeedName, "the feed", {IsOwnFeed, "feed"}, feed_info);
      !words.empty()) {
    why->push_back(words);
  }
}

}  // namespace zorvi
