// Files of their own on Windows: created with _O_EXCL, the time from localtime_s.

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "cli/files.h"
#include "cli/saved_file.h"
#include "i18n/catalogue.h"
#include "i18n/format.h"

namespace cli {

std::string LocalTimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  (void)::localtime_s(&local, &now);
  char stamp[32];
  // The count strftime returns leaves out the terminator: 7 March 2025, 09:05:02 gives the 15
  // characters 20250307-090502.
  return std::string(stamp, std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local));
}

bool IsFolderSeparator(char c) {
  return c == '/' || c == '\\';
}

// A folder that already exists counts as success; code has meaning only when the result is false.
bool CreateFolder(const std::string& path, int& code) {
  if (::_mkdir(path.c_str()) == 0) {
    return true;
  }
  code = errno;
  struct _stat info {};
  if (code == EEXIST || code == EACCES) {
    if (::_stat(path.c_str(), &info) == 0 && (info.st_mode & _S_IFDIR) != 0) {
      return true;
    }
    // The name exists but is no folder, so ENOTDIR tells more than EEXIST; EACCES stays as it was.
    code = code == EEXIST ? ENOTDIR : code;
  }
  return false;
}

// Never overwrites: an existing name gives Taken with error left untouched, and a file that could
// not be written whole is removed.
NewFile CreateNewFile(const std::string& path, const std::string& content, std::string& error) {
  const int fd = ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) {
    if (errno == EEXIST) {
      return NewFile::Taken;
    }
    error = i18n::Format(i18n::Tr(kFileNotCreated), {path, std::strerror(errno)});
    return NewFile::Failed;
  }
  const bool written =
      ::_write(fd, content.data(), static_cast<unsigned>(content.size())) == static_cast<int>(content.size());
  // Kept before _close, which may set errno itself.
  const int code = errno;
  // _close stands first so that the descriptor is released even after a failed write.
  if (::_close(fd) != 0 || !written) {
    error = i18n::Format(i18n::Tr(kFileNotWritten), {path, std::strerror(written ? errno : code)});
    (void)std::remove(path.c_str());
    return NewFile::Failed;
  }
  return NewFile::Created;
}

}  // namespace cli
