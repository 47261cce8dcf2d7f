// Host errors as error numbers and as words for a detail line.
#include "env/host_error.h"

#include <gtest/gtest.h>

#include <string>
#include <system_error>

namespace zorvi {
namespace {

TEST(ErrorForHostTest, MapsHostErrorsToTheTable) {
  struct Case {
    std::errc host;
    ErrorCode expected;
  } cases[] = {
      {std::errc::no_such_file_or_directory, ErrorCode::kFileNotFound},
      {std::errc::not_a_directory, ErrorCode::kPathNotFound},
      {std::errc::permission_denied, ErrorCode::kPathFileAccessError},
      {std::errc::operation_not_permitted, ErrorCode::kPathFileAccessError},
      {std::errc::is_a_directory, ErrorCode::kPathFileAccessError},
      {std::errc::no_space_on_device, ErrorCode::kDiskFull},
      {std::errc::file_too_large, ErrorCode::kDiskFull},
      {std::errc::read_only_file_system, ErrorCode::kPermissionDenied},
      {std::errc::io_error, ErrorCode::kDeviceIoError},
      {std::errc::too_many_files_open, ErrorCode::kTooManyFiles},
      {std::errc::too_many_files_open_in_system, ErrorCode::kTooManyFiles},
      {std::errc::filename_too_long, ErrorCode::kBadFileName},
      {std::errc::protocol_error, ErrorCode::kDeviceIoError},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorForHost(std::make_error_code(c.host)), c.expected)
        << std::make_error_code(c.host).message();
  }
}

TEST(HostReasonTest, SaysItInShortWords) {
  EXPECT_EQ(HostReason(std::make_error_code(std::errc::no_such_file_or_directory)), "no such file");
  EXPECT_EQ(HostReason(std::make_error_code(std::errc::no_space_on_device)),
            "no space left on the disk");
  // Any other error in the host's own words, in lower case (a broken pipe
  // is worded alike by both hosts' C libraries).
  EXPECT_EQ(HostReason(std::make_error_code(std::errc::broken_pipe)), "broken pipe");
}

}  // namespace
}  // namespace zorvi
