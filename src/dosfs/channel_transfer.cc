// Reading and writing on open channels: records and their fields, lines and
// items of text input, lines of output, and the errors a transfer raises.
#include <string>
#include <utility>

#include "dosfs/channel.h"
#include "dosfs/channels.h"
#include "env/host_error.h"

namespace zorvi {

RecordField Channels::DeclareField(int channel, int width) {
  ErrorSite site = ChannelSite(Operation::kRecordField, channel);
  Channel& open = Get(channel, Operation::kRecordField);
  std::string described = FileDescription(open.what, open.dos, open.host);
  if (open.mode != Channel::Mode::kRecords) {
    Raise(ErrorCode::kBadFileMode, site,
          FailureDetail("declare a field of", described, "it is not open for records"));
  }
  if (width < 0) {
    Raise(ErrorCode::kIllegalFunctionCall, site,
          FailureDetail("declare a field of", described,
                 "the width " + std::to_string(width) + " is below 0"));
  }
  if (width > static_cast<int>(open.record.size()) - open.declared_width) {
    Raise(ErrorCode::kFieldOverflow, site,
          FailureDetail(
              "declare a field of", described,
              "the fields are wider than the record length " + std::to_string(open.record.size())));
  }
  RecordField field{channel, open.declared_width, width};
  open.declared_width += width;
  return field;
}

std::string_view Channels::Field(const RecordField& field) const {
  const Channel& open = Get(field.channel, Operation::kRecordField);
  if (open.mode != Channel::Mode::kRecords) {
    Raise(ErrorCode::kBadFileMode, ChannelSite(Operation::kRecordField, field.channel),
          FailureDetail("read a field of", FileDescription(open.what, open.dos, open.host),
                 "it is not open for records"));
  }
  if (field.offset < 0 || field.width < 0 ||
      static_cast<std::size_t>(field.offset) + field.width > open.record.size()) {
    Raise(ErrorCode::kFieldOverflow, ChannelSite(Operation::kRecordField, field.channel),
          FailureDetail("read a field of", FileDescription(open.what, open.dos, open.host),
                 "the field lies beyond the record"));
  }
  return std::string_view(open.record).substr(field.offset, field.width);
}

void Channels::ReadRecord(int channel) {
  ErrorSite site = ChannelSite(Operation::kReadRecord, channel);
  Channel& open = Get(channel, Operation::kReadRecord);
  if (open.mode != Channel::Mode::kRecords) {
    Raise(ErrorCode::kBadFileMode, site,
          FailureDetail("read a record of", FileDescription(open.what, open.dos, open.host),
                 "it is not open for records"));
  }
  std::size_t length = open.record.size();
  std::uint64_t start = open.record_index * length;
  std::size_t got = 0;
  while (got < length) {
    std::size_t read = 0;
    if (std::error_code error =
            open.records->ReadAt(start + got, open.record.data() + got, length - got, &read)) {
      FailTransfer(channel, site, ErrorForHost(error), "read", HostReason(error));
    }
    if (read == 0) break;
    got += read;
  }
  // The index moves on also after a short read.
  ++open.record_index;
  open.more_data = got == length;
  std::fill(open.record.begin() + static_cast<std::ptrdiff_t>(got), open.record.end(), '\0');
}

std::string Channels::ReadLine(int channel) {
  std::string line;
  ReadLine(channel, line);
  return line;
}

void Channels::ReadLine(int channel, std::string& line) {
  if (checkpoint_) checkpoint_->Check();
  ErrorSite site = ChannelSite(Operation::kReadLine, channel);
  Channel& open = Get(channel, Operation::kReadLine);
  // Built only when a read fails: the description costs more than a line.
  auto described = [&open] { return FileDescription(open.what, open.dos, open.host); };
  if (open.mode == Channel::Mode::kOutput) {
    Raise(ErrorCode::kInputPastEnd, site, FailureDetail("read", described(), "it is open for writing"));
  }
  if (open.mode == Channel::Mode::kRecords) {
    Raise(ErrorCode::kBadFileMode, site, FailureDetail("read lines of", described(), "it holds records"));
  }
  TextRead result = TextRead::kDone;
  std::error_code error = open.input->ReadLine(line, &result);
  if (error || result != TextRead::kDone) {
    FailLineRead(channel, Operation::kReadLine, error, result);
  }
}

void Channels::FailLineRead(int channel, Operation operation, std::error_code error,
                            TextRead result) {
  ErrorSite site = ChannelSite(operation, channel);
  if (error) FailTransfer(channel, site, ErrorForHost(error), "read", HostReason(error));
  const Channel& open = *channels_[channel];
  const std::string described = FileDescription(open.what, open.dos, open.host);
  if (result == TextRead::kEnd) {
    Raise(ErrorCode::kInputPastEnd, site, FailureDetail("read", described, "no line is left"));
  }
  Raise(ErrorCode::kOutOfStringSpace, site,
        FailureDetail("read", described, "a line is longer than 32767 bytes"));
}

std::string Channels::ReadItem(int channel) {
  if (checkpoint_) checkpoint_->Check();
  ErrorSite site = ChannelSite(Operation::kReadItem, channel);
  Channel& open = Get(channel, Operation::kReadItem);
  // Built only when a read fails: the description costs more than a line.
  auto described = [&open] { return FileDescription(open.what, open.dos, open.host); };
  if (open.mode == Channel::Mode::kOutput) {
    Raise(ErrorCode::kInputPastEnd, site, FailureDetail("read", described(), "it is open for writing"));
  }
  if (open.mode == Channel::Mode::kRecords) {
    Raise(ErrorCode::kBadFileMode, site, FailureDetail("read items of", described(), "it holds records"));
  }
  std::string item;
  TextRead result = TextRead::kDone;
  if (std::error_code error = open.input->ReadItem(item, &result)) {
    FailTransfer(channel, site, ErrorForHost(error), "read", HostReason(error));
  }
  if (result == TextRead::kEnd) {
    Raise(ErrorCode::kInputPastEnd, site, FailureDetail("read", described(), "no item is left"));
  }
  if (result == TextRead::kTooLong) {
    Raise(ErrorCode::kOutOfStringSpace, site,
          FailureDetail("read", described(), "an item is longer than 32767 bytes"));
  }
  return item;
}

TextInput* Channels::LinesIn(int channel) {
  Channel& open = Get(channel, Operation::kAtEnd);
  switch (open.mode) {
    case Channel::Mode::kRecords:
      return nullptr;
    case Channel::Mode::kOutput:
      Raise(ErrorCode::kBadFileMode, ChannelSite(Operation::kAtEnd, channel),
            FailureDetail("test the end of", FileDescription(open.what, open.dos, open.host),
                   "it is open for writing"));
    case Channel::Mode::kInput:
      break;
  }
  return open.input.get();
}

bool Channels::AtEnd(int channel) {
  TextInput* input = LinesIn(channel);
  if (input == nullptr) return !channels_[channel]->more_data;
  bool at_end = false;
  if (std::error_code error = input->AtEnd(&at_end)) {
    FailLineRead(channel, Operation::kAtEnd, error, TextRead::kDone);
  }
  return at_end;
}

Channels::Channel& Channels::GetInput(int channel, Operation operation) const {
  Channel& open = Get(channel, operation);
  if (open.mode != Channel::Mode::kInput) {
    Raise(ErrorCode::kBadFileMode, ChannelSite(operation, channel),
          FailureDetail("read", FileDescription(open.what, open.dos, open.host), "it is not open for input"));
  }
  return open;
}

void Channels::SkipByteOrderMark(int channel) {
  Channel& open = GetInput(channel, Operation::kReadItem);
  if (std::error_code error = open.input->SkipByteOrderMark()) {
    FailTransfer(channel, ChannelSite(Operation::kReadItem, channel), ErrorForHost(error), "read",
                 HostReason(error));
  }
}

bool Channels::DataAfterEndMark(int channel) {
  Channel& open = GetInput(channel, Operation::kAtEnd);
  bool found = false;
  if (std::error_code error = open.input->DataAfterEndMark(&found)) {
    FailTransfer(channel, ChannelSite(Operation::kAtEnd, channel), ErrorForHost(error), "read",
                 HostReason(error));
  }
  return found;
}

void Channels::WriteLine(int channel, std::string_view text) {
  if (checkpoint_) checkpoint_->Check();
  OutputFile& output = LinesOut(channel);
  std::error_code error = output.Write(text);
  if (!error) error = output.Write("\r\n");
  if (error) FailWrite(channel, error);
}

OutputFile& Channels::LinesOut(int channel) {
  Channel& open = Get(channel, Operation::kWriteLine);
  if (open.mode != Channel::Mode::kOutput) {
    Raise(ErrorCode::kBadFileMode, ChannelSite(Operation::kWriteLine, channel),
          FailureDetail("write", FileDescription(open.what, open.dos, open.host), "it is not open for writing"));
  }
  return *open.output;
}

void Channels::FailWrite(int channel, std::error_code error) {
  FailTransfer(channel, ChannelSite(Operation::kWriteLine, channel), ErrorForHost(error), "write",
               HostReason(error));
}

}  // namespace zorvi
