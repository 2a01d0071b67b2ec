/*
 * Renders the model's header lines as text and puts that text on disk through a temporary file and
 * a rename. Both functions share one rendering, so a caller can compare texts to decide whether a
 * write is due.
 */
#include "sim/stored_lines.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <span>

#include "sim/record.h"

namespace sim {

std::string StoredLinesText(const PrinterModel& model) {
  std::string text;
  for (int index = 0; index < kHeaderLineCount; ++index) {
    const std::string_view line = model.Line(index);
    text += "line=" + std::to_string(index) + "\t" +
            HexAndText({reinterpret_cast<const std::uint8_t*>(line.data()), line.size()}) + "\n";
  }
  return text;
}

bool WriteStoredLines(const std::string& path, const PrinterModel& model) {
  const std::string text = StoredLinesText(model);
  // Same directory as the target, since rename cannot cross file systems.
  const std::string fresh = path + ".new";
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    return false;
  }
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  // The rename runs only after a successful close, so on a failed one the old file stays in place.
  return ::close(fd) == 0 && std::rename(fresh.c_str(), path.c_str()) == 0;
}

}  // namespace sim
