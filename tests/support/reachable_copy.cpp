/*
 * Does all its work in the constructor: it makes the folder, copies the program in, then rewrites
 * each sanitizer variable set in this process's environment so that its suppressions path names a
 * copy there. Entry only hands out those stored results, kept at the same index as their names in
 * kSanitizers. The destructor removes the folder with everything in it.
 */
#include "support/reachable_copy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace test_support {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSanitizers[] = {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"};
constexpr std::string_view kSuppressions = "suppressions=";

// Copies a file into the folder under a name of its own, readable by every
// user (and runnable when the file it copies is); "" when it fails.
std::string CopyInto(const std::string& folder, const std::string& file, const std::string& name,
                     fs::perms mode) {
  const std::string copy = folder + "/" + name;
  std::error_code error;
  fs::copy_file(file, copy, fs::copy_options::overwrite_existing, error);
  if (error) {
    return {};
  }
  // The mode is set outright because copy_file carries over the source's own, which may shut other
  // users out.
  fs::permissions(copy, mode, error);
  return error ? std::string() : copy;
}

}  // namespace

ReachableCopy::ReachableCopy(const std::string& program) {
  char pattern[] = "/tmp/tivlan-reachable-XXXXXX";
  // mkdtemp makes the folder 0700, so the chmod is what lets other users in.
  if (::mkdtemp(pattern) == nullptr || ::chmod(pattern, 0755) != 0) {
    return;
  }
  folder_ = pattern;
  constexpr fs::perms kReadable =
      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
  constexpr fs::perms kRunnable =
      kReadable | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  program_ = CopyInto(folder_, program, fs::path(program).filename().string(), kRunnable);
  made_ = !program_.empty();
  for (std::size_t i = 0; i < std::size(kSanitizers); ++i) {
    const std::string name(kSanitizers[i]);
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) {
      continue;
    }
    std::string options = value;
    const std::size_t at = options.find(kSuppressions);
    if (at != std::string::npos && (at == 0 || options[at - 1] == ':' || options[at - 1] == ' ')) {
      const std::size_t start = at + kSuppressions.size();
      const std::size_t end = options.find_first_of(": ", start);
      // In "a=1:suppressions=/x/y.supp:b=2" at is 4, start 17 and end 26, so the 9 characters of
      // the path are replaced. A path that runs to the end of the value gives npos, which substr
      // and replace both take as "the rest".
      const std::size_t length = end == std::string::npos ? std::string::npos : end - start;
      const std::string copy = CopyInto(folder_, options.substr(start, length), name + ".supp", kReadable);
      made_ = made_ && !copy.empty();
      options.replace(start, length, copy);
    }
    // A variable that is set but empty still gives "NAME=", so an empty slot means unset, as Entry
    // relies on.
    options_[i] = name;
    options_[i] += '=';
    options_[i] += options;
  }
}

ReachableCopy::~ReachableCopy() {
  if (!folder_.empty()) {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
}

std::string ReachableCopy::Entry(const std::string& entry) const {
  for (std::size_t i = 0; i < std::size(kSanitizers); ++i) {
    if (!options_[i].empty() && entry.starts_with(std::string(kSanitizers[i]) + "=")) {
      return options_[i];
    }
  }
  return entry;
}

}  // namespace test_support
