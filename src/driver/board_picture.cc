// The run's picture of the board's files.
#include "driver/board_picture.h"

namespace zorvi {

void BoardPicture::AddList(const std::string& dos, const std::string& host) {
  list_names_.insert(dos);
  Known known;
  known.list = true;
  known.words = "the list '" + dos + "'";
  known.dos = dos;
  known.host = host;
  Add(std::move(known));
}

void BoardPicture::AddRead(std::string words, const std::string& dos, const std::string& host) {
  Known known;
  known.words = std::move(words);
  known.dos = dos;
  known.host = host;
  Add(std::move(known));
}

void BoardPicture::Add(Known known) {
  const std::size_t index = known_.size();
  if (!known.dos.empty()) by_dos_[known.dos].push_back(index);
  if (!known.host.empty()) by_host_[known.host].push_back(index);
  known_.push_back(std::move(known));
  Refresh(index);
}

void BoardPicture::Refresh(std::size_t index) {
  Known& known = known_[index];
  if (known.has_id) {
    if (auto filed = by_id_.find(Key(known.id)); filed != by_id_.end()) {
      filed->second.erase(index);
      if (filed->second.empty()) by_id_.erase(filed);
    }
  }
  FileInfo info;
  known.has_id = !known.host.empty() && !fs_.Stat(known.host, &info) && !info.is_directory;
  if (!known.has_id) return;
  known.id = info.id;
  by_id_[Key(known.id)].insert(index);
}

void BoardPicture::Replaced(const std::string& host) {
  if (auto named = by_host_.find(host); named != by_host_.end()) {
    for (std::size_t index : named->second) Refresh(index);
  }
}

const BoardPicture::Known* BoardPicture::Find(const std::string& host, const std::string& dos,
                                              bool lists, const std::string& except) {
  const auto wanted = [&](std::size_t index) {
    return (lists || !known_[index].list) && (except.empty() || known_[index].dos != except);
  };
  for (const auto* names : {&by_dos_, &by_host_}) {
    const std::string& name = names == &by_dos_ ? dos : host;
    if (name.empty()) continue;
    if (auto named = names->find(name); named != names->end()) {
      for (std::size_t index : named->second) {
        if (wanted(index)) return &known_[index];
      }
    }
  }
  FileInfo info;
  if (host.empty() || fs_.Stat(host, &info) || info.is_directory) return nullptr;
  const auto filed = by_id_.find(Key(info.id));
  if (filed == by_id_.end()) return nullptr;
  // The same identity is only the same file while the known name still
  // leads to it; Refresh files a stale one under the identity it has now.
  const std::set<std::size_t> candidates = filed->second;
  for (std::size_t index : candidates) {
    if (!wanted(index)) continue;
    Refresh(index);
    if (known_[index].has_id && known_[index].id == info.id) return &known_[index];
  }
  return nullptr;
}

std::string BoardPicture::WhatIs(const std::string& host, const std::string& dos, bool lists,
                                 const std::string& except) {
  const Known* known = Find(host, dos, lists, except);
  return known == nullptr ? "" : known->words;
}

}  // namespace zorvi
