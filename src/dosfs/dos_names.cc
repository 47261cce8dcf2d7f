// DOS name completion and the 8.3 cut.
#include "dosfs/dos_names.h"

#include <utility>

namespace zorvi {
namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

std::string DosText(char drive, const std::vector<DosPart>& parts) {
  std::string text{drive, ':', '\\'};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += '\\';
    text += parts[i].dos;
  }
  return text;
}

std::string CutToDosName(std::string* name) {
  std::string& part = *name;
  // DOS pads a name to eight characters and its extension to three with
  // blanks, so blanks at the end of either name the same file: an area file
  // line "FILES\UPLOADS   " is the list FILES\UPLOADS.
  std::size_t dot = part.find('.');
  if (dot != std::string::npos) {
    std::size_t name_end = dot;
    while (name_end > 0 && part[name_end - 1] == ' ') --name_end;
    part.erase(name_end, dot - name_end);
  }
  while (!part.empty() && part.back() == ' ') part.pop_back();
  if (part.empty()) return "an empty name part";
  dot = part.find('.');
  if (dot == std::string::npos ? part.size() > 8 : dot > 8) part.insert(8, 1, '.');
  dot = part.find('.');
  if (dot != std::string::npos) {
    if (part.find('.', dot + 1) != std::string::npos)
      return "name part '" + part + "' holds two dots";
    if (part.size() > dot + 4) part.resize(dot + 4);
    // "NAME." is NAME with an empty extension.
    if (part.size() == dot + 1 && dot > 0) part.resize(dot);
  }
  for (unsigned char c : part) {
    if (c < 32) return "name part holds a control character";
    if (c == '*' || c == '?') return "name part '" + part + "' holds a wildcard";
    if (std::string_view("\"+,:;<=>[]|").find(static_cast<char>(c)) != std::string_view::npos) {
      return "name part '" + part + "' holds the character '" + static_cast<char>(c) + "'";
    }
  }
  return {};
}

CompletedPath CompleteDosPath(std::string_view dos_path, const DosCurrent& current,
                              const std::function<bool(char)>& has_drive) {
  CompletedPath result;
  auto fail = [&result](ErrorCode code, std::string reason) {
    result.error = code;
    result.reason = std::move(reason);
    return std::move(result);
  };
  std::string path = UpperAscii(dos_path);
  result.dos = path;  // shown in a failure's detail line
  std::string_view rest = path;
  if (rest.size() >= 2 && rest[1] == ':' && IsLetter(rest[0])) {
    result.drive = rest[0];
    rest.remove_prefix(2);
  } else {
    if (current.drive == 0) return fail(ErrorCode::kDeviceUnavailable, current.no_drive);
    result.drive = current.drive;
  }
  const char drive = result.drive;
  std::vector<DosPart>& parts = result.parts;
  // A completed path names the current directory's parts by their host
  // names, which need not be DOS names; read back, such leading parts are
  // those parts again, not their 8.3 cuts.
  const bool from_root = !rest.empty() && IsSeparator(rest.front());
  std::size_t same_as_current = from_root && drive == current.drive ? 0 : current.parts.size();
  if (!from_root) {
    if (drive != current.drive && !has_drive(drive)) {
      return fail(ErrorCode::kDeviceUnavailable, std::string("drive ") + drive +
                                                     ": is not mapped; map it with --drive " +
                                                     drive + ":=DIR");
    }
    // Every drive but the current one stands at its root.
    if (drive == current.drive) parts = current.parts;
  } else {
    rest.remove_prefix(1);
  }
  // What is left is a list of parts; "\\" inside it and a separator at its
  // end make empty parts, which DOS refuses.
  if (!rest.empty()) {
    std::size_t start = 0;
    while (start <= rest.size()) {
      std::size_t end = start;
      while (end < rest.size() && !IsSeparator(rest[end])) ++end;
      std::string part(rest.substr(start, end - start));
      start = end + 1;
      if (same_as_current < current.parts.size() && parts.size() == same_as_current &&
          part == current.parts[same_as_current].dos) {
        parts.push_back(current.parts[same_as_current++]);
        continue;
      }
      same_as_current = current.parts.size();
      if (part == ".") continue;
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();  // never above the root
        continue;
      }
      std::string bad = CutToDosName(&part);
      if (!bad.empty()) return fail(ErrorCode::kBadFileName, bad);
      parts.push_back(DosPart{std::move(part), {}});
    }
  }
  result.dos = DosText(drive, parts);
  if (result.dos.size() > kMaxFullDosPath) {
    return fail(ErrorCode::kBadFileName, "the full path is longer than 129 characters");
  }
  return result;
}

}  // namespace zorvi
