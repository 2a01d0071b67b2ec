#pragma once
// A program of the build tree, run by another user. The build tree may lie
// below a folder that only its owner may enter (a checkout under /root, mode
// 0700), where another user can neither run the program nor read a
// sanitizer's suppressions file. ReachableCopy copies the program into a
// fresh folder under /tmp that every user may enter, and with it each
// suppressions file that ASAN_, LSAN_ or UBSAN_OPTIONS name; the folder goes
// when the copy does.

#include <string>

namespace test_support {

class ReachableCopy {
 public:
  explicit ReachableCopy(const std::string& program);
  ~ReachableCopy();
  ReachableCopy(const ReachableCopy&) = delete;
  ReachableCopy& operator=(const ReachableCopy&) = delete;

  // False when the folder or the copy could not be made.
  bool Made() const { return made_; }
  // The folder (mode 0755): paths handed to the other user go here too.
  const std::string& Folder() const { return folder_; }
  // The copy of the program, runnable by every user.
  const std::string& Program() const { return program_; }
  // An environment entry NAME=VALUE as the other user needs it: a
  // sanitizer's options with their suppressions file replaced by a copy in
  // the folder; any other entry as it is.
  std::string Entry(const std::string& entry) const;

 private:
  std::string folder_;
  std::string program_;
  std::string options_[3];  // the sanitizers' option entries, rewritten; "" when unset
  bool made_ = false;
};

}  // namespace test_support
