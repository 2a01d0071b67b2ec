/*
 * Opens, reads and writes whole files through C stdio, turning each failure into a translated
 * message with the system's reason. Each function closes the files it opened before returning;
 * standard input is left open.
 */
#include "cli/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/header_file.h"
#include "i18n/catalogue.h"
#include "i18n/format.h"

namespace cli {

bool ReadBounded(const std::string& name, std::size_t limit, std::string& content, std::string& error) {
  const bool fromStdin = name == "-";
  std::FILE* file = fromStdin ? stdin : std::fopen(name.c_str(), "rb");
  if (file == nullptr) {
    error = i18n::Format(i18n::Tr("файл заголовка {1} не открывается: {2}"), {name, std::strerror(errno)});
    return false;
  }
  content.clear();
  char buffer[4096];
  // Reads whole 4096-byte blocks while content is within the limit, so an oversized file comes
  // back longer than limit: with 16384, a fifth block is still read and content may reach 20480
  // bytes.
  while (content.size() <= limit) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
    content.append(buffer, n);
    if (n < sizeof buffer) {
      break;
    }
  }
  const bool failed = std::ferror(file) != 0;
  // Kept before fclose, which may change errno.
  const int code = errno;
  if (!fromStdin) {
    std::fclose(file);
  }
  if (failed) {
    error = i18n::Format(i18n::Tr("файл заголовка {1} не читается: {2}"), {FileLabel(name), std::strerror(code)});
    return false;
  }
  return true;
}

bool PrepareOutputFile(const std::string& name, bool& created, std::string& error) {
  // Looks for the file before the "ab" open below, which would create it.
  std::FILE* existing = std::fopen(name.c_str(), "rb");
  created = existing == nullptr;
  if (existing != nullptr) {
    std::fclose(existing);
  }
  std::FILE* file = std::fopen(name.c_str(), "ab");
  if (file == nullptr) {
    error = i18n::Format(i18n::Tr(kFileNotCreated), {name, std::strerror(errno)});
    return false;
  }
  std::fclose(file);
  return true;
}

bool WriteWhole(const std::string& name, const std::string& content, std::string& error) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) {
    error = i18n::Format(i18n::Tr(kFileNotCreated), {name, std::strerror(errno)});
    return false;
  }
  const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
  const int code = errno;
  // fclose flushes the buffer, so a full disk may show only here. It runs even after a short
  // fwrite, whose own errno is then the one reported.
  if (std::fclose(file) != 0 || !written) {
    error = i18n::Format(i18n::Tr(kFileNotWritten), {name, std::strerror(written ? errno : code)});
    return false;
  }
  return true;
}

}  // namespace cli
