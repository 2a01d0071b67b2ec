/*
 * Runs the reply parser on bytes from memory instead of a port, working on the link's own global
 * state.
 */
#include "link/internal/test_seam.h"

#include "link/internal/finish_reply.h"
#include "link/internal/link_state.h"
#include "link/internal/reply_parser.h"

namespace link_seam {

// The reference returned is to the shared g_result, so a caller comparing two exchanges must copy
// the first.
const RetData& FeedExchange(int32_t command, const uint8_t* bytes, std::size_t count) {
  link_state::g_link.command = command;
  link_state::g_link.lineLost = false;  // bytes fed are bytes that arrived: the line works
  link_state::g_result.Command = command;
  reply_parser::Begin();
  for (std::size_t i = 0; i < count; ++i) {
    reply_parser::Feed(bytes[i]);
  }
  FinishReply();
  return link_state::g_result;
}

Buffers TextBuffers() {
  const finish_reply::TextBuffers texts = finish_reply::Buffers();
  return {texts.replyText, texts.fields, texts.size, link_state::g_link.sentData};
}

void SetSequenceCounter(uint8_t counter) {
  link_state::g_link.sequence = counter;
}

}  // namespace link_seam
