// The link's exchange over a scripted port (platform/scripted/): its waits,
// its cap, the purge and the quiet read, a port that does not take the frame
// and a line that hangs up, all in virtual time.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "link/internal/link_state.h"
#include "link/internal/test_seam.h"
#include "link/internal/wire.h"
#include "link/link.h"
#include "platform/scripted/scripted_port.h"
#include "support/frame_bytes.h"

namespace {

using scripted_port::Read;
using scripted_port::Recorded;
using scripted_port::Write;
using test_support::Bytes;
using test_support::Hex;
using test_support::ReplyFrame;

constexpr int64_t kCapMs = link_state::CapOf(link_state::SilentReadsOf(DefaultSilenceWaitMs));

std::vector<RetData> g_delivered;
void Collect(RetData& r) {
  g_delivered.push_back(r);
}

struct Traced {
  int32_t direction;
  Bytes bytes;
};
std::vector<Traced> g_traced;
void Trace(int32_t direction, const uint8_t* bytes, int32_t count) {
  g_traced.push_back({direction, Bytes(bytes, bytes + count)});
}

void Script(const Bytes& bytes, uint32_t delayMs = 0) {
  ASSERT_TRUE(scripted_port::AddBytes(bytes.data(), bytes.size(), delayMs));
}

// The sequence byte of the next exchange's frame, the counter set to a known value first.
uint8_t NextSequence() {
  link_seam::SetSequenceCounter(0);
  return wire::kSequenceBase + 1;
}

class ScriptedLink : public ::testing::Test {
 protected:
  void SetUp() override {
    scripted_port::Reset();
    g_delivered.clear();
    g_traced.clear();
    SetTraceHook(Trace);
    ASSERT_GE(OpenPort(1, 19200), 0);
    scripted_port::NewScript();
  }
  void TearDown() override {
    SetTraceHook(nullptr);
    SetSilenceWait(0);
    (void)ClosePort();
  }
  // One status exchange; how long it took in virtual time.
  int64_t Exchange() {
    const int64_t start = scripted_port::Now();
    EXPECT_EQ(ReadStatus(nullptr, Collect, 0, 0), 0);
    return scripted_port::Now() - start;
  }
  const RetData& Last() { return g_delivered.back(); }
  std::size_t SentTraces() const {
    std::size_t n = 0;
    for (const Traced& t : g_traced) {
      n += t.direction == TraceSent ? 1 : 0;
    }
    return n;
  }
};

// Silence takes the whole wait; a reply ends it at the first quiet read after
// it; every byte restarts it, so a printer sending 0x16 more often than the
// wait is long is heard however long it takes (up to the cap).
TEST_F(ScriptedLink, TheSilenceWaitDecidesWhetherASlowPrinterIsHeard) {
  struct Case {
    const char* what;
    int32_t waitMs;
    int32_t silentReadsFirst;  // empty reads before the printer answers
    int32_t busyBytes;         // 0x16 bytes, each after 90 ms, before the reply
    uint32_t flags;
    int64_t tookMs;
  };
  const Case cases[] = {
      {"silence: the whole wait", 0, 1000, 0, ErrorFlag::NoReply, 5000},
      {"an answer after 4.9 s", 0, 49, 0, 0, 4900 + 100},
      {"an answer after 5 s is too late", 0, 50, 0, ErrorFlag::NoReply, 5000},
      {"a short wait misses a slow printer", 300, 10, 0, ErrorFlag::NoReply, 300},
      {"rounded up to whole reads", 250, 3, 0, ErrorFlag::NoReply, 300},
      {"a short wait, bytes in between", 300, 0, 20, 0, 20 * 90 + 100},
      {"restored by a wait <= 0", -1, 10, 0, 0, 1000 + 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetSilenceWait(c.waitMs);
    scripted_port::NewScript();
    const uint8_t sequence = NextSequence();
    ASSERT_TRUE(scripted_port::AddSilence(c.silentReadsFirst));
    for (int32_t i = 0; i < c.busyBytes; ++i) {
      ASSERT_TRUE(scripted_port::AddRead({Read::Byte, wire::kSynchronous, 90}));
    }
    Script(ReplyFrame(sequence, 74, ""));
    EXPECT_EQ(Exchange(), c.tookMs);
    ASSERT_FALSE(g_delivered.empty());
    EXPECT_EQ(Last().ErrorFlags, c.flags);
    EXPECT_TRUE(LastFrameSent());
  }
}

// Noise that never stops ends the exchange at the cap, the silence wait plus five seconds.
TEST_F(ScriptedLink, ALineThatNeverFallsQuietEndsAtTheCap) {
  struct Case {
    const char* what;
    int32_t waitMs;
    uint32_t gapMs;
  };
  for (const Case c : {Case{"the usual wait, a byte every 5 ms", 0, 5}, Case{"a byte every 99 ms", 0, 99},
                       Case{"a short wait", 300, 20}}) {
    SCOPED_TRACE(c.what);
    SetSilenceWait(c.waitMs);
    scripted_port::NewScript();
    for (int i = 0; i < 30000; ++i) {
      ASSERT_TRUE(scripted_port::AddRead({Read::Byte, static_cast<uint8_t>(0x20 + i % 3), c.gapMs}));
    }
    const int64_t cap = link_state::CapOf(link_state::SilentReadsOf(c.waitMs > 0 ? c.waitMs : 5000));
    const int64_t took = Exchange();
    EXPECT_GE(took, cap);
    EXPECT_LT(took, cap + static_cast<int64_t>(c.gapMs) + 1);
    EXPECT_EQ(Last().ErrorFlags, ErrorFlag::NoReply);
  }
}

// Bytes that wait in the receive queue when the frame goes out are an earlier
// exchange's: purged, never taken for this one's reply.
TEST_F(ScriptedLink, AReplyLeftInTheQueueBeforeTheFrameIsPurged) {
  const uint8_t sequence = NextSequence();
  const Bytes stale = ReplyFrame(sequence, 74, "stale");
  ASSERT_TRUE(scripted_port::Queue(stale.data(), stale.size()));
  EXPECT_EQ(Exchange(), 5000);
  EXPECT_EQ(Last().ErrorFlags, ErrorFlag::NoReply);
  EXPECT_GE(Recorded().purges, 1);
}

// The quiet read after a reply catches what follows it: a refusal, a second reply.
TEST_F(ScriptedLink, TheQuietReadAfterAReplyCatchesARefusalRightBehindIt) {
  struct Case {
    const char* what;
    uint32_t delayOfLastMs;  // when the byte behind the reply comes
    bool behind;
    uint32_t flags;
  };
  const Case cases[] = {
      {"a clean reply, nothing behind", 0, false, 0},
      {"a clean reply, then 0x15 at once", 0, true, ErrorFlag::Refused},
      {"a clean reply, then 0x15 within the read", 99, true, ErrorFlag::Refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scripted_port::NewScript();
    Script(ReplyFrame(NextSequence(), 74, ""));
    if (c.behind) {
      ASSERT_TRUE(scripted_port::AddRead({Read::Byte, wire::kRefusal, c.delayOfLastMs}));
    }
    (void)Exchange();
    EXPECT_EQ(Last().ErrorFlags, c.flags);
  }
}

// Whether the printer answered the frame at all, beside a refusal: a 0x15 in
// place of a reply is a refusal only; a whole reply of this frame before or
// after it is an answer as well. A reply with a bad checksum, or of another
// frame, is none.
TEST_F(ScriptedLink, OwnReplyArrivedTellsARefusalInPlaceOfAReplyFromOneBesideIt) {
  struct Case {
    const char* what;
    std::vector<Bytes> (*bytes)(uint8_t sequence);
    uint32_t flags;
    bool answered;
  };
  static const Bytes kRefusal{wire::kRefusal};
  const Case cases[] = {
      {"nothing", [](uint8_t) { return std::vector<Bytes>{}; }, ErrorFlag::NoReply, false},
      {"0x15 alone", [](uint8_t) { return std::vector<Bytes>{kRefusal}; }, ErrorFlag::Refused, false},
      {"a clean reply", [](uint8_t s) { return std::vector<Bytes>{ReplyFrame(s, 74, "")}; }, 0, true},
      {"a clean reply, then 0x15",
       [](uint8_t s) {
         return std::vector<Bytes>{ReplyFrame(s, 74, ""), kRefusal};
       },
       ErrorFlag::Refused, true},
      {"0x15, then a clean reply",
       [](uint8_t s) {
         return std::vector<Bytes>{kRefusal, ReplyFrame(s, 74, "")};
       },
       ErrorFlag::Refused, true},
      {"a reply with a bad checksum, then 0x15",
       [](uint8_t s) {
         Bytes bad = ReplyFrame(s, 74, "");
         bad[bad.size() - 2] ^= 0x01;
         return std::vector<Bytes>{bad, kRefusal};
       },
       ErrorFlag::Refused, false},
      {"another frame's reply, then 0x15",
       [](uint8_t s) {
         return std::vector<Bytes>{ReplyFrame(static_cast<uint8_t>(s + 1), 74, ""), kRefusal};
       },
       ErrorFlag::Refused, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scripted_port::NewScript();
    for (const Bytes& part : c.bytes(NextSequence())) {
      Script(part);
    }
    (void)Exchange();
    EXPECT_EQ(Last().ErrorFlags, c.flags);
    EXPECT_EQ(OwnReplyArrived(), c.answered);
  }
}

// A frame the port does not take whole is never answered, never traced as
// sent, and the exchange ends at once, reading nothing: the line is lost.
TEST_F(ScriptedLink, AFrameThePortDidNotTakeWholeEndsTheExchangeAtOnce) {
  for (const Write outcome : {Write::Short, Write::Error}) {
    SCOPED_TRACE(static_cast<int>(outcome));
    scripted_port::NewScript();
    g_traced.clear();
    ASSERT_TRUE(scripted_port::AddWrite(outcome));
    Script(ReplyFrame(NextSequence(), 74, ""));  // a reply that must not be read
    EXPECT_EQ(Exchange(), 0);
    EXPECT_EQ(Last().ErrorFlags, ErrorFlag::LineLost | ErrorFlag::NoReply);
    EXPECT_FALSE(LastFrameSent());
    EXPECT_EQ(Recorded().reads, 0);
    EXPECT_TRUE(g_traced.empty());
  }
  // The next frame the port takes is answered as ever.
  scripted_port::NewScript();
  Script(ReplyFrame(NextSequence(), 74, ""));
  (void)Exchange();
  EXPECT_EQ(Last().ErrorFlags, 0u);
  EXPECT_TRUE(LastFrameSent());
  EXPECT_EQ(SentTraces(), 1u);
}

// A hang-up while the reply is awaited ends the exchange there and then:
// nothing is read after it. A reply that was complete before it stands.
TEST_F(ScriptedLink, AHangUpWhileWaitingEndsTheExchangeAtOnce) {
  const Bytes reply = ReplyFrame(wire::kSequenceBase + 1, 74, "");
  struct Case {
    const char* what;
    int32_t silentReadsBefore;
    std::size_t replyBytesBefore;
    uint32_t flags;
  };
  const Case cases[] = {
      {"at once", 0, 0, ErrorFlag::LineLost | ErrorFlag::NoReply},
      {"after two seconds of silence", 20, 0, ErrorFlag::LineLost | ErrorFlag::NoReply},
      {"in the middle of the reply", 3, 7, ErrorFlag::LineLost | ErrorFlag::NoReply},
      {"right after the reply", 0, reply.size(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scripted_port::NewScript();
    (void)NextSequence();
    ASSERT_TRUE(scripted_port::AddSilence(c.silentReadsBefore));
    Script(Bytes(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(c.replyBytesBefore)));
    ASSERT_TRUE(scripted_port::AddRead({Read::HangUp, 0, 0}));
    ASSERT_TRUE(scripted_port::AddSilence(100));
    EXPECT_EQ(Exchange(), c.silentReadsBefore * 100);
    EXPECT_EQ(Last().ErrorFlags, c.flags);
    EXPECT_TRUE(LastFrameSent()) << "the frame left; the answer did not come";
    EXPECT_TRUE(Recorded().hungUp);
    EXPECT_EQ(Recorded().readsAfterHangUp, 0);
  }
  // Still hung up, the next frame cannot leave.
  (void)Exchange();
  EXPECT_EQ(Last().ErrorFlags, ErrorFlag::LineLost | ErrorFlag::NoReply);
  EXPECT_FALSE(LastFrameSent());
  EXPECT_EQ(Recorded().readsAfterHangUp, 0);
}

// A line error (framing, overrun) drops the frame in progress: what follows
// it cannot complete that frame, and the wait goes on.
TEST_F(ScriptedLink, ALineErrorDropsTheFrameInProgress) {
  const Bytes reply = ReplyFrame(NextSequence(), 74, "xx");
  Script(Bytes(reply.begin(), reply.begin() + 6));
  ASSERT_TRUE(scripted_port::AddRead({Read::LineError, 0, 0}));
  Script(Bytes(reply.begin() + 6, reply.end()));
  EXPECT_EQ(Exchange(), 100);
  EXPECT_EQ(Last().ErrorFlags, ErrorFlag::Checksum) << "the rest alone closes no frame of its own";
  EXPECT_STREQ(Last().ReplyText, "");
}

// After a failed open, with the port closed, or when it fails to close: the
// frame cannot leave, and the link says so.
TEST_F(ScriptedLink, OpeningAndClosingFailuresLeaveNoPortToWriteTo) {
  struct Case {
    const char* what;
    void (*fail)();
    PortFailure reason;
  };
  const Case cases[] = {
      {"the open fails", [] { scripted_port::FailNextOpen(comm::OpenReason::Busy); }, PortFailure::Busy},
      {"the line is refused", scripted_port::FailNextLineSetup, PortFailure::SettingsRefused},
      {"the read time-out is refused", scripted_port::FailNextReadTimeout, PortFailure::Other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.fail();
    EXPECT_EQ(OpenPort(1, 19200), -1);
    EXPECT_EQ(LastOpenFailure().reason, c.reason);
    (void)Exchange();
    EXPECT_EQ(Last().ErrorFlags, ErrorFlag::LineLost | ErrorFlag::NoReply);
    EXPECT_EQ(ClosePort(), 0) << "nothing left to close";
    ASSERT_GE(OpenPort(1, 19200), 0);
  }
  scripted_port::FailNextClose();
  EXPECT_EQ(ClosePort(), 0);
  EXPECT_EQ(ClosePort(), 0) << "the handle is gone either way";
}

}  // namespace
