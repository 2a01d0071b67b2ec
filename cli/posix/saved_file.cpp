// Files of their own on Linux: created with O_EXCL, the time from localtime_r.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
  (void)::localtime_r(&now, &local);
  char stamp[32];
  return std::string(stamp, std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local));
}

bool IsFolderSeparator(char c) {
  return c == '/';
}

// mkdir answers EEXIST for anything already at path, so stat decides: a folder, or a link leading
// to one, counts as made, and anything else becomes ENOTDIR.
bool CreateFolder(const std::string& path, int& code) {
  if (::mkdir(path.c_str(), 0755) == 0) {
    return true;
  }
  // Copied at once, because the stat below may overwrite errno.
  code = errno;
  struct stat info {};
  if (code == EEXIST) {
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      return true;
    }
    code = ENOTDIR;
  }
  return false;
}

NewFile CreateNewFile(const std::string& path, const std::string& content, std::string& error) {
  // O_EXCL makes the check and the creation one step. A taken name leaves error untouched, and
  // SaveInFolder goes on to the next number.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == EEXIST) {
      return NewFile::Taken;
    }
    error = i18n::Format(i18n::Tr(kFileNotCreated), {path, std::strerror(errno)});
    return NewFile::Failed;
  }
  std::size_t done = 0;
  int code = 0;
  // write may accept only a part: if 60 of 100 bytes went, the next call sends the 40 from offset
  // 60. Empty content skips the loop and still gives a file.
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      // A return of 0 sets no errno, so EIO stands in.
      code = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // close can report a late write error; an earlier code is kept over it.
  if (::close(fd) != 0 && code == 0) {
    code = errno;
  }
  if (code != 0) {
    error = i18n::Format(i18n::Tr(kFileNotWritten), {path, std::strerror(code)});
    (void)::unlink(path.c_str());
    return NewFile::Failed;
  }
  return NewFile::Created;
}

}  // namespace cli
