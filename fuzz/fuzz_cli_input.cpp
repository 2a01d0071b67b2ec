// What a user hands tivlan-cli, with any bytes: a header file, or a command line.
//
// The first byte chooses. Even: the rest is a header file, decoded and
// checked as the program does, with the longest line the next byte allows. A file that is accepted holds
// eight lines that each fit the limit and carry no control byte, and it reads back the same when written out
// again; a refused one leaves a message that names the file. Odd: the rest, split at zero bytes, is a command
// line. One that is accepted runs its job on each port with the arguments the program gives that port's
// process, and those arguments read back as the same job.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/header_encoding.h"
#include "cli/header_file.h"
#include "cli/options.h"
#include "text/codepage.h"

namespace {

constexpr std::size_t kMostArguments = 24;

void Require(bool holds, const char* rule) {
  if (!holds) {
    std::fprintf(stderr, "\ntivlan-cli input: %s\n", rule);
    std::abort();
  }
}

void HeaderFile(std::string_view bytes, int maxLength) {
  cli::HeaderLines lines;
  std::string content;
  std::string error;
  if (!cli::DecodeHeaderFile(bytes, "shop.txt", cli::HeaderEncoding::kUtf8, content, error) ||
      !cli::ParseHeaderFile(content, "shop.txt", maxLength, lines, error)) {
    Require(error.starts_with("файл заголовка shop.txt"), "a refused file is named in the message");
    return;
  }
  Require(error.empty(), "an accepted file leaves no message");
  for (int k = 0; k < cli::kHeaderLineCount; ++k) {
    Require(lines.cp1251[k].size() <= static_cast<std::size_t>(maxLength), "every line fits the limit");
    for (const char c : lines.cp1251[k]) {
      const auto b = static_cast<unsigned char>(c);
      Require(b >= 0x20 && b != 0x7F && b != 0x98, "no control byte goes to the printer");
    }
    Require(codepage::Cp1251ToUtf8(lines.cp1251[k]) == lines.utf8[k], "the bytes sent are the line read");
  }
  cli::HeaderLines again;
  Require(cli::ParseHeaderFile(cli::FormatHeaderFile(lines.utf8), "shop.txt", maxLength, again, error),
          "the lines written out as a file are accepted again");
  Require(again.utf8 == lines.utf8, "and read back the same");
}

bool SameJob(const cli::Options& a, const cli::Options& b) {
  return a.command == b.command && a.baud == b.baud && a.probeWaitGiven == b.probeWaitGiven &&
         a.probeWaitMs == b.probeWaitMs && a.json == b.json && a.trace == b.trace && a.verify == b.verify &&
         a.maxLength == b.maxLength && a.outputFile == b.outputFile && a.check == b.check &&
         a.backupDir == b.backupDir;
}

void CommandLine(std::string_view bytes) {
  std::vector<std::string> args = {"tivlan-cli"};
  std::size_t start = 0;
  while (start <= bytes.size() && args.size() < kMostArguments) {
    const std::size_t end = bytes.find('\0', start);
    args.emplace_back(bytes.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) {
      break;
    }
    start = end + 1;
  }
  std::vector<const char*> argv;
  argv.reserve(args.size());
  for (const std::string& arg : args) {
    argv.push_back(arg.c_str());
  }
  cli::Options options;
  std::string error;
  const cli::ParseOutcome outcome =
      cli::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options, error);
  if (outcome == cli::ParseOutcome::UsageError) {
    Require(!error.empty(), "bad usage says why");
    return;
  }
  if (outcome != cli::ParseOutcome::Run) {
    return;
  }
  Require(options.command == cli::Command::Ports || !options.ports.empty(),
          "a printer command has its ports");
  Require(options.ports.size() == 1 ||
              std::find(options.ports.begin(), options.ports.end(), cli::kAutoPort) == options.ports.end(),
          "-p auto stands alone");
  Require(options.ports.size() <= cli::kMostPorts, "no more ports than processes allowed");
  for (const std::string& port : options.ports) {
    std::vector<std::string> child = {"tivlan-cli"};
    const std::vector<std::string> given = cli::OnePortArguments(options, port);
    child.insert(child.end(), given.begin(), given.end());
    std::vector<const char*> childArgv;
    childArgv.reserve(child.size());
    for (const std::string& arg : child) {
      childArgv.push_back(arg.c_str());
    }
    cli::Options reread;
    std::string childError;
    Require(cli::ParseCommandLine(static_cast<int>(childArgv.size()), childArgv.data(), reread, childError) ==
                cli::ParseOutcome::Run,
            "a port's process accepts the arguments it is given");
    Require(SameJob(options, reread), "and runs the same job");
    Require(reread.ports == std::vector<std::string>{port}, "on its one port");
    Require(!cli::TakesHeaderFile(options.command) || reread.headerFile == "-",
            "reading the header file from standard input");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, std::size_t size) {
  if (size < 2) {
    return 0;
  }
  const std::string_view rest(reinterpret_cast<const char*>(input + 2), size - 2);
  if ((input[0] & 1) == 0) {
    HeaderFile(rest, input[1] % (cli::kLongestMaxLength + 1));
  } else {
    CommandLine(rest);
  }
  return 0;
}
