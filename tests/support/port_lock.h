#pragma once
// Whether another program could take a serial port now: the device is opened
// as any serial program opens it and its exclusive lock (flock) is tried, then
// given back at once. Nothing is written, and the line's settings stay.

#include <string>

namespace test_support {

enum class PortLock {
  Free,     // opened and locked: nobody holds it
  Held,     // the lock is taken, or the device is opened exclusively (TIOCEXCL)
  Missing,  // it cannot be opened for another reason (gone, no such device)
};

PortLock ProbePortLock(const std::string& path);

}  // namespace test_support
