#pragma once
// The link's test seam, for its tests and fuzzers only (library
// printer_link_test_seam): exchanges fed from bytes instead of a port, and
// the few pieces of state a test must set or find.

#include <cstddef>
#include <cstdint>

#include "link/link.h"

namespace link_seam {

// One exchange of command as the link runs it, with bytes as everything the
// line delivers before it falls silent, and no port: the reply parser starts
// afresh, takes the bytes, and FinishReply fills RetData, which is returned
// (it is the link's one record, overwritten by the next exchange). Nothing is
// delivered to a callback or a window.
const RetData& FeedExchange(int32_t command, const uint8_t* bytes, std::size_t count);

// Where the texts that RetData points to live, each buffer size bytes long.
struct Buffers {
  const char* replyText;
  const char* fields;
  std::size_t size;
  const char* sentData;
};
Buffers TextBuffers();

// The sequence counter, as the next exchange will increment it.
void SetSequenceCounter(uint8_t counter);

}  // namespace link_seam
