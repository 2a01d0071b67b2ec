#pragma once
// Feeds reply bytes straight into the parser, as one exchange would, without a port.
#include <cstdint>
#include <string>
#include <vector>

#include "link/link.h"
#include "link/internal/link_state.h"
#include "link/internal/reply_parser.h"

namespace link_test {

inline RetData FeedExchange(int32_t command, const std::vector<uint8_t>& bytes) {
  link_state::g_link.command = command;
  reply_parser::BeginReply();
  for (uint8_t b : bytes) {
    reply_parser::HandleReplyByte(b);
  }
  FinishReply();
  link_state::g_link.idle = 1;
  return link_state::g_result;
}

inline std::vector<std::string> FieldsOf(const RetData& r) {
  std::vector<std::string> fields;
  for (int32_t i = 0; i < r.FieldCount; ++i) {
    fields.emplace_back(r.Fields[i]);
  }
  return fields;
}

}  // namespace link_test
