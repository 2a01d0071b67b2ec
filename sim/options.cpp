#include "sim/options.h"

#include <charconv>
#include <string_view>

#include "platform/codepage.h"

namespace sim {
namespace {

bool ParseInt(std::string_view text, long low, long high, long& out) {
  if (text.empty())
    return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= low && out <= high;
}

bool ParseLine(std::string_view value, InitialLine& line, std::string& error) {
  const auto equals = value.find('=');
  long index = 0;
  if (equals == std::string_view::npos ||
      !ParseInt(value.substr(0, equals), 0, kHeaderLineCount - 1, index)) {
    error = "--line '" + std::string(value) + "': write N=TEXT with N from 0 to 7";
    return false;
  }
  line.index = static_cast<int>(index);
  if (!codepage::Utf8ToCp1251(value.substr(equals + 1), line.bytes)) {
    error = "--line " + std::to_string(index) +
            ": the text is not UTF-8 or has a character that Windows-1251 cannot carry";
    return false;
  }
  return true;
}

// Takes the option's value from "--name=value" or from the next argument.
bool TakeValue(std::string_view arg, std::string_view name, int argc, char** argv, int& i,
               std::string_view& value, std::string& error) {
  if (arg.size() > name.size()) {
    value = arg.substr(name.size() + 1);
    return true;
  }
  if (i + 1 >= argc) {
    error = std::string(name) + " needs a value";
    return false;
  }
  value = argv[++i];
  return true;
}

bool Matches(std::string_view arg, std::string_view name) {
  return arg == name || (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=');
}

}  // namespace

ParseOutcome ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::string_view value;
    long number = 0;
    if (arg == "--help" || arg == "-h")
      return ParseOutcome::kHelp;
    if (arg == "--pace") {
      options.pace = true;
    } else if (Matches(arg, "--link")) {
      if (!TakeValue(arg, "--link", argc, argv, i, value, error))
        return ParseOutcome::kError;
      if (value.empty()) {
        error = "--link needs a path";
        return ParseOutcome::kError;
      }
      options.link_path = value;
    } else if (Matches(arg, "--record")) {
      if (!TakeValue(arg, "--record", argc, argv, i, value, error))
        return ParseOutcome::kError;
      if (value.empty()) {
        error = "--record needs a file name";
        return ParseOutcome::kError;
      }
      options.record_path = value;
    } else if (Matches(arg, "--line")) {
      if (!TakeValue(arg, "--line", argc, argv, i, value, error))
        return ParseOutcome::kError;
      InitialLine line;
      if (!ParseLine(value, line, error))
        return ParseOutcome::kError;
      options.lines.push_back(std::move(line));
    } else if (Matches(arg, "--line-limit")) {
      if (!TakeValue(arg, "--line-limit", argc, argv, i, value, error))
        return ParseOutcome::kError;
      if (!ParseInt(value, 0, static_cast<long>(kMaxLineLimit), number)) {
        error =
            "--line-limit '" + std::string(value) + "': a number from 0 to " + std::to_string(kMaxLineLimit);
        return ParseOutcome::kError;
      }
      options.line_limit = static_cast<std::size_t>(number);
    } else if (Matches(arg, "--turnaround")) {
      if (!TakeValue(arg, "--turnaround", argc, argv, i, value, error))
        return ParseOutcome::kError;
      if (!ParseInt(value, 0, kMaxTurnaroundMs, number)) {
        error = "--turnaround '" + std::string(value) + "': milliseconds from 0 to " +
                std::to_string(kMaxTurnaroundMs);
        return ParseOutcome::kError;
      }
      options.turnaround_ms = static_cast<int>(number);
    } else if (Matches(arg, "--fault")) {
      if (!TakeValue(arg, "--fault", argc, argv, i, value, error))
        return ParseOutcome::kError;
      Fault fault;
      if (!ParseFault(value, fault, error))
        return ParseOutcome::kError;
      options.faults.push_back(fault);
    } else {
      error = "unknown argument '" + std::string(arg) + "' (see --help)";
      return ParseOutcome::kError;
    }
  }
  // Checked after all options, so that --line-limit may come after --line.
  for (const InitialLine& line : options.lines) {
    if (line.bytes.size() > options.line_limit) {
      error = "--line " + std::to_string(line.index) + ": " + std::to_string(line.bytes.size()) +
              " characters, more than the line limit of " + std::to_string(options.line_limit);
      return ParseOutcome::kError;
    }
  }
  return ParseOutcome::kRun;
}

std::string HelpText() {
  std::string text =
      "Usage: tivlan-printer-sim [OPTION]...\n"
      "A stand-in for the fiscal printer on a pseudo-terminal. Prints the device's path\n"
      "as the first line of standard output, then answers the tool's frames until\n"
      "SIGINT or SIGTERM (exit code 0).\n"
      "\n"
      "  --link PATH       also make the symlink PATH to the device (an old symlink is\n"
      "                    replaced, any other file is not); removed on exit.\n"
      "                    Use with TIVLAN_COM1=PATH tivlan\n"
      "  --record FILE     append one line per accepted host frame (refused frames are\n"
      "                    not recorded), written before the answer:\n"
      "                    seq=<hex>\\tcmd=<decimal>\\thex=<data hex>\\ttext=<data as UTF-8>\n"
      "                    (control bytes in text as \\xNN)\n"
      "  --line N=TEXT     header line N (0..7) at start; TEXT in UTF-8, stored as\n"
      "                    Windows-1251 (may be given for several lines)\n"
      "  --line-limit N    longest header line the printer takes, in bytes (default " +
      std::to_string(kDefaultLineLimit) + ",\n                    at most " + std::to_string(kMaxLineLimit) +
      "); a longer line is answered with the syntax-error\n"
      "                    bit and not stored\n"
      "  --pace            keep the pace of the baud rate the tool set on the port\n"
      "                    (10 bits per byte): a frame counts as received once its\n"
      "                    bytes would have crossed the line, and each reply byte is\n"
      "                    sent in its own time\n"
      "  --turnaround MS   wait MS milliseconds before each answer (default 0, with\n"
      "                    --pace " +
      std::to_string(kPacedTurnaroundMs) +
      ")\n"
      "  --fault KIND[@N]  misbehave on every exchange, or only on the Nth accepted host\n"
      "                    frame (counting from 1); may be given several times\n"
      "  --help            this text\n"
      "\n"
      "Fault kinds:\n";
  for (const FaultInfo& info : kFaultTable) {
    text += "  " + std::string(info.name) + "\n      " + std::string(info.help) + "\n";
  }
  text +=
      "\n"
      "The printer: 74 \"W\" or \"X\" answers its status; 43 \"0\"..\"7\" + text stores a\n"
      "header line; 43 \"I\" + digit answers the line as reply data; 43 \"C\", \"J\", \"L\"\n"
      "are accepted. Status byte 0 bit 0: syntax error (line too long, bad option);\n"
      "bit 1: invalid command (other commands, other selectors of 43).\n"
      "A frame with a wrong length byte or checksum is answered with 0x15.\n"
      "Bad options exit with code 2.\n";
  return text;
}

}  // namespace sim
