// One open file channel and the words of the errors that channels raise:
// shared by the files that open and close channels and those that read and
// write on them, and by nothing else.
#ifndef ZORVI_DOSFS_CHANNEL_H_
#define ZORVI_DOSFS_CHANNEL_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dosfs/channels.h"
#include "dosfs/output_file.h"
#include "dosfs/text_input.h"
#include "env/error.h"
#include "env/file_system.h"

namespace zorvi {

class Channels::Channel {
 public:
  enum class Mode { kInput, kOutput, kRecords };

  Mode mode = Mode::kInput;
  std::string dos;
  std::string host;
  std::string what;

  std::unique_ptr<TextInput> input;
  std::unique_ptr<OutputFile> output;

  // Records: one record's buffer, which the fields view.
  std::unique_ptr<ReadableFile> records;
  std::string record;
  std::uint64_t record_index = 0;
  bool more_data = true;
  int declared_width = 0;
};

// "area file 'C:\BBS\AREAS' (/srv/bbs/BBS/AREAS)"; the host path is left out
// when it says nothing more.
inline std::string FileDescription(std::string_view what, std::string_view dos, std::string_view host) {
  std::string text(what.empty() ? "file" : what);
  text += " '" + std::string(dos) + "'";
  if (!host.empty() && host != dos) text += " (" + std::string(host) + ")";
  return text;
}

inline std::string FailureDetail(std::string_view verb, const std::string& described, const std::string& reason) {
  return "cannot " + std::string(verb) + " " + described + ": " + reason;
}

inline ErrorSite ChannelSite(Operation operation, int channel) {
  return {operation, static_cast<std::uint16_t>(channel)};
}

}  // namespace zorvi

#endif  // ZORVI_DOSFS_CHANNEL_H_
