/*
 * Reads the command line into Options and builds the help and version texts. ParseOptions finds
 * the row for an argument in kOptionTable, fetches its value from after the = or from the next
 * argument, and calls the row's handler, which checks and stores it or fills error. Parsing stops
 * at the first failure or at a request for help or the version; line lengths are compared with the
 * limit after the last argument. On failure Options may be partly filled, so the caller goes on
 * with it only after ParseOutcome::Run.
 */
#include "sim/options.h"

#include <array>
#include <charconv>
#include <string_view>

#include "i18n/catalogue.h"
#include "i18n/format.h"
#include "sim/line_speed.h"
#include "text/codepage.h"
#include "tivlan_version.h"

namespace sim {
namespace {

// Both bounds are inclusive. from_chars takes a minus but no plus or space, so "-1" is read and
// then refused by low. A number outside the bounds still lands in out, so callers use it only on
// true.
bool ParseInt(std::string_view text, long low, long high, long& out) {
  if (text.empty()) {
    return false;
  }
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= low && out <= high;
}

// Each option's handler takes the option's value ("" for a flag) and either
// stores it in the options or says why it cannot.
using Apply = bool (*)(std::string_view value, Options& options, std::string& error);

bool ApplyPace(std::string_view /*value*/, Options& options, std::string& /*error*/) {
  options.pace = true;
  return true;
}

bool ApplyLink(std::string_view value, Options& options, std::string& error) {
  // main takes an empty linkPath as no link, so "--link=" would otherwise be ignored without a
  // word.
  if (value.empty()) {
    error = "--link needs a path";
    return false;
  }
  options.linkPath = value;
  return true;
}

bool ApplyRecord(std::string_view value, Options& options, std::string& error) {
  // An empty path would leave recording off in main, hence the refusal.
  if (value.empty()) {
    error = "--record needs a file name";
    return false;
  }
  options.recordPath = value;
  return true;
}

bool ApplyLinesFile(std::string_view value, Options& options, std::string& error) {
  if (value.empty()) {
    error = "--lines-file needs a file name";
    return false;
  }
  options.linesPath = value;
  return true;
}

bool ApplyLine(std::string_view value, Options& options, std::string& error) {
  const auto equals = value.find('=');
  long index = 0;
  // The npos test must stay first: without an =, the whole value would pass for the index and
  // equals + 1 below would wrap to 0.
  if (equals == std::string_view::npos ||
      !ParseInt(value.substr(0, equals), 0, kHeaderLineCount - 1, index)) {
    error = "--line '" + std::string(value) + "': write N=TEXT with N from 0 to 7";
    return false;
  }
  InitialLine line;
  line.index = static_cast<int>(index);
  // Converted here so that the stored size counts printer bytes: a Cyrillic letter takes two bytes
  // in UTF-8 but one in Windows-1251.
  if (!codepage::Utf8ToCp1251(value.substr(equals + 1), line.bytes)) {
    error = "--line " + std::to_string(index) +
            ": the text is not UTF-8 or has a character that Windows-1251 cannot carry";
    return false;
  }
  // Giving the same N again adds a second entry; main passes them to the model in the order given.
  options.lines.push_back(std::move(line));
  return true;
}

// Shared by the two limits; name serves just the message. Zero is accepted, and out keeps its old
// value on failure.
bool ApplyByteCount(std::string_view name, std::string_view value, std::size_t& out, std::string& error) {
  long number = 0;
  if (!ParseInt(value, 0, static_cast<long>(kMaxLineLimit), number)) {
    error = std::string(name) + " '" + std::string(value) + "': a number from 0 to " +
            std::to_string(kMaxLineLimit);
    return false;
  }
  out = static_cast<std::size_t>(number);
  return true;
}

bool ApplyLineLimit(std::string_view value, Options& options, std::string& error) {
  return ApplyByteCount("--line-limit", value, options.lineLimit, error);
}

bool ApplyStoreLimit(std::string_view value, Options& options, std::string& error) {
  return ApplyByteCount("--store-limit", value, options.storeLimit, error);
}

bool ApplyTurnaround(std::string_view value, Options& options, std::string& error) {
  long number = 0;
  if (!ParseInt(value, 0, kMaxTurnaroundMs, number)) {
    error = "--turnaround '" + std::string(value) + "': milliseconds from 0 to " +
            std::to_string(kMaxTurnaroundMs);
    return false;
  }
  options.turnaroundMs = static_cast<int>(number);
  return true;
}

bool ApplyBaud(std::string_view value, Options& options, std::string& error) {
  long number = 0;
  // The range alone is not enough: 9601 passes it but is no entry of kLineSpeeds.
  if (!ParseInt(value, 1, kMaxBaud, number) || !IsLineSpeed(number)) {
    error = "--baud '" + std::string(value) +
            "': a baud rate a serial line runs at (e.g. 9600, 19200, 57600, 115200)";
    return false;
  }
  options.baud = number;
  return true;
}

bool ApplyFault(std::string_view value, Options& options, std::string& error) {
  Fault fault;
  // ParseFault writes the message itself. Faults keep their order on the command line, which
  // matters in PlanFor: a later raw status replaces an earlier one.
  if (!ParseFault(value, fault, error)) {
    return false;
  }
  options.faults.push_back(fault);
  return true;
}

struct OptionRow {
  std::string_view name;
  // False also makes FindOption refuse the --name=value form.
  bool takesValue;
  Apply apply;
};

// Names are compared whole, so --line and --line-limit do not get mixed up and the order of rows
// is free. A new option needs its row here and its lines in HelpText.
constexpr std::array<OptionRow, 10> kOptionTable{{
    {"--pace", false, ApplyPace},
    {"--link", true, ApplyLink},
    {"--record", true, ApplyRecord},
    {"--lines-file", true, ApplyLinesFile},
    {"--line", true, ApplyLine},
    {"--line-limit", true, ApplyLineLimit},
    {"--store-limit", true, ApplyStoreLimit},
    {"--turnaround", true, ApplyTurnaround},
    {"--baud", true, ApplyBaud},
    {"--fault", true, ApplyFault},
}};

// The option that arg names, as "--name" or "--name=value"; nullptr when none.
const OptionRow* FindOption(std::string_view arg) {
  const std::string_view name = arg.substr(0, arg.find('='));
  for (const OptionRow& row : kOptionTable) {
    // "--pace=1" has a name of 6 characters in an argument of 8, so the flag does not match and is
    // reported as unknown.
    if (row.name == name && (row.takesValue || name.size() == arg.size())) {
      return &row;
    }
  }
  return nullptr;
}

// Checked after all options, so that --line-limit may come after --line.
bool CheckLines(const Options& options, std::string& error) {
  for (const InitialLine& line : options.lines) {
    // Sizes are in Windows-1251 bytes, one per character, the same unit as the limit; a line
    // exactly at the limit passes.
    if (line.bytes.size() > options.lineLimit) {
      error = "--line " + std::to_string(line.index) + ": " + std::to_string(line.bytes.size()) +
              " characters, more than the line limit of " + std::to_string(options.lineLimit);
      return false;
    }
  }
  return true;
}

}  // namespace

ParseOutcome ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes effect when reached, so a bad argument before it is reported first.
    if (arg == "--help" || arg == "-h") {
      return ParseOutcome::Help;
    }
    if (arg == "--version") {
      return ParseOutcome::Version;
    }
    const OptionRow* option = FindOption(arg);
    if (option == nullptr) {
      error = "unknown argument '" + std::string(arg) + "' (see --help)";
      return ParseOutcome::Error;
    }
    std::string_view value;
    if (option->takesValue) {
      if (arg.size() > option->name.size()) {
        // For "--line=3=AB" the name has 6 characters, so the value starts at 7: "3=AB". For
        // "--link=" it is empty, and the handler decides.
        value = arg.substr(option->name.size() + 1);
      } else if (i + 1 < argc) {
        // The next argument is taken whatever it looks like, and ++i keeps the loop from reading
        // it as an option.
        value = argv[++i];
      } else {
        error = std::string(option->name) + " needs a value";
        return ParseOutcome::Error;
      }
    }
    if (!option->apply(value, options, error)) {
      return ParseOutcome::Error;
    }
  }
  return CheckLines(options, error) ? ParseOutcome::Run : ParseOutcome::Error;
}

std::string HelpText() {
  // The stand-in speaks English unless the user reads Ukrainian: its English
  // texts are the catalogue's keys.
  std::string text(i18n::Tr(
      "Usage: tivlan-printer-sim [OPTION]...\n"
      "A stand-in for the fiscal printer on a pseudo-terminal. Prints the device's path\n"
      "as the first line of standard output, then answers the tool's frames until\n"
      "SIGINT or SIGTERM (exit code 0).\n"
      "\n"));
  // {1}, {2} and {3} stand for the numbers in the list after the text, in that order, so the help
  // follows the constants.
  text += i18n::Format(
      i18n::Tr("  --link PATH       also make the symlink PATH to the device (an old symlink is\n"
               "                    replaced, any other file is not); removed on exit.\n"
               "                    Use with TIVLAN_COM1=PATH tivlan\n"
               "  --record FILE     append one line per accepted host frame (refused frames are\n"
               "                    not recorded), written before the answer:\n"
               "                    seq=<hex>\\tcmd=<decimal>\\thex=<data hex>\\ttext=<data as UTF-8>\n"
               "                    (control bytes in text as \\xNN)\n"
               "  --lines-file FILE the eight header lines the printer holds, one line each:\n"
               "                    line=<0..7>\\thex=<bytes hex>\\ttext=<bytes as UTF-8>; written\n"
               "                    at start and after every frame that changed a line, before\n"
               "                    its answer, and replaced whole each time\n"
               "  --line N=TEXT     header line N (0..7) at start; TEXT in UTF-8, stored as\n"
               "                    Windows-1251 (may be given for several lines)\n"
               "  --line-limit N    longest header line the printer takes, in bytes (default {1},\n"
               "                    at most {2}); a longer line is answered with the syntax-error\n"
               "                    bit and not stored\n"
               "  --store-limit N   keep at most N bytes of each header line the tool writes,\n"
               "                    silently: the write is answered as done, and a read-back\n"
               "                    answers the line cut short\n"
               "  --baud N          answer only while the tool has set the line to N baud;\n"
               "                    at any other rate stay silent, as a printer does that\n"
               "                    hears only noise (frames are dropped, not carried out)\n"
               "  --pace            keep the pace of the baud rate the tool set on the port\n"
               "                    (10 bits per byte): a frame counts as received once its\n"
               "                    bytes would have crossed the line, and each reply byte is\n"
               "                    sent in its own time\n"
               "  --turnaround MS   wait MS milliseconds before each answer (default 0, with\n"
               "                    --pace {3})\n"
               "  --fault KIND[@N]  misbehave on every exchange, or only on the Nth accepted host\n"
               "                    frame (counting from 1); may be given several times\n"
               "  --help            this text\n"
               "  --version         print the version and exit\n"
               "\n"
               "Fault kinds:\n"),
      {std::to_string(kDefaultLineLimit), std::to_string(kMaxLineLimit), std::to_string(kPacedTurnaroundMs)});
  // The list comes from the table ParseFault searches, so a new kind appears by itself. Names stay
  // untranslated because they are typed as shown; the help texts were marked in the table and are
  // translated here.
  for (const FaultInfo& info : kFaultTable) {
    text += "  " + std::string(info.name) + "\n      " + std::string(i18n::Tr(info.help)) + "\n";
  }
  text += i18n::Tr(
      "\n"
      "The printer: 74 \"W\" or \"X\" answers its status; 43 \"0\"..\"7\" + text stores a\n"
      "header line; 43 \"I\" + digit answers the line as reply data; 43 \"C\", \"J\", \"L\"\n"
      "are accepted. Status byte 0 bit 0: syntax error (line too long, bad option);\n"
      "bit 1: invalid command (other commands, other selectors of 43).\n"
      "A frame with a wrong length byte or checksum is answered with 0x15.\n"
      "Bad options exit with code 2.\n");
  return text;
}

// main prints this with fputs, which adds no newline, so the last one is part of the text.
std::string VersionText() {
  return "tivlan-printer-sim " + std::string(tivlan_version::kText) + "\n" + tivlan_version::kCopyrightLine +
         "\n" + tivlan_version::kLicenseLine + "\n";
}

}  // namespace sim
