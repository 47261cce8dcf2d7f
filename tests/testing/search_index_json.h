// The search index that a run writes beside its pages, read back as the
// index page's script reads it: the one string of search.js, from base64,
// inflated and parsed as JSON.
#ifndef ZORVI_TESTING_SEARCH_INDEX_JSON_H_
#define ZORVI_TESTING_SEARCH_INDEX_JSON_H_

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace zorvi {

// The bytes of base64 text; throws std::runtime_error on a byte that is not
// base64.
std::string FromBase64(std::string_view base64);
// zlib-compressed bytes inflated; throws std::runtime_error when they are
// not a whole zlib stream.
std::string Inflated(std::string_view compressed);
// The JSON text of a search.js; throws std::runtime_error when the file is
// not in the shape that the index page reads.
std::string SearchIndexText(const std::string& file);
inline nlohmann::json SearchIndexJson(const std::string& file) {
  return nlohmann::json::parse(SearchIndexText(file));
}

}  // namespace zorvi

#endif  // ZORVI_TESTING_SEARCH_INDEX_JSON_H_
