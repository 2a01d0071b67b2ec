// Byte sequences the reply-parser fuzzer found, each once reported as a good
// reply that the printer never sent whole.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "feed.h"
#include "link/link.h"
#include "support/pty_peer.h"

namespace {

using link_test::FeedExchange;
using link_test::FieldsOf;
using test_support::Bytes;
using test_support::FromHex;
using test_support::ReplyFrame;

void ExpectErrorWithNothingIn(const RetData& r, const std::string& what) {
  EXPECT_EQ(r.ErrorFlags, ErrorFlag::Checksum) << what;
  EXPECT_EQ(r.FieldCount, 0) << what;
  EXPECT_STREQ(r.ReplyText, "") << what;
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(r.Status[k], 0) << what << ", status byte " << k;
  }
}

// The first bytes of a reply end one exchange (no reply); the rest arrives in
// the next. That exchange cleared the reply's text and status bytes when it
// began, but the running sum went on, so the rest completed with a matching
// checksum: a good result with the text gone and the printer's error bits lost.
// Even when the text and status all arrive late, they answer the earlier
// command (a line read for "I0" must not become the text of "I1").
TEST(FuzzRegressions, TheRestOfAReplyCutOffInAnEarlierExchangeIsNeverAGoodReply) {
  // As found: an empty reply to 43 cut after its fifth status byte.
  const Bytes found = FromHex("01 2B 21 2B 04 80 80 80 80 80 80 05 30 33 38 30 03");
  const uint8_t paperOut[6] = {0x81, 0, 0, 0, 0, 0};  // status byte 0, bit 0: 0x00000001
  const Bytes withError = ReplyFrame(0x22, 43, "Line,two", paperOut);
  struct Case {
    const char* what;
    Bytes reply;
    std::size_t cut;
  };
  const Case cases[] = {
      {"as found", found, 10},
      {"cut after the command", withError, 4},
      {"cut inside the data", withError, 7},
      {"cut inside the status bytes", withError, 14},
      {"cut inside the checksum digits", withError, withError.size() - 3},
      {"cut before the closing 0x03", withError, withError.size() - 1},
  };
  for (const auto& c : cases) {
    const RetData first = FeedExchange(43, Bytes(c.reply.begin(), c.reply.begin() + c.cut));
    EXPECT_EQ(first.ErrorFlags, ErrorFlag::NoReply) << c.what;
    ExpectErrorWithNothingIn(FeedExchange(43, Bytes(c.reply.begin() + c.cut, c.reply.end())), c.what);
    // The next whole reply reads as ever.
    const RetData next = FeedExchange(43, withError);
    EXPECT_EQ(next.ErrorFlags, 0x00000001u) << c.what;
    EXPECT_EQ(FieldsOf(next), (std::vector<std::string>{"Line", "two"})) << c.what;
  }
}

// A whole reply, then a second frame that never completes: the checksum was
// compared with the second frame's bytes, whose sum can match by chance, and
// the second frame's part was then delivered as a good reply.
TEST(FuzzRegressions, AFrameThatNeverCompletesAfterAGoodReplyIsNotDelivered) {
  // As found: the second frame, with the same bytes in another order, ends in 0x00 instead of 0x03.
  const Bytes found = FromHex(
      "01 2E 2B 6F 21 6E 65 04 80 80 80 80 80 80 05 30 34 3C 35 03 "
      "01 2E 21 2B 6F 6E 65 04 80 80 80 80 80 80 05 30 34 3C 35 00");
  const RetData r = FeedExchange(43, found);
  EXPECT_EQ(r.ErrorFlags, ErrorFlag::Checksum);

  // The harm it does: a line cut short, shown as read. The cut reply's bytes
  // so far are chosen to add up to the first reply's checksum.
  const Bytes good = ReplyFrame(0x21, 43, "AB");
  uint32_t target = 0;
  for (std::size_t i = 1; i + 5 < good.size(); ++i) {
    target += good[i];
  }
  Bytes cut = {0x01, 0x2B + 30, 0x22, 43};  // announces 30 data bytes
  const uint32_t rest = target - (cut[1] + cut[2] + cut[3]);
  const uint32_t count = rest / 0x60;  // plain letters of about 0x60 each
  for (uint32_t i = 0; i < count; ++i) {
    cut.push_back(static_cast<uint8_t>(rest / count + (i < rest % count ? 1 : 0)));
  }
  ASSERT_TRUE(count > 0 && count < 30) << "the cut reply must stop inside its data";
  Bytes bytes = good;
  bytes.insert(bytes.end(), cut.begin(), cut.end());
  const RetData lineCut = FeedExchange(43, bytes);
  EXPECT_EQ(lineCut.ErrorFlags, ErrorFlag::Checksum);
}

}  // namespace
