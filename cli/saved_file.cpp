#include "cli/saved_file.h"

#include <filesystem>
#include <system_error>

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
  std::string stem(port);
  for (char& c : stem) {
    if (!FileNameCharacter(c)) {
      c = '_';
    }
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
  std::error_code code;
  const std::filesystem::path path(dir);
  if (std::filesystem::is_directory(path, code)) {
    return true;
  }
  std::filesystem::create_directories(path, code);
  if (std::filesystem::is_directory(path, code)) {
    return true;
  }
  error = "папка " + dir + " не создаётся" + (code ? ": " + code.message() : std::string());
  return false;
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
  error = "в папке " + dir + " уже " + std::to_string(kMostSameSecond) + " файлов с именем " +
          SavedFileName(dir, port, stamp, 1) + " и его номерами";
  return false;
}

}  // namespace cli
