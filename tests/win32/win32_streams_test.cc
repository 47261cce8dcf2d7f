// What a console shows of standard output: the board's code page 437 bytes
// and a check's UTF-8 text each as their own characters.
#include "host/win32_streams.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace zorvi {
namespace {

// Standard output on a console screen buffer of the test's own, read back
// cell by cell.
class ConsoleOutputTest : public testing::Test {
 protected:
  void SetUp() override {
    if (GetConsoleWindow() == nullptr) AllocConsole();
    buffer_ =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (buffer_ == INVALID_HANDLE_VALUE)
      GTEST_SKIP() << "no console (error " << GetLastError() << ")";
    saved_ = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, buffer_);
  }
  void TearDown() override {
    if (buffer_ == INVALID_HANDLE_VALUE) return;
    SetStdHandle(STD_OUTPUT_HANDLE, saved_);
    CloseHandle(buffer_);
  }
  // The first characters of a row.
  std::wstring Row(SHORT row, DWORD length) {
    std::wstring text(length, L'\0');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(buffer_, text.data(), length, COORD{0, row}, &read);
    text.resize(read);
    return text;
  }

  HANDLE buffer_ = INVALID_HANDLE_VALUE;
  HANDLE saved_ = INVALID_HANDLE_VALUE;
};

TEST_F(ConsoleOutputTest, BoardBytesAndUtf8TextAreEachTheirOwnCharacters) {
  Win32Streams streams;
  // "MÜSIK" as the board spells it (Ü is byte 9A), then as a check prints it.
  streams.Out("M\x9aSIK\n");
  streams.OutText("M\xc3\x9cSIK \xe2\x94\x80\n");
  EXPECT_EQ(Row(0, 5), L"M\u00DCSIK");
  EXPECT_EQ(Row(1, 7), L"M\u00DCSIK \u2500");
  // A piece of text may end inside a character.
  streams.OutText("M\xc3");
  streams.OutText("\x9cSIK \xe2\x94");
  streams.OutText("\x80\n");
  EXPECT_EQ(Row(2, 7), L"M\u00DCSIK \u2500");
}

}  // namespace
}  // namespace zorvi
