// Running zorvi.exe on a board as a Windows process: no shell, standard input
// from NUL, standard output and error to files, and no console of its own.
#include <windows.h>

#include <filesystem>
#include <stdexcept>

#include "host/win32_text.h"
#include "testing/board_dir.h"

namespace zorvi {
namespace {

// One argument as CommandLineToArgvW reads it back: quoted, with the
// backslashes before a quote doubled.
std::wstring QuoteArgument(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

// Code page 437 bytes as the program reads them back: each byte its glyph,
// and "<U+XXXX>" the character that code page 437 lacks.
std::wstring ArgumentText(const std::string& bytes) {
  std::wstring wide;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes.compare(i, 3, "<U+") == 0 && i + 8 <= bytes.size() && bytes[i + 7] == '>') {
      wide += static_cast<wchar_t>(std::stoi(bytes.substr(i + 3, 4), nullptr, 16));
      i += 7;
      continue;
    }
    wide += Cp437ToWide(bytes.substr(i, 1));
  }
  return wide;
}

HANDLE Inheritable(const std::filesystem::path& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::string HostLineEnd() { return "\r\n"; }

bool HostHasShell() { return false; }

ProcessResult BoardDir::Run(const std::vector<std::string>& arguments, const std::string& directory,
                            const std::string& prefix) const {
  if (!prefix.empty()) throw std::logic_error("no shell prefix on Windows");
  // The binary lies beside the test binary.
  std::wstring self(MAX_PATH, L'\0');
  self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
  const std::filesystem::path binary = std::filesystem::path(self).parent_path() / L"zorvi.exe";
  const std::filesystem::path out = StreamFile(".out");
  const std::filesystem::path err = StreamFile(".err");

  // The arguments are code page 437 bytes, as the program reads them back.
  std::wstring command = QuoteArgument(binary.wstring());
  for (const std::string& argument : arguments)
    command += L" " + QuoteArgument(ArgumentText(argument));
  HANDLE in = Inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE out_file = Inheritable(out, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err_file = Inheritable(err, GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out_file;
  startup.hStdError = err_file;
  PROCESS_INFORMATION process{};
  const std::wstring working = root_.wstring() + L"\\" + ArgumentText(directory);
  // CREATE_NO_WINDOW: no console, as under the Task Scheduler.
  const bool started =
      CreateProcessW(binary.c_str(), command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                     nullptr, working.c_str(), &startup, &process) != 0;
  CloseHandle(in);
  CloseHandle(out_file);
  CloseHandle(err_file);
  int status = -1;
  if (started) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    status = static_cast<int>(code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  return Finish(status);
}

}  // namespace zorvi
