// Standard streams through the Win32 console and file calls.
#include "host/win32_streams.h"

#include <windows.h>

#include <memory>

#include "host/host.h"
#include "host/win32_file_system.h"
#include "host/win32_signals.h"
#include "host/win32_text.h"

namespace zorvi {
namespace {

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

void WriteConsoleIgnoringErrors(HANDLE console, std::wstring_view rest) {
  while (!rest.empty()) {
    DWORD written = 0;
    const DWORD chunk = rest.size() > 8192 ? 8192 : static_cast<DWORD>(rest.size());
    if (!WriteConsoleW(console, rest.data(), chunk, &written, nullptr) || written == 0) return;
    rest.remove_prefix(written);
  }
}

// Text for a console becomes UTF-16 through to_wide; a file or a pipe takes
// the bytes as they are.
template <typename ToWide>
void WriteIgnoringErrors(DWORD which, std::string_view bytes, ToWide to_wide) {
  HANDLE handle = GetStdHandle(which);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return;
  if (IsConsole(handle)) {
    WriteConsoleIgnoringErrors(handle, to_wide(bytes));
    return;
  }
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = bytes.size() > (1u << 20) ? (1u << 20) : static_cast<DWORD>(bytes.size());
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0) return;
    bytes.remove_prefix(written);
  }
}

void WriteIgnoringErrors(DWORD which, std::string_view bytes) {
  WriteIgnoringErrors(which, bytes, Cp437ToWide);
}

}  // namespace

void OpenClosedStandardDescriptors() {
  for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    HANDLE handle = GetStdHandle(which);
    if (handle != INVALID_HANDLE_VALUE && handle != nullptr) continue;
    HANDLE null_device =
        CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (null_device != INVALID_HANDLE_VALUE) SetStdHandle(which, null_device);
  }
}

std::error_code WriteStandardOutput(std::string_view bytes) {
  HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
    return make_error_code(std::errc::bad_file_descriptor);
  }
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = bytes.size() > (1u << 20) ? (1u << 20) : static_cast<DWORD>(bytes.size());
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr)) {
      return ErrorFromWin32(GetLastError());
    }
    if (written == 0) return make_error_code(std::errc::no_space_on_device);
    bytes.remove_prefix(written);
  }
  return {};
}

std::string WithCrLf(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 32);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) text += '\r';
    text += bytes[i];
  }
  return text;
}

void Win32Streams::Out(std::string_view bytes) {
  WriteIgnoringErrors(STD_OUTPUT_HANDLE, WithCrLf(bytes));
}

void Win32Streams::OutText(std::string_view utf8) {
  // Text may come in pieces that split a character: a console gets the end
  // of one that a piece leaves open with the next piece.
  std::string text = pending_text_ + std::string(utf8);
  pending_text_.clear();
  std::size_t whole = text.size();
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if ((byte & 0xC0) != 0x80) {
      const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
      if (length > back) whole = text.size() - back;
      break;
    }
  }
  if (IsConsole(GetStdHandle(STD_OUTPUT_HANDLE)))
    pending_text_ = text.substr(whole);
  else
    whole = text.size();
  WriteIgnoringErrors(STD_OUTPUT_HANDLE, WithCrLf(std::string_view(text).substr(0, whole)),
                      Utf8ToWide);
}

void Win32Streams::Err(std::string_view line) {
  std::string whole = WithCrLf(line);
  whole += "\r\n";
  WriteIgnoringErrors(STD_ERROR_HANDLE, whole);
}

bool Win32Streams::InputIsTerminal() { return IsConsole(GetStdHandle(STD_INPUT_HANDLE)); }

bool Win32Streams::OutputIsTerminal() { return IsConsole(GetStdHandle(STD_OUTPUT_HANDLE)); }

void Win32Streams::WaitForKey() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == INVALID_HANDLE_VALUE || input == nullptr) return;
  if (!IsConsole(input)) {
    char key = 0;
    DWORD got = 0;
    ReadFile(input, &key, 1, &got, nullptr);
    return;
  }
  FlushConsoleInputBuffer(input);
  // Ctrl+C reaches the control handler, not the input buffer: between short
  // waits for input the wait looks for a control event that came after it
  // began (the prompt of an interrupted run follows one).
  const long events = ConsoleControlEvents();
  while (ConsoleControlEvents() == events) {
    if (WaitForSingleObject(input, 100) != WAIT_OBJECT_0) continue;
    INPUT_RECORD record;
    DWORD got = 0;
    if (!ReadConsoleInputW(input, &record, 1, &got) || got == 0) return;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
  }
}

std::unique_ptr<Streams> NewHostStreams() { return std::make_unique<Win32Streams>(); }

}  // namespace zorvi
