#pragma once
// The header file in and out: read whole (bounded), written whole.

#include <cstddef>
#include <string>

namespace cli {

// Reads at most limit + 1 bytes of the file ("-": standard input), so that a
// file too large is seen without reading it all. false with error on failure.
bool ReadBounded(const std::string& name, std::size_t limit, std::string& content, std::string& error);

// Writes content as the whole file. false with error on failure.
bool WriteWhole(const std::string& name, const std::string& content, std::string& error);

}  // namespace cli
