/*
 * Feeds byte streams to one exchange at a time and checks the record it leaves: error flags, reply
 * text, fields and status bytes. Most streams start as a whole reply frame that is then cut,
 * joined to other bytes or changed in one place, so that a result can be traced to a single
 * deviation. Some cases run an earlier exchange first, because the parser must not let its bytes
 * show in the next record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "feed.h"
#include "link/link.h"
#include "support/frame_bytes.h"

namespace {

using link_test::FeedExchange;
using link_test::FieldsOf;
using test_support::Bytes;
using test_support::FromHex;
using test_support::ReplyFrame;

using Fields = std::vector<std::string>;

Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Undoes the field split by putting one comma between fields, so a test can show that splitting
// lost nothing.
std::string JoinFields(const RetData& r) {
  std::string text;
  for (int32_t i = 0; i < r.FieldCount; ++i) {
    text += (i > 0 ? "," : "") + std::string(r.Fields[i]);
  }
  return text;
}

void ExpectNoStatus(const RetData& r) {
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(r.Status[k], 0) << "status byte " << k;
  }
}

TEST(ReplyParser, AReplyWithoutDataAndClearStatus) {
  // The length 0x2B is 0x20 plus the 11 bytes from itself through 0x05. Those bytes add up to
  // 0x039F, sent as four digits of 0x30 plus a nibble: 30 33 39 3F. The status bytes arrive as
  // 0x80 and read as 0 once the top bit is cleared.
  const RetData r = FeedExchange(74, FromHex("01 2B 21 4A 04 80 80 80 80 80 80 05 30 33 39 3F 03"));
  EXPECT_EQ(r.ErrorFlags, 0u);
  EXPECT_EQ(r.FieldCount, 0);
  EXPECT_STREQ(r.ReplyText, "");
  ExpectNoStatus(r);
  EXPECT_STREQ(r.Name, CommandName(74));
}

TEST(ReplyParser, LinkOutcomesAndTheirPrecedence) {
  const uint8_t syntaxError[6] = {0x01, 0, 0, 0, 0, 0};
  Bytes badChecksum = ReplyFrame(0x21, 74, "", syntaxError);
  // The second byte from the end is the last checksum digit; flipping its low bit keeps the
  // frame's shape and spoils only the sum.
  badChecksum[badChecksum.size() - 2] ^= 0x01;
  struct Case {
    const char* what;
    Bytes bytes;
    uint32_t flags;
  };
  // Without its closing 0x03 the bad frame is never judged, so it counts as no reply, not as a
  // checksum error. The noise row includes 0x04 and 0x05, which mean something only inside a
  // frame.
  const Case cases[] = {
      {"silence", {}, ErrorFlag::NoReply},
      {"a lone refusal", {0x15}, ErrorFlag::Refused},
      {"wrong checksum hides the status bits", badChecksum, ErrorFlag::Checksum},
      {"the byte after the digits is not 0x03", Bytes(badChecksum.begin(), badChecksum.end() - 1),
       ErrorFlag::NoReply},
      {"a reply after a refusal stays refused", Join({0x15}, ReplyFrame(0x21, 74, "ok")), ErrorFlag::Refused},
      {"noise between frames is ignored",
       Join({0x00, 0x02, 0x1F, 0x7F, 0xFF, 0x04, 0x05}, ReplyFrame(0x21, 74, "")), 0},
  };
  for (const auto& c : cases) {
    const RetData r = FeedExchange(74, c.bytes);
    EXPECT_EQ(r.ErrorFlags, c.flags) << c.what;
    if (c.bytes.empty()) {
      EXPECT_EQ(r.FieldCount, 0);
      ExpectNoStatus(r);
    }
  }
}

// The refusal stands (no status bit is raised), while the reply that follows
// in the same exchange shows its text, fields and status bytes.
TEST(ReplyParser, AfterARefusalTheFollowingReplyStillDeliversItsTextAndStatus) {
  // With no refusal in front, byte 0 bit 0 would raise 0x1 and byte 2 bit 0 would raise 0x200.
  const uint8_t status[6] = {0x01, 0, 0x01, 0x7F, 0x20, 0x3F};
  const RetData r = FeedExchange(43, Join({0x15}, ReplyFrame(0x22, 43, "a,b", status)));
  EXPECT_EQ(r.ErrorFlags, ErrorFlag::Refused);
  EXPECT_STREQ(r.ReplyText, "a,b");
  EXPECT_EQ(FieldsOf(r), (Fields{"a", "b"}));
  EXPECT_EQ(0, std::memcmp(r.Status, status, 6));
}

TEST(ReplyParser, StatusBytesRaiseTheirFlagsAndTopBitsAreCleared) {
  struct Bit {
    int byte;
    int bit;
    uint32_t flag;
  };
  // The flags do not follow the bit order, so they cannot be had by shifting: byte 0 bit 4 gives
  // 0x00000008, but bit 5 gives 0x08000000. Byte 3 has no row because none of its bits raises a
  // flag.
  const Bit mapped[] = {
      {0, 0, 0x00000001}, {0, 1, 0x00000002}, {0, 2, 0x00000004}, {0, 4, 0x00000008}, {0, 5, 0x08000000},
      {1, 0, 0x00000010}, {1, 1, 0x00000020}, {1, 2, 0x00000040}, {1, 3, 0x00000080}, {1, 4, 0x00000100},
      {1, 5, 0x00001000}, {2, 0, 0x00000200}, {2, 3, 0x00000400}, {2, 5, 0x00000800}, {4, 0, 0x00010000},
      {4, 2, 0x00002000}, {4, 3, 0x00100000}, {4, 4, 0x00020000}, {4, 5, 0x10000000}, {5, 0, 0x00040000},
      {5, 1, 0x00200000}, {5, 2, 0x00080000}, {5, 3, 0x00400000}, {5, 4, 0x00800000}, {5, 5, 0x00004000},
  };
  uint32_t all = 0;
  for (const auto& m : mapped) {
    uint8_t status[6] = {};
    status[m.byte] = static_cast<uint8_t>(1u << m.bit);
    const RetData r = FeedExchange(74, ReplyFrame(0x21, 74, "", status));
    EXPECT_EQ(r.ErrorFlags, m.flag) << "byte " << m.byte << " bit " << m.bit;
    EXPECT_EQ(r.Status[m.byte], status[m.byte]);
    all |= m.flag;
  }
  EXPECT_EQ(all & 0xE0008000u, 0u);  // bits no status bit ever raises

  // Unmapped bits, bit 7 included, raise nothing and are cleared in the record.
  const uint8_t unmapped[6] = {0xC8, 0xC0, 0xD6, 0xFF, 0xC2, 0xC0};
  Bytes frame = ReplyFrame(0x21, 74, "", unmapped);
  const RetData r = FeedExchange(74, frame);
  EXPECT_EQ(r.ErrorFlags, 0u);
  // Each byte is kept without its top bit, so 0xC8 becomes 0x48; bits 3 and 6 stay visible in the
  // record although they raise no flag.
  const uint8_t masked[6] = {0x48, 0x40, 0x56, 0x7F, 0x42, 0x40};
  EXPECT_EQ(0, std::memcmp(r.Status, masked, 6));
}

TEST(ReplyParser, TouchUpsAndFieldSplitByCommand) {
  struct Case {
    int32_t command;
    std::string text;
    Fields fields;
  };
  // Commands 50 and 53 get a comma after the first character, 90 has spaces turned into commas,
  // and 62 has its ninth character replaced by one; the split at commas comes after that. So P1234
  // becomes P,1234 and then two fields, while 43 keeps the space in "A B". An empty text gives no
  // field at all, but a lone comma gives two empty ones.
  const Case cases[] = {
      {53, "P1234", {"P", "1234"}},
      {50, "A12", {"A", "12"}},
      {53, "P", {"P"}},        // one character: untouched
      {53, "P1", {"P", "1"}},  // two: touched
      {90, "A B C", {"A", "B", "C"}},
      {90, " ", {" "}},                                                    // one character: untouched
      {90, std::string(19, 'x') + " y z", {std::string(19, 'x'), "y z"}},  // only the first 20 characters
      {90, std::string(20, 'x') + " y", {std::string(20, 'x') + " y"}},    // the 21st is past the rule
      {62, "12345678X9", {"12345678", "9"}},
      {62, "12345678X", {"12345678", ""}},  // exactly nine characters: the ninth divides
      {62, "12345678", {"12345678"}},       // no ninth character to change
      {43, "A B,C", {"A B", "C"}},
      {43, "1,22,333", {"1", "22", "333"}},
      {43, ",", {"", ""}},
      {43, "x", {"x"}},
      {43, "", {}},
  };
  for (const auto& c : cases) {
    const RetData r = FeedExchange(c.command, ReplyFrame(0x21, static_cast<uint8_t>(c.command), c.text));
    EXPECT_EQ(r.ErrorFlags, 0u) << c.text;
    EXPECT_STREQ(r.ReplyText, c.text.c_str()) << "the reply text stays as received";
    EXPECT_EQ(FieldsOf(r), c.fields) << c.command << " " << c.text;
  }
}

TEST(ReplyParser, LongestRepliesFitWithTheirTouchUps) {
  // 212 is the most a one-byte length can announce: 0x20 + 11 + 212 = 255. Command 53 then adds a
  // comma, so the fields need room for one character more than the reply text.
  const std::string longest(212, 'D');
  for (int32_t command : {43, 53}) {
    const RetData r = FeedExchange(command, ReplyFrame(0x21, static_cast<uint8_t>(command), longest));
    EXPECT_EQ(r.ErrorFlags, 0u);
    EXPECT_EQ(std::string(r.ReplyText), longest);
    EXPECT_EQ(JoinFields(r), command == 53 ? "D," + longest.substr(1) : longest);
  }
}

TEST(ReplyParser, MoreThanNineteenCommasStayInTheLastField) {
  std::string text;
  for (int i = 0; i < 25; ++i) {
    text += (i > 0 ? "," : "") + std::to_string(i);
  }
  const RetData r = FeedExchange(43, ReplyFrame(0x21, 43, text));
  EXPECT_EQ(r.FieldCount, 20);
  // The first 19 commas divide the text into 20 fields; the other five of the 24 stay as plain
  // characters.
  EXPECT_STREQ(r.Fields[19], "19,20,21,22,23,24");
  EXPECT_EQ(JoinFields(r), text);
}

TEST(ReplyParser, ZeroByteInDataCountsInTheChecksumButEndsTheText) {
  // The explicit size 6 keeps the zero byte in the string. The comma behind it is past the end of
  // the text, so it divides nothing.
  const RetData r = FeedExchange(43, ReplyFrame(0x21, 43, std::string("ab\0,cd", 6)));
  EXPECT_EQ(r.ErrorFlags, 0u);
  EXPECT_STREQ(r.ReplyText, "ab");
  EXPECT_EQ(FieldsOf(r), (Fields{"ab"}));
}

TEST(ReplyParser, ControlBytesInsideDataAreStored) {
  // 0x04 and 0x05 also mark the parts of a frame, so the end of the data cannot be taken from the
  // first 0x04 seen. The literal is in two pieces because the b would otherwise be read as part of
  // the \x1F escape.
  const RetData r = FeedExchange(43, ReplyFrame(0x21, 43,
                                                "a\x02\x04\x05\x1F"
                                                "b"));
  EXPECT_EQ(r.ErrorFlags, 0u);
  EXPECT_STREQ(r.ReplyText,
               "a\x02\x04\x05\x1F"
               "b");
}

TEST(ReplyParser, NoiseAfterAGoodReplyLeavesItGood) {
  const uint8_t status[6] = {0, 0, 0x01, 0, 0, 0};
  // The trailing bytes leave out 0x01, 0x03 and 0x15, which are not noise: they start a frame,
  // close one or refuse.
  const RetData r =
      FeedExchange(43, Join(ReplyFrame(0x21, 43, "kept", status), {0x20, 0x41, 0x00, 0x7F, 0xFF}));
  EXPECT_EQ(r.ErrorFlags, 0x00000200u);
  EXPECT_STREQ(r.ReplyText, "kept");
}

TEST(ReplyParser, ANewPreambleRestartsAndTheSecondReplyWins) {
  Bytes first = ReplyFrame(0x21, 43, "first");
  first.resize(8);  // cut inside the data
  // The eight bytes left are the four leading ones and "firs"; the next 0x01 must discard them
  // all.
  const RetData r = FeedExchange(43, Join(first, ReplyFrame(0x21, 43, "second")));
  EXPECT_EQ(r.ErrorFlags, 0u);
  EXPECT_STREQ(r.ReplyText, "second");

  const RetData twice = FeedExchange(43, Join(ReplyFrame(0x22, 43, "one"), ReplyFrame(0x22, 43, "two")));
  EXPECT_EQ(twice.ErrorFlags, 0u);
  EXPECT_STREQ(twice.ReplyText, "two");
}

// Whatever was cut off before it, a whole reply is read the same.
TEST(ReplyParser, AReplyCutAtEveryOffsetThenSentWholeReadsTheSame) {
  const uint8_t status[6] = {0, 0x02, 0, 0, 0, 0};
  const Bytes whole = ReplyFrame(0x2A, 43, "Line,two", status);
  // The whole frame has 25 bytes, so the cuts run from 0 to 23. Even the longest lacks the last
  // checksum digit and the 0x03, so the cut part never completes a reply itself.
  for (std::size_t cut = 0; cut + 1 < whole.size(); ++cut) {
    const RetData r = FeedExchange(43, Join(Bytes(whole.begin(), whole.begin() + cut), whole));
    EXPECT_EQ(r.ErrorFlags, 0x00000020u) << "cut at " << cut;
    EXPECT_EQ(FieldsOf(r), (Fields{"Line", "two"})) << "cut at " << cut;
  }
}

// A 0x03 out of its place closes whatever came before it: never a good reply.
TEST(ReplyParser, MisplacedTerminatorIsAProtocolErrorWithNothingInIt) {
  const uint8_t status[6] = {0x01, 0, 0, 0, 0, 0};
  const Bytes good = ReplyFrame(0x21, 43, "previous line", status);
  Bytes cutInData = ReplyFrame(0x22, 43, "cut", status);
  cutInData.resize(6);
  cutInData.push_back(0x03);
  Bytes droppedAtLength = FromHex("01 10 22 2B 04 80 80 80 80 80 80 05 30 30 30 30 03");
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // The length 0x10 is below 0x2B, so that frame is dropped at once and its 0x03 arrives with no
  // frame open. In the last row the error stands although a whole reply follows, and nothing of
  // "later" is shown.
  const Case cases[] = {
      {"cut inside the data", cutInData},
      {"closing a frame dropped at its length byte", droppedAtLength},
      {"alone between frames", {0x03}},
      {"right after a refusal", {0x15, 0x03}},
      {"before a reply", Join({0x03}, ReplyFrame(0x22, 43, "later"))},
  };
  for (const auto& c : cases) {
    (void)FeedExchange(43, good);  // leaves a sum, a checksum and a text behind
    const RetData r = FeedExchange(43, c.bytes);
    EXPECT_EQ(r.ErrorFlags, ErrorFlag::Checksum) << c.what;
    EXPECT_EQ(r.FieldCount, 0) << c.what;
    EXPECT_STREQ(r.ReplyText, "") << c.what;
    ExpectNoStatus(r);
  }
}

TEST(ReplyParser, AReplyCutShortNeverShowsAnEarlierReplysBytes) {
  (void)FeedExchange(43, ReplyFrame(0x21, 43, "ABCDEFGHIJ"));
  Bytes cut = ReplyFrame(0x22, 43, "XYZW");
  cut.resize(6);  // 01 len seq cmd X Y
  // The two characters that arrived are shown even though the reply never completed. The text must
  // end right behind them, or the earlier CDEFGHIJ would follow.
  const RetData r = FeedExchange(43, cut);
  EXPECT_EQ(r.ErrorFlags, ErrorFlag::NoReply);
  EXPECT_STREQ(r.ReplyText, "XY");
}

TEST(ReplyParser, FixedPointsOutOfShapeDropTheFrame) {
  struct Case {
    const char* what;
    std::size_t at;
    uint8_t byte;
  };
  // With "ab" as data, offsets 4 and 5 hold the text, 6 the 0x04, 7 to 12 the status and 13 the
  // 0x05. The length and sequence values are each one below the lowest accepted.
  const Case cases[] = {
      {"length below 0x2B", 1, 0x2A},
      {"sequence below 0x20", 2, 0x1F},
      {"no 0x04 after the data", 6, 0x06},
      {"no 0x05 after the status", 13, 0x06},
  };
  for (const auto& c : cases) {
    Bytes frame = ReplyFrame(0x21, 43, "ab");
    frame[c.at] = c.byte;
    frame.pop_back();  // without its 0x03 the dropped frame completes nothing
    const RetData r = FeedExchange(43, frame);
    EXPECT_EQ(r.ErrorFlags, ErrorFlag::NoReply) << c.what;
  }
}

}  // namespace
