#pragma once
// Where FinishReply (link.h) keeps the texts that RetData points to: the
// reply text as received, and its touched-up copy that the fields split.

#include <cstddef>

namespace finish_reply {

struct TextBuffers {
  const char* fields;
  const char* replyText;
  std::size_t size;  // bytes in each
};
TextBuffers Buffers();

}  // namespace finish_reply
