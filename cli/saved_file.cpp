#include "cli/saved_file.h"

#include <cstring>

#include "i18n/catalogue.h"
#include "i18n/format.h"

namespace cli {
namespace {

// More saves into one folder within one second than this is not a backup but a loop.
constexpr int kMostSameSecond = 1000;

bool FileNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '-';
}

}  // namespace

std::string PortFileStem(std::string_view port) {
  // "./x" and "../w/h" name the device by where the caller stands: the name is its path without them.
  while (true) {
    const std::size_t dots = port.starts_with("../") || port.starts_with("..\\") ? 3
                             : port.starts_with("./") || port.starts_with(".\\") ? 2
                                                                                  : 0;
    if (dots == 0) {
      break;
    }
    port.remove_prefix(dots);
  }
  std::string stem(port);
  for (char& c : stem) {
    if (!FileNameCharacter(c)) {
      c = '_';
    }
  }
  // A name that starts with a dot is hidden from the folder's listing.
  for (char& c : stem) {
    if (c != '.') {
      break;
    }
    c = '_';
  }
  return stem;
}

std::string SavedFileName(const std::string& dir, std::string_view port, std::string_view stamp, int n) {
  std::string name = dir;
  if (!name.empty() && name.back() != '/' && name.back() != '\\') {
    name += '/';
  }
  name += PortFileStem(port) + "-" + std::string(stamp);
  if (n > 1) {
    name += "-" + std::to_string(n);
  }
  return name + ".txt";
}

bool MakeFolder(const std::string& dir, std::string& error) {
  if (dir.empty()) {
    error = i18n::Tr("папка не названа");
    return false;
  }
  // Each folder on the way, from the top down; a leading separator or a drive ("C:") is no folder to make.
  for (std::size_t at = 1; at <= dir.size(); ++at) {
    if (at != dir.size() && !IsFolderSeparator(dir[at])) {
      continue;
    }
    const std::string folder = dir.substr(0, at);
    if (IsFolderSeparator(folder.back()) || (folder.size() == 2 && folder[1] == ':')) {
      continue;
    }
    int code = 0;
    if (!CreateFolder(folder, code)) {
      error = i18n::Format(i18n::Tr("папка {1} не создаётся: {2}: {3}"), {dir, folder, std::strerror(code)});
      return false;
    }
  }
  return true;
}

bool SaveInFolder(const std::string& dir, std::string_view port, const std::string& content,
                  std::string& path, std::string& error) {
  if (!MakeFolder(dir, error)) {
    return false;
  }
  const std::string stamp = LocalTimeStamp();
  for (int n = 1; n <= kMostSameSecond; ++n) {
    path = SavedFileName(dir, port, stamp, n);
    switch (CreateNewFile(path, content, error)) {
      case NewFile::Created:
        return true;
      case NewFile::Taken:
        continue;
      case NewFile::Failed:
        return false;
    }
  }
  error = i18n::Format(i18n::Tr("в папке {1} уже {2} файлов с именем {3} и его номерами"),
                       {dir, std::to_string(kMostSameSecond), SavedFileName(dir, port, stamp, 1)});
  return false;
}

}  // namespace cli
