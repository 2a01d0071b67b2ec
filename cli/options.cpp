/*
 * Turns the command line into Options, and Options back into the arguments for a run on one port.
 * The parser walks argv once and writes each argument straight into the caller's Options. Rules on
 * what goes with what wait until the walk is over, so the order of options does not matter to
 * them. The first failure stops the work and leaves one message in error. An option that a job
 * needs has to be handled in both directions, or a run on several ports loses it.
 */
#include "cli/options.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "i18n/catalogue.h"
#include "i18n/format.h"
#include "text/utf8.h"

namespace cli {
namespace {

// Each word has to be a string literal: CommandWord hands out its data() as a C string and relies
// on the terminating zero.
struct CommandEntry {
  std::string_view word;
  Command command;
};
constexpr CommandEntry kCommands[] = {
    {"ports", Command::Ports}, {"status", Command::Status}, {"read", Command::Read},
    {"write", Command::Write}, {"apply", Command::Apply},
};

// Options that take a value, in the forms "-p X", "-pX", "--port X", "--port=X".
enum class Valued { Port, Baud, ProbeWait, Output, MaxLength, Backup, Encoding };
struct ValuedEntry {
  std::string_view shortName;  // "" when there is none
  std::string_view longName;
  Valued which;
};
constexpr ValuedEntry kValued[] = {
    {"-p", "--port", Valued::Port},          {"-b", "--baud", Valued::Baud},
    {"", "--probe-wait", Valued::ProbeWait}, {"-o", "--output", Valued::Output},
    {"", "--max-length", Valued::MaxLength}, {"", "--backup", Valued::Backup},
    {"", "--encoding", Valued::Encoding},
};

enum class Flag { Json, Quiet, Trace, NoVerify, Check, Probe, Help, Version };
struct FlagEntry {
  std::string_view shortName;
  std::string_view longName;
  Flag which;
};
// Flags match only as a whole argument, so "-qh" is not read as two flags and "--json=1" is an
// unknown option.
constexpr FlagEntry kFlags[] = {
    {"", "--json", Flag::Json},         {"-q", "--quiet", Flag::Quiet}, {"", "--trace", Flag::Trace},
    {"", "--no-verify", Flag::NoVerify},
    {"", "--check", Flag::Check},       {"", "--probe", Flag::Probe}, {"-h", "--help", Flag::Help},
    {"-V", "--version", Flag::Version},
};

// "tivlan-cli help [COMMAND]" is "tivlan-cli --help".
constexpr std::string_view kHelpWord = "help";

// "help" is not in the table, so "help help" is refused as an unknown command.
bool IsCommandWord(std::string_view arg) {
  return std::any_of(std::begin(kCommands), std::end(kCommands),
                     [arg](const CommandEntry& entry) { return entry.word == arg; });
}

// Arguments may hold bytes that are not UTF-8; they are cleaned here before they enter a message.
std::string Quoted(std::string_view text) {
  return "«" + utf8::Sanitized(text) + "»";
}

// Accepts text only if all of it is a decimal number within low..high: "12ms" fails because
// parsing stops at "m", before the end. Nine characters at most keep the value within 32 bits, so
// callers may cast it to int. out may be changed even when the result is false.
bool ParseNumber(std::string_view text, long low, long high, long& out) {
  if (text.empty() || text.size() > 9) {
    return false;
  }
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= low && out <= high;
}

// What the parser has read, for the rules of what goes with what.
struct Given {
  // Refers to the parser's own data and copies none of it, so it must not outlive the check it is
  // built for.
  const Options& options;
  bool commandSeen;
  const std::vector<std::string>& operands;
  bool autoPort;  // -p auto among the ports

  std::string Word() const {
    return CommandWord(options.command);
  }
  bool TakesFile() const {
    return TakesHeaderFile(options.command);
  }
  bool Is(Command command) const {
    return options.command == command;
  }
};

constexpr std::string_view kExtraArgument = i18n::Mark("{1}: лишний аргумент {2}");
constexpr std::string_view kUnknownCommand = i18n::Mark("неизвестная команда {1}: ports, status, read, write или apply");

// A combination the command line may not hold: broken says whether it does;
// the message is text, or message's when the words depend on the arguments.
struct CombinationRule {
  // A plain function pointer, so the rule's lambda cannot capture; whatever it needs has to be in
  // Given.
  bool (*broken)(const Given&);
  std::string_view text;
  // When set, it is used instead of text, which those rules leave empty.
  std::string (*message)(const Given&) = nullptr;
};

// In the order they are checked: the command, its operands, its ports, then each option's command.
const CombinationRule kCombinationRules[] = {
    {[](const Given& g) { return !g.commandSeen; }, i18n::Mark("не указана команда: ports, status, read, write или apply")},
    {[](const Given& g) { return g.TakesFile() && g.operands.empty(); }, "",
     [](const Given& g) { return i18n::Format(i18n::Tr("{1}: не указан файл заголовка (или «-» для стандартного ввода)"), {g.Word()});
     }},
    {[](const Given& g) { return g.TakesFile() && g.operands.size() > 1; }, "",
     [](const Given& g) { return i18n::Format(i18n::Tr(kExtraArgument), {g.Word(), Quoted(g.operands[1])}); }},
    {[](const Given& g) { return !g.TakesFile() && !g.operands.empty(); }, "",
     [](const Given& g) { return i18n::Format(i18n::Tr(kExtraArgument), {g.Word(), Quoted(g.operands[0])}); }},
    {[](const Given& g) { return g.Is(Command::Ports) && (!g.options.ports.empty() || g.options.baudGiven); },
     i18n::Mark("ports: -p и -b не нужны, команда показывает все порты")},
    {[](const Given& g) { return !g.Is(Command::Ports) && g.options.ports.empty(); }, "",
     [](const Given& g) { return i18n::Format(i18n::Tr("{1}: не указан порт (-p COMn, путь к устройству или auto)"), {g.Word()});
     }},
    {[](const Given& g) { return g.autoPort && g.options.ports.size() > 1; },
     i18n::Mark("-p auto ищет принтер сам и не сочетается с другими -p")},
    {[](const Given& g) { return g.options.probeWaitGiven && g.options.baud != 0 && !g.autoPort; },
     i18n::Mark("--probe-wait действует только с -b auto или -p auto")},
    {[](const Given& g) { return !g.options.verify && !g.Is(Command::Write); }, i18n::Mark("--no-verify действует только с write")},
    {[](const Given& g) { return g.options.maxLengthGiven && !g.TakesFile(); },
     i18n::Mark("--max-length действует только с write и apply")},
    {[](const Given& g) { return g.options.check && !g.Is(Command::Apply); }, i18n::Mark("--check действует только с apply")},
    {[](const Given& g) { return !g.options.backupDir.empty() && !g.Is(Command::Apply); },
     i18n::Mark("--backup действует только с apply")},
    {[](const Given& g) { return !g.options.backupDir.empty() && g.options.check; },
     i18n::Mark("apply --check ничего не пишет, и копия (--backup) не нужна")},
    {[](const Given& g) { return g.options.probe && !g.Is(Command::Ports); }, i18n::Mark("--probe действует только с ports")},
    {[](const Given& g) { return g.Is(Command::Ports) && g.options.probeWaitGiven && !g.options.probe; },
     i18n::Mark("ports: --probe-wait действует только с --probe")},
    {[](const Given& g) { return g.options.encodingGiven && !g.TakesFile(); },
     i18n::Mark("--encoding действует только с write и apply")},
    {[](const Given& g) { return !g.options.outputFile.empty() && !g.Is(Command::Read); },
     i18n::Mark("-o действует только с read")},
    {[](const Given& g) {
       // A trailing slash is what lets several ports share one -o: "-o out/" passes with two
       // ports, "-o out.txt" is refused.
       return !g.options.outputFile.empty() && g.options.ports.size() > 1 && !OutputIsFolder(g.options);
     },
     "",
     [](const Given& g) {
       return i18n::Format(
           i18n::Tr("read -o: в один файл помещаются строки одного регистратора, а портов указано {1}; для папки: -o ПАПКА/"),
           {std::to_string(g.options.ports.size())});
     }},
};

// The state of one parse. Members are filled by position in ParseCommandLine, so their order here
// and there must agree.
struct Parser {
  int argc;
  const char* const* argv;
  Options& options;
  std::string& error;
  bool commandSeen = false;
  bool helpAsked = false;  // "tivlan-cli help [COMMAND]"
  bool helpTopicSeen = false;
  // What follows the command word; the word itself is not kept here. The number allowed is checked
  // later by the combination rules.
  std::vector<std::string> operands;

  // Returns false so that a caller can set the message and give up in one return statement.
  bool Fail(std::string message) {
    error = std::move(message);
    return false;
  }

  // Repeating a flag does no harm. Help and version only set outcome and the walk goes on: with
  // "-h -V" the later one wins, and a bad argument after --help is still a usage error.
  bool TakeFlag(Flag which, ParseOutcome& outcome) {
    switch (which) {
      case Flag::Json:
        options.json = true;
        break;
      case Flag::Quiet:
        options.quiet = true;
        break;
      case Flag::Trace:
        options.trace = true;
        break;
      case Flag::NoVerify:
        options.verify = false;
        break;
      case Flag::Check:
        options.check = true;
        break;
      case Flag::Probe:
        options.probe = true;
        break;
      case Flag::Help:
        outcome = ParseOutcome::Help;
        break;
      case Flag::Version:
        outcome = ParseOutcome::Version;
        break;
    }
    return true;
  }

  bool TakeBaud(std::string_view value) {
    if (options.baudGiven) {
      return Fail(std::string(i18n::Tr("скорость (-b) указана дважды")));
    }
    // Set before the value is looked at; a second -b is refused even if it repeats the same rate.
    options.baudGiven = true;
    if (value == "auto") {
      // Zero stands for "find the rate"; the combination rules and OnePortArguments test for it.
      options.baud = 0;
      return true;
    }
    // Compared as text, so only the plain spelling matches: "9600" does, "09600" and "+9600" do
    // not.
    for (const int32_t baud : kBauds) {
      if (value == std::to_string(baud)) {
        options.baud = baud;
        return true;
      }
    }
    return Fail(i18n::Format(i18n::Tr("неверная скорость {1}: 9600, 19200, 57600, 115200 или auto"), {Quoted(value)}));
  }

  // Stores one option's value after checking it. Ports add up and a second -b is an error; for the
  // other options the last value given wins. name serves only the messages about an empty value.
  bool TakeValued(Valued which, std::string_view name, std::string_view value) {
    long number = 0;
    switch (which) {
      case Valued::Port:
        if (value.empty()) {
          return Fail(i18n::Format(i18n::Tr("пустое имя порта после {1}"), {name}));
        }
        // Only identical text is caught here, "auto" twice included. Different names for one
        // device are left to CheckPorts in main.cpp, which resolves them.
        for (const std::string& port : options.ports) {
          if (port == value) {
            return Fail(i18n::Format(i18n::Tr("порт {1} указан дважды"), {Quoted(value)}));
          }
        }
        // Checked before adding, so the list never grows past kMostPorts.
        if (options.ports.size() >= kMostPorts) {
          return Fail(i18n::Format(i18n::Tr("больше {1} портов за один запуск"), {std::to_string(kMostPorts)}));
        }
        options.ports.emplace_back(value);
        return true;
      case Valued::Baud:
        return TakeBaud(value);
      case Valued::ProbeWait:
        if (!ParseNumber(value, kShortestProbeWaitMs, kLongestProbeWaitMs, number)) {
          return Fail(i18n::Format(i18n::Tr("--probe-wait {1}: миллисекунды от {2} до {3}"),
                                   {Quoted(value), std::to_string(kShortestProbeWaitMs),
                                    std::to_string(kLongestProbeWaitMs)}));
        }
        options.probeWaitMs = static_cast<int>(number);
        options.probeWaitGiven = true;
        return true;
      case Valued::Output:
        if (value.empty()) {
          return Fail(i18n::Format(i18n::Tr("пустое имя файла после {1}"), {name}));
        }
        // An empty outputFile means standard output, so "-o -" also cancels an earlier -o.
        options.outputFile = value == "-" ? std::string_view() : value;  // "-o -": standard output
        return true;
      case Valued::MaxLength:
        if (!ParseNumber(value, 0, kLongestMaxLength, number)) {
          return Fail(i18n::Format(i18n::Tr("--max-length {1}: число от 0 до {2}"),
                                   {Quoted(value), std::to_string(kLongestMaxLength)}));
        }
        options.maxLength = static_cast<int>(number);
        options.maxLengthGiven = true;
        return true;
      case Valued::Backup:
        if (value.empty()) {
          return Fail(i18n::Format(i18n::Tr("пустое имя папки после {1}"), {name}));
        }
        options.backupDir = value;
        return true;
      case Valued::Encoding:
        if (!ParseHeaderEncoding(value, options.encoding)) {
          return Fail("--encoding " + Quoted(value) + ": " + std::string(i18n::Tr(kHeaderEncodingNames)));
        }
        options.encodingGiven = true;
        return true;
    }
    return true;
  }

  // An argument that starts with '-': a flag or an option with its value.
  bool TakeOption(std::string_view arg, int& i, ParseOutcome& outcome) {
    // Flags are tried first, then options with a value; an argument that matches neither table is
    // an error.
    for (const FlagEntry& flag : kFlags) {
      if (arg == flag.longName || (!flag.shortName.empty() && arg == flag.shortName)) {
        return TakeFlag(flag.which, outcome);
      }
    }
    for (const ValuedEntry& entry : kValued) {
      std::string_view value;
      bool matched = false;
      if (arg == entry.longName || (!entry.shortName.empty() && arg == entry.shortName)) {
        if (i + 1 >= argc) {
          return Fail(i18n::Format(i18n::Tr("{1} требует значения"), {arg}));
        }
        // i is the loop counter of Run: advancing it keeps the value from being read again as an
        // argument. The value is taken as it stands even if it begins with a dash, which "-o -"
        // depends on.
        value = argv[++i];
        matched = true;
      } else if (arg.starts_with(entry.longName) && arg.size() > entry.longName.size() &&
                 arg[entry.longName.size()] == '=') {
        // "--baud=9600" gives "9600"; "--port=" gives an empty value, which TakeValued refuses.
        value = arg.substr(entry.longName.size() + 1);
        matched = true;
      } else if (!entry.shortName.empty() && arg.starts_with(entry.shortName) &&
                 arg.size() > entry.shortName.size()) {
        // The short name must not be empty here, since every argument starts with an empty string.
        // "-b9600" gives "9600", but "-b=9600" gives "=9600", which is no valid rate.
        value = arg.substr(entry.shortName.size());
        matched = true;
      }
      if (matched) {
        // Cuts "--port=" down to "--port" for the message. A joined "-pCOM3" may pass through
        // whole, but its value is not empty, so the name is not shown.
        return TakeValued(entry.which, arg.substr(0, entry.longName.size()), value);
      }
    }
    return Fail(i18n::Format(i18n::Tr("неизвестный параметр {1}"), {Quoted(arg)}));
  }

  // The first operand must be a command or "help"; what follows depends on which it was. After
  // "help" one command word may come; after a command everything is collected.
  bool TakeOperand(std::string_view arg) {
    if (helpAsked) {
      // "help COMMAND": the command must be one; its help is the program's.
      if (helpTopicSeen || !IsCommandWord(arg)) {
        return Fail(helpTopicSeen ? i18n::Format(i18n::Tr("help: лишний аргумент {1}"), {Quoted(arg)})
                                  : i18n::Format(i18n::Tr(kUnknownCommand), {Quoted(arg)}));
      }
      helpTopicSeen = true;
      return true;
    }
    // Only the first word can ask for help: in "write help" the second word is the name of the
    // header file.
    if (!commandSeen && arg == kHelpWord) {
      helpAsked = true;
      return true;
    }
    if (!commandSeen) {
      for (const CommandEntry& entry : kCommands) {
        if (arg == entry.word) {
          options.command = entry.command;
          commandSeen = true;
          return true;
        }
      }
      return Fail(i18n::Format(i18n::Tr(kUnknownCommand), {Quoted(arg)}));
    }
    operands.emplace_back(arg);
    return true;
  }

  // What the command allows and needs, once every argument is read: the first rule broken says why.
  bool CheckCombination() {
    const Given given{options, commandSeen, operands,
                      std::find(options.ports.begin(), options.ports.end(), kAutoPort) != options.ports.end()};
    // The order matters: a missing command is reported before anything that depends on the
    // command, and the first broken rule supplies the only message.
    for (const CombinationRule& rule : kCombinationRules) {
      if (rule.broken(given)) {
        return Fail(rule.message != nullptr ? rule.message(given) : std::string(i18n::Tr(rule.text)));
      }
    }
    if (TakesHeaderFile(options.command)) {
      // Safe to index: the rules above have already refused these commands with no operand or more
      // than one.
      options.headerFile = operands[0];
    }
    return true;
  }

  // After a usage error: --json further on still asks for the error as JSON.
  void NoteJsonFrom(int first, bool operandsOnly) {
    // Starts after the argument that failed, since a --json before it is already in options. The
    // search ends at "--", after which "--json" would be an operand.
    for (int i = first; i < argc && !operandsOnly && argv[i] != nullptr; ++i) {
      const std::string_view arg = argv[i];
      operandsOnly = arg == "--";
      options.json = options.json || arg == "--json";
    }
  }

  ParseOutcome Run() {
    ParseOutcome outcome = ParseOutcome::Run;
    bool operandsOnly = false;
    for (int i = 1; i < argc; ++i) {
      // A null entry is treated as an empty operand.
      const std::string_view arg = argv[i] != nullptr ? argv[i] : "";
      bool ok = true;
      // Only the first "--" ends the options; a second one is an operand.
      if (!operandsOnly && arg == "--") {
        operandsOnly = true;
      } else if (!operandsOnly && arg.size() > 1 && arg[0] == '-') {
        // A lone "-" is too short to come here and becomes an operand, which is how standard input
        // is named as the header file.
        ok = TakeOption(arg, i, outcome);
      } else {
        ok = TakeOperand(arg);
      }
      if (!ok) {
        NoteJsonFrom(i + 1, operandsOnly);
        return ParseOutcome::UsageError;
      }
    }
    if (outcome != ParseOutcome::Run) {
      return outcome;  // --help and --version win over everything else
    }
    // Has to come before CheckCombination: "help" leaves commandSeen false, and the first rule
    // would report a missing command.
    if (helpAsked) {
      return ParseOutcome::Help;
    }
    return CheckCombination() ? ParseOutcome::Run : ParseOutcome::UsageError;
  }
};

}  // namespace

// Gives "" for a command that is not in the table.
const char* CommandWord(Command command) {
  for (const CommandEntry& entry : kCommands) {
    if (entry.command == command) {
      return entry.word.data();
    }
  }
  return "";
}

bool TakesHeaderFile(Command command) {
  return command == Command::Write || command == Command::Apply;
}

// Judges by the last character alone, without looking at the disk: "out/" and "out\" are folders,
// "out" is not, even if such a folder exists. Both slashes count on every system.
bool OutputIsFolder(const Options& options) {
  return !options.outputFile.empty() &&
         (options.outputFile.back() == '/' || options.outputFile.back() == '\\');
}

// options may be partly filled when parsing fails; main still reads its json field then to choose
// the form of the error.
ParseOutcome ParseCommandLine(int argc, const char* const* argv, Options& options, std::string& error) {
  Parser parser{argc, argv, options, error, false, false, false, {}};
  return parser.Run();
}

// The result has to pass this same parser and its rules. For write on COM3 at 57600 it is "write
// -p COM3 -b 57600 -- -", plus the options that were set.
std::vector<std::string> OnePortArguments(const Options& options, const std::string& port) {
  std::vector<std::string> args = {CommandWord(options.command), "-p", port, "-b",
                                   options.baud == 0 ? std::string("auto") : std::to_string(options.baud)};
  // Passed on only if the user gave it: added without need, it would break the rule against
  // --probe-wait with a fixed rate.
  if (options.probeWaitGiven) {
    args.insert(args.end(), {"--probe-wait", std::to_string(options.probeWaitMs)});
  }
  if (options.json) {
    args.emplace_back("--json");
  }
  if (options.quiet) {
    args.emplace_back("--quiet");
  }
  if (options.trace) {
    args.emplace_back("--trace");
  }
  if (!options.verify) {
    args.emplace_back("--no-verify");
  }
  if (options.check) {
    args.emplace_back("--check");
  }
  if (!options.backupDir.empty()) {
    args.insert(args.end(), {"--backup", options.backupDir});
  }
  if (options.maxLengthGiven) {
    args.insert(args.end(), {"--max-length", std::to_string(options.maxLength)});
  }
  if (!options.outputFile.empty()) {
    // With several ports this is a folder, as the rules refuse a single file for them.
    args.insert(args.end(), {"-o", options.outputFile});
  }
  // The file reaches each port's process already decoded, as UTF-8 on its standard input: no --encoding.
  if (TakesHeaderFile(options.command)) {
    // "--" ends the options and "-" names standard input, so these two must stay last.
    args.insert(args.end(), {"--", "-"});
  }
  return args;
}

}  // namespace cli
