#pragma once
// The header file in and out: read whole (bounded), written whole.

#include <cstddef>
#include <string>
#include <string_view>

#include "i18n/catalogue.h"

namespace cli {

// A file not made or not written: "{1}" the file, "{2}" the system's reason.
inline constexpr std::string_view kFileNotCreated = i18n::Mark("файл {1} не создаётся: {2}");
inline constexpr std::string_view kFileNotWritten = i18n::Mark("файл {1} не записан: {2}");

// Reads at most limit + 1 bytes of the file ("-": standard input), so that a
// file too large is seen without reading it all. false with error on failure.
bool ReadBounded(const std::string& name, std::size_t limit, std::string& content, std::string& error);

// Makes sure the file can be written before any exchange: opens it for
// appending (creating it when missing, never cutting it short) and closes it
// again. created says whether it was not there before. false with error on failure.
bool PrepareOutputFile(const std::string& name, bool& created, std::string& error);

// Writes content as the whole file. false with error on failure.
bool WriteWhole(const std::string& name, const std::string& content, std::string& error);

}  // namespace cli
