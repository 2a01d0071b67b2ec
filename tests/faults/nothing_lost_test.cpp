// Nothing lost: every printable Windows-1251 character, typed into the eight
// edits key by key, reaches the printer as exactly its byte and comes back
// into the window exactly as typed.

#include <gtest/gtest.h>

#include <QKeySequence>
#include <QString>
#include <QTest>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "fault_window.h"
#include "vcl/qt/QtPeer.h"

namespace faults {
namespace {

// Windows-1251 0x80 to 0xBF, written out here rather than taken from the
// tool's own code page, so that a wrong entry there cannot cancel out.
// 0x98 has no character (0).
constexpr std::array<char16_t, 64> kUpper = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

struct Character {
  unsigned byte;
  char16_t unicode;
};

// 0x20 to 0x7E, then 0x80 to 0xFF without 0x98: 222 characters.
std::vector<Character> PrintableCp1251() {
  std::vector<Character> all;
  for (unsigned b = 0x20; b <= 0x7E; ++b) {
    all.push_back({b, static_cast<char16_t>(b)});
  }
  for (unsigned b = 0x80; b <= 0xFF; ++b) {
    const char16_t u = b >= 0xC0 ? static_cast<char16_t>(0x0410 + (b - 0xC0)) : kUpper[b - 0x80];
    if (u != 0) {
      all.push_back({b, u});
    }
  }
  return all;
}

std::string Hex(const std::vector<unsigned>& bytes) {
  std::string text;
  char digits[3];
  for (unsigned b : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", b);
    text += digits;
  }
  return text;
}

class NothingLost : public FaultWindow {
 protected:
  // Empties the edit with the keyboard: select all, delete.
  void ClearByKeys(TEdit& edit) {
    QWidget* widget = QtWidget(edit);
    QTest::keySequence(widget, QKeySequence::SelectAll);
    QTest::keyClick(widget, Qt::Key_Delete);
  }
  // Types the text key by key, as a keyboard delivers it: the key code of a
  // character key is its upper-case code point, its text the character.
  static void Type(TEdit& edit, const QString& text) {
    for (const QChar c : text) {
      QTest::sendKeyEvent(QTest::Click, QtWidget(edit), static_cast<Qt::Key>(c.toUpper().unicode()),
                          QString(c), Qt::NoModifier);
    }
  }
};

TEST_F(NothingLost, EveryPrintableCharacterTypedIsWrittenAndReadBackExactly) {
  const std::vector<Character> all = PrintableCp1251();
  ASSERT_EQ(all.size(), 222U);
  StartStandIn({});
  ChoosePortAndBaud();
  Press(*form->Button4);
  ASSERT_EQ(Describe(State()), Describe(ConnectedState()));

  // Spread over the eight lines, 28 to a line: within the 36 an edit takes.
  constexpr std::size_t kPerLine = 28;
  std::array<QString, 8> typed;
  std::array<std::vector<unsigned>, 8> bytes;
  for (std::size_t k = 0; k < all.size(); ++k) {
    typed[k / kPerLine].append(QChar(all[k].unicode));
    bytes[k / kPerLine].push_back(all[k].byte);
  }
  for (int item = 0; item < 8; ++item) {
    TEdit& edit = *Line(item);
    ClearByKeys(edit);
    ASSERT_EQ(edit.Text(), "");
    Type(edit, typed[static_cast<std::size_t>(item)]);
    EXPECT_EQ(edit.Text(), typed[static_cast<std::size_t>(item)].toStdString()) << "line " << item + 1;
  }

  Press(*form->Button2);
  // The write's own read-back found every line as sent.
  ASSERT_EQ(messages, std::vector<std::string>{"Записаны и проверены строки 1–8."});
  messages.clear();
  const auto written = standIn->Frames();
  ASSERT_EQ(written.size(), 18U);  // connect, the write's status check, eight lines, their read-back
  std::vector<unsigned> everything;
  for (int item = 0; item < 8; ++item) {
    const RecordedFrame& frame = written[static_cast<std::size_t>(item) + 2];
    std::vector<unsigned> sent = {static_cast<unsigned>('0' + item)};
    sent.insert(sent.end(), bytes[static_cast<std::size_t>(item)].begin(),
                bytes[static_cast<std::size_t>(item)].end());
    EXPECT_EQ(frame.command, 43);
    EXPECT_EQ(frame.hex, Hex(sent)) << "line " << item + 1;
    everything.insert(everything.end(), bytes[static_cast<std::size_t>(item)].begin(),
                      bytes[static_cast<std::size_t>(item)].end());
  }
  std::vector<unsigned> expected;
  for (const Character& c : all) {
    expected.push_back(c.byte);
  }
  EXPECT_EQ(Hex(everything), Hex(expected));

  // Empty the window, so that the read has to bring every line back.
  for (int item = 0; item < 8; ++item) {
    ClearByKeys(*Line(item));
    ASSERT_EQ(Line(item)->Text(), "");
  }
  Press(*form->Button3);  // over lines emptied by hand: asked first, answered «Да»
  ASSERT_EQ(asked.size(), 1U);
  ASSERT_EQ(messages, std::vector<std::string>{});
  for (int item = 0; item < 8; ++item) {
    EXPECT_EQ(Line(item)->Text(), typed[static_cast<std::size_t>(item)].toStdString()) << "line " << item + 1;
  }
  EXPECT_EQ(Describe(State()), Describe(ConnectedState()));
  EXPECT_EQ(standIn->Frames().size(), 27U);

  Report("3000", "nothing lost: 222 printable Windows-1251 characters typed, written, read back",
         "the record holds exactly bytes 20-7E, 80-97, 99-FF; the edits show the typed text",
         ::testing::Test::HasFailure() ? "DIFFERS (see the test's output)" : "as expected", "–", "–");
}

}  // namespace
}  // namespace faults
