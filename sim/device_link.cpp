/*
 * Creates a symlink by way of a temporary one named with the process id, and removes it later only
 * if it still holds the same target text, so a link since repointed elsewhere stays.
 */
#include "sim/device_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sim {

bool MakeDeviceLink(const std::string& path, const std::string& target, std::string& error) {
  struct stat st {};
  // lstat looks at the link itself, so a dangling symlink still counts as replaceable.
  if (lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
    error = path + " exists and is not a symlink; not replacing it";
    return false;
  }
  // A fresh link under a temporary name, renamed over the old one, so that
  // the path never points nowhere.
  const std::string temp = path + ".tmp." + std::to_string(getpid());
  unlink(temp.c_str());
  if (symlink(target.c_str(), temp.c_str()) != 0) {
    error = "symlink " + path + ": " + std::strerror(errno);
    return false;
  }
  if (rename(temp.c_str(), path.c_str()) != 0) {
    error = "symlink " + path + ": " + std::strerror(errno);
    // The message is built first because unlink may overwrite errno.
    unlink(temp.c_str());
    return false;
  }
  return true;
}

void RemoveDeviceLink(const std::string& path, const std::string& target) {
  std::array<char, 4096> buffer{};
  const ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size() - 1);
  if (n < 0) {
    return;
  }
  if (std::string(buffer.data(), static_cast<std::size_t>(n)) == target) {
    unlink(path.c_str());
  }
}

}  // namespace sim
