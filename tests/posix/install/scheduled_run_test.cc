// The nightly runs a server is set up with: the systemd units with the
// example board's settings, the /etc/cron.d example and the Task Scheduler
// task. Each is run, or checked by the tool that reads it, as it is shipped,
// with only the paths of the example moved onto a copy of the sample board.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "testing/board_dir.h"
#include "testing/sample_board.h"
#include "testing/shell.h"
#include "testing/temp_dir.h"

namespace zorvi {
namespace {

const std::string kUnits = ZORVI_SOURCE_DIR "/packaging/systemd/";
const std::string kBoardConf = ZORVI_SOURCE_DIR "/examples/etc/zorvi/board.conf";
const std::string kInstance = "board";

// The words of a systemd setting: split at blanks, a double-quoted word
// taken whole without its quotes.
std::vector<std::string> SystemdWords(const std::string& value) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  bool quoted = false;
  for (char c : value) {
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  EXPECT_FALSE(quoted) << "an unclosed quote in: " << value;
  if (in_word) words.push_back(word);
  return words;
}

// The settings of a unit file and its drop-ins, in the order systemd reads
// them: "Section.Key" -> every value given, with the instance's specifiers
// (%i, %%) replaced.
class Unit {
 public:
  void Read(const std::string& text) {
    std::istringstream lines(text);
    std::string section;
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || line[0] == '#' || line[0] == ';') continue;
      ASSERT_NE(line.back(), '\\') << "a continued line is not read here: " << line;
      if (line[0] == '[') {
        section = line.substr(1, line.find(']') - 1);
        continue;
      }
      const std::size_t equals = line.find('=');
      ASSERT_NE(equals, std::string::npos) << line;
      settings_[section + "." + line.substr(0, equals)].push_back(
          Specifiers(line.substr(equals + 1)));
    }
  }
  const std::vector<std::string>& Values(const std::string& key) const {
    static const std::vector<std::string> kNone;
    const auto found = settings_.find(key);
    return found == settings_.end() ? kNone : found->second;
  }
  std::string Last(const std::string& key) const {
    return Values(key).empty() ? "" : Values(key).back();
  }
  // Environment= assignments in order: a later one of a name wins.
  std::map<std::string, std::string> Environment() const {
    std::map<std::string, std::string> environment;
    for (const std::string& value : Values("Service.Environment")) {
      for (const std::string& assignment : SystemdWords(value)) {
        const std::size_t equals = assignment.find('=');
        environment[assignment.substr(0, equals)] = assignment.substr(equals + 1);
      }
    }
    return environment;
  }
  // ExecStart= as systemd expands it: a word that is $NAME alone becomes the
  // variable's words, ${NAME} becomes its whole value.
  std::vector<std::string> Command() const {
    const std::map<std::string, std::string> environment = Environment();
    std::vector<std::string> command;
    for (std::string word : SystemdWords(Last("Service.ExecStart"))) {
      if (word.size() > 1 && word[0] == '$' && word[1] != '{') {
        const auto value = environment.find(word.substr(1));
        if (value == environment.end()) continue;
        for (const std::string& part : SystemdWords(value->second)) command.push_back(part);
        continue;
      }
      for (std::size_t at = word.find("${"); at != std::string::npos; at = word.find("${", at)) {
        const std::size_t end = word.find('}', at);
        const auto value = environment.find(word.substr(at + 2, end - at - 2));
        const std::string text = value == environment.end() ? "" : value->second;
        word.replace(at, end - at + 1, text);
        at += text.size();
      }
      command.push_back(word);
    }
    return command;
  }

 private:
  static std::string Specifiers(const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (value[i] != '%') {
        out += value[i];
        continue;
      }
      const char specifier = i + 1 < value.size() ? value[++i] : '\0';
      if (specifier == 'i') {
        out += kInstance;
      } else if (specifier == '%') {
        out += '%';
      } else {
        ADD_FAILURE() << "a specifier these tests do not know: " << value;
      }
    }
    return out;
  }

  std::map<std::string, std::vector<std::string>> settings_;
};

// Whether path is dir or lies below it.
bool Below(const std::string& path, const std::string& dir) {
  return path == dir || path.rfind(dir + "/", 0) == 0;
}

std::string Joined(const std::vector<std::string>& words) {
  std::string joined;
  for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + ShellQuote(word);
  return joined;
}

// The example board's run, with its paths on a scratch copy: the board
// (/srv/bbs), the web directory and /var/log/zorvi.
class ExampleBoard {
 public:
  ExampleBoard() {
    std::filesystem::copy(ZORVI_SOURCE_DIR "/examples/board", board(),
                          std::filesystem::copy_options::recursive);
    scratch_.MakeDir("www");
    scratch_.MakeDir("log");
  }
  std::string board() const { return scratch_.Path("bbs"); }
  std::string Moved(std::string text) const {
    text = ReplaceAll(text, "/srv/bbs", board());
    text = ReplaceAll(text, "/var/www/bbs", scratch_.Path("www"));
    return ReplaceAll(text, "/var/log/zorvi", scratch_.Path("log"));
  }
  std::string Path(const std::string& relative) const { return scratch_.Path(relative); }

 private:
  TempDir scratch_;
};

// The template with the example board's file as its drop-in, as the example
// tells the sysop to link it; paths moved by board when given.
Unit ServiceOfTheExample(const ExampleBoard* board) {
  Unit unit;
  const std::string service = ReadFileBytes(kUnits + "zorvi@.service");
  const std::string conf = ReadFileBytes(kBoardConf);
  EXPECT_FALSE(service.empty() || conf.empty());
  unit.Read(board ? board->Moved(service) : service);
  unit.Read(board ? board->Moved(conf) : conf);
  return unit;
}

// Runs command (the program replaced by the build's) in directory, with
// standard input from /dev/null as systemd starts it; prefix goes in front.
ShellResult RunServiceCommand(std::vector<std::string> command, const std::string& directory,
                              const std::string& prefix = "") {
  EXPECT_EQ(command.at(0), "/usr/bin/zorvi");
  command[0] = ZORVI_BINARY;
  return RunShell("cd " + ShellQuote(directory) + " && " + prefix + " " + Joined(command) +
                  " </dev/null");
}

// Both units and the board's drop-in, as systemd reads them: no warning.
TEST(SystemdUnitTest, VerifyPassesTheUnitsWithTheExampleBoard) {
  if (!CommandInstalled("systemd-analyze")) {
    GTEST_SKIP() << "systemd-analyze is not installed (tools/install-deps package installs "
                    "systemd), so the units are not verified";
  }
  TempDir units;
  // The program is looked for at ExecStart's path: the build's stands in.
  units.Write("zorvi@.service", ReplaceAll(ReadFileBytes(kUnits + "zorvi@.service"),
                                           "ExecStart=/usr/bin/zorvi", "ExecStart=" ZORVI_BINARY));
  units.Write("zorvi@.timer", ReadFileBytes(kUnits + "zorvi@.timer"));
  units.MakeDir("zorvi@board.service.d");
  units.Link(kBoardConf, "zorvi@board.service.d/board.conf");
  const std::string command = "systemd-analyze verify --man=no " +
                              ShellQuote(units.Path("zorvi@board.service")) + " " +
                              ShellQuote(units.Path("zorvi@board.timer"));
  const ShellResult verify = RunShell(command);
  EXPECT_EQ(verify.status, 0) << command << "\n" << verify.output;
  EXPECT_EQ(verify.output, "") << command;
}

// ExecStart with the example's settings regenerates the board (exit status
// 0); while another run holds the board it exits with 75, which the unit
// counts as a success, so a busy night does not fail the unit.
TEST(SystemdUnitTest, ExecStartRunsTheExampleBoardAndABusyBoardIsNoFailure) {
  ExampleBoard example;
  const Unit unit = ServiceOfTheExample(&example);
  const std::string directory = unit.Last("Service.WorkingDirectory");
  ASSERT_EQ(directory, example.board());
  const std::vector<std::string> command = unit.Command();

  const ShellResult run = RunServiceCommand(command, directory);
  EXPECT_EQ(run.status, 0) << Joined(command) << "\n" << run.output;
  EXPECT_TRUE(std::filesystem::exists(example.board() + "/Files/Utils/UTILS.BAK"));
  EXPECT_TRUE(std::filesystem::exists(example.Path("www/index.html")));
  EXPECT_NE(ReadFileBytes(example.Path("log/board.json")).find("\"exit_status\": 0"),
            std::string::npos);

  const std::string bak = ReadFileBytes(example.board() + "/Files/Utils/UTILS.BAK");
  const ShellResult busy = RunServiceCommand(command, directory, "flock Config/ZORVI.LCK");
  EXPECT_EQ(busy.status, 75) << busy.output;
  EXPECT_EQ(ReadFileBytes(example.board() + "/Files/Utils/UTILS.BAK"), bak);

  const std::vector<std::string> success = SystemdWords(unit.Last("Service.SuccessExitStatus"));
  EXPECT_EQ(success, std::vector<std::string>{"75"})
      << "75 only: 3 (a list left untouched) must fail the unit";
  EXPECT_EQ(unit.Last("Service.Type"), "oneshot");
}

// A board whose file was not linked in runs nothing: the unit's own empty
// configuration stops zorvi at once, before it reads or changes anything.
TEST(SystemdUnitTest, AnInstanceWithoutItsBoardFileFails) {
  Unit unit;
  unit.Read(ReadFileBytes(kUnits + "zorvi@.service"));
  TempDir directory;
  const ShellResult run = RunServiceCommand(unit.Command(), directory.path());
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("cannot open configuration file: the path is empty"), std::string::npos)
      << run.output;
  EXPECT_TRUE(FilesBelow(directory.path()).empty());
}

// Under ProtectSystem=strict a run may write only the ReadWritePaths= and the
// unit's LogsDirectory=: the board's directory and drives, the web directory
// and the report of the example all lie there.
TEST(SystemdUnitTest, TheExampleWritesOnlyWhereTheSandboxLetsIt) {
  const Unit unit = ServiceOfTheExample(nullptr);
  EXPECT_EQ(unit.Last("Service.ProtectSystem"), "strict");
  std::vector<std::string> writable;
  for (const std::string& value : unit.Values("Service.ReadWritePaths")) {
    for (std::string path : SystemdWords(value)) {
      writable.push_back(path[0] == '-' ? path.substr(1) : path);
    }
  }
  for (const std::string& logs : SystemdWords(unit.Last("Service.LogsDirectory"))) {
    writable.push_back("/var/log/" + logs);
  }
  std::vector<std::string> written = {unit.Last("Service.WorkingDirectory")};
  const std::vector<std::string> command = unit.Command();
  for (std::size_t i = 1; i + 1 < command.size(); ++i) {
    if (command[i] == "--drive") written.push_back(command[i + 1].substr(3));
    if (command[i] == "--html") written.push_back(command[i + 1]);
    if (command[i] == "--report") {
      written.push_back(std::filesystem::path(command[i + 1]).parent_path().string());
    }
  }
  EXPECT_EQ(written.size(), 4u) << Joined(command);
  for (const std::string& path : written) {
    bool allowed = false;
    for (const std::string& dir : writable) allowed = allowed || Below(path, dir);
    EXPECT_TRUE(allowed) << path << " is read-only to the run; ReadWritePaths=" << Joined(writable);
  }
}

// The job of /etc/cron.d/zorvi: lines within 80 columns, a user field, and a
// command that runs as cron runs it (PATH=/usr/bin:/bin) on a copy of the
// sample board, with the build's program at the package's /usr/bin/zorvi.
TEST(CronExampleTest, TheJobRunsAsTheBoardsUserUnderCronsPath) {
  const std::string crontab = ReadFileBytes(ZORVI_SOURCE_DIR "/examples/etc/cron.d/zorvi");
  ASSERT_FALSE(crontab.empty());
  ASSERT_EQ(crontab.back(), '\n') << "cron ignores a last line without its line end";
  std::vector<std::string> jobs;
  std::istringstream lines(crontab);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 80u) << line;
    if (line.empty() || line[0] == '#' || line.find('=') < line.find(' ')) continue;
    jobs.push_back(line);
  }
  ASSERT_EQ(jobs.size(), 1u) << crontab;
  std::istringstream fields(jobs[0]);
  std::string time[5], user;
  fields >> time[0] >> time[1] >> time[2] >> time[3] >> time[4] >> user;
  EXPECT_EQ(time[2] + time[3] + time[4], "***") << "every night: " << jobs[0];
  EXPECT_NE(user, "root") << "the board's owner runs it";
  EXPECT_EQ(user.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-"), std::string::npos)
      << "the sixth field of a cron.d line is the user: " << jobs[0];
  std::string command;
  std::getline(fields >> std::ws, command);

  ExampleBoard example;
  command = ReplaceAll(example.Moved(command), "/usr/bin/zorvi", ZORVI_BINARY);
  const ShellResult run = RunShellAsCron(command);
  EXPECT_EQ(run.status, 0) << command << "\n" << run.output;
  // Cron mails whatever a run prints: the first night what the new lists do
  // not keep of the sample board's old headers, and nothing after that.
  EXPECT_EQ(run.output, SampleBoardFirstRunWarnings());
  EXPECT_TRUE(std::filesystem::exists(example.board() + "/Files/Utils/UTILS.BAK")) << command;
  const ShellResult next_night = RunShellAsCron(command);
  EXPECT_EQ(next_night.status, 0) << command << "\n" << next_night.output;
  EXPECT_EQ(next_night.output, "") << "cron mails whatever a run prints";
}

// The Task Scheduler task is well-formed XML of the task schema and starts
// the zorvi.exe of the zip where the README has it unpacked, in the board's
// folder.
TEST(TaskSchedulerExampleTest, TheTaskIsWellFormedAndStartsTheInstalledProgram) {
  if (!CommandInstalled("python3")) {
    GTEST_SKIP() << "python3 is not installed (tools/install-deps installs it), so the task's "
                    "XML is not parsed";
  }
  const std::string task = ZORVI_SOURCE_DIR "/examples/windows/zorvi-task.xml";
  const ShellResult parsed = RunShell(
      "python3 -c 'import sys, xml.etree.ElementTree as tree\n"
      "ns = {\"t\": \"http://schemas.microsoft.com/windows/2004/02/mit/task\"}\n"
      "root = tree.parse(sys.argv[1]).getroot()\n"
      "for path in (\"Triggers/t:CalendarTrigger/t:ScheduleByDay/t:DaysInterval\",\n"
      "             \"Principals/t:Principal/t:LogonType\", \"Actions/t:Exec/t:Command\",\n"
      "             \"Actions/t:Exec/t:Arguments\", \"Actions/t:Exec/t:WorkingDirectory\"):\n"
      "    print(path.split(\"/\")[-1].split(\":\")[-1] + \"=\" + root.find(\"t:\" + path, "
      "ns).text)' " +
      ShellQuote(task));
  ASSERT_EQ(parsed.status, 0) << parsed.output;
  EXPECT_NE(parsed.output.find("DaysInterval=1\n"), std::string::npos) << parsed.output;
  // Not an interactive logon: the task runs with no console window.
  EXPECT_NE(parsed.output.find("LogonType=Password\n"), std::string::npos) << parsed.output;
  const std::string installed = "C:\\Program Files\\zorvi\\zorvi.exe";
  EXPECT_NE(parsed.output.find("Arguments=/d /c \"\"" + installed + "\" "), std::string::npos)
      << parsed.output;
  EXPECT_NE(parsed.output.find("WorkingDirectory=D:\\BBS\n"), std::string::npos) << parsed.output;
  const std::string readme = ReadFileBytes(ZORVI_SOURCE_DIR "/README.md");
  EXPECT_NE(readme.find(installed), std::string::npos) << "the README does not say where to put it";
  EXPECT_NE(readme.find("/XML zorvi-task.xml"), std::string::npos);
}

}  // namespace
}  // namespace zorvi
