#pragma once
// Header files saved under names of their own: apply --backup DIR and
// read -o DIR/ put each port's lines in DIR/<port>-<YYYYMMDD-HHMMSS>.txt
// (local time; <port> as given without leading "./" and "../" parts, every
// character outside [A-Za-z0-9._-] replaced by '_', and a leading '.' too, so
// that no name is hidden). A name already taken gets -2, -3, … before ".txt": the
// file is created only when no file of that name exists, so two processes
// saving at the same second never share one.

#include <string>
#include <string_view>

namespace cli {

// The port as a part of a file name: "COM1" stays, "/dev/ttyUSB0" becomes "_dev_ttyUSB0".
std::string PortFileStem(std::string_view port);

// The local time now as "YYYYMMDD-HHMMSS".
std::string LocalTimeStamp();

// DIR/<stem>-<stamp>.txt, or with "-n" before ".txt" for n above 1.
std::string SavedFileName(const std::string& dir, std::string_view port, std::string_view stamp, int n);

// Creates dir and the folders above it when missing. false with error when it cannot.
bool MakeFolder(const std::string& dir, std::string& error);

// Saves content as a new file in dir named for port and the time now; path is its name.
// false with error when no file could be created or written.
bool SaveInFolder(const std::string& dir, std::string_view port, const std::string& content,
                  std::string& path, std::string& error);

// Platform: whether c separates folders in a path ('/'; on Windows '\\' too).
bool IsFolderSeparator(char c);

// Platform: makes the one folder path (its parent exists). true when it is a
// folder now, made or found; false with the system's code otherwise.
bool CreateFolder(const std::string& path, int& code);

// Platform: creates path only when nothing of that name exists, holding content.
enum class NewFile { Created, Taken, Failed };
NewFile CreateNewFile(const std::string& path, const std::string& content, std::string& error);

}  // namespace cli
