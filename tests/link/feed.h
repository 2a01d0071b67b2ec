#pragma once
// Reply bytes fed to the link through its test seam, as one exchange would take them.
#include <cstdint>
#include <string>
#include <vector>

#include "link/internal/test_seam.h"
#include "link/link.h"

namespace link_test {

inline RetData FeedExchange(int32_t command, const std::vector<uint8_t>& bytes) {
  return link_seam::FeedExchange(command, bytes.data(), bytes.size());
}

inline std::vector<std::string> FieldsOf(const RetData& r) {
  std::vector<std::string> fields;
  for (int32_t i = 0; i < r.FieldCount; ++i) {
    fields.emplace_back(r.Fields[i]);
  }
  return fields;
}

}  // namespace link_test
