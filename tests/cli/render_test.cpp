// The account of a job as tivlan-cli renders it, for the outcomes a stand-in
// cannot produce on demand: the exit code, the error's kind and message, and
// the JSON fields, parsed back.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/jobs.h"
#include "cli/report.h"
#include "json_reader.h"

namespace cli_test {
namespace {

using cli::Command;
using cli::JsonObject;
using cli::PortResult;
using cli::RenderAccount;
using ::testing::HasSubstr;

job::Account WriteStoppedAtLine3(uint32_t flags, bool frameSent) {
  job::Account account;
  account.job = job::JobKind::Write;
  account.readBack = true;
  account.ended = job::Phase::Lines;
  // Counts from zero: 2 here is the line that the messages call 3.
  account.line = 2;
  account.sent = {"A", "B", "C", "D", "E", "F", "G", "H"};
  account.written[0] = job::WriteState::Written;
  account.written[1] = job::WriteState::Written;
  // A frame that went out may have been carried out even if no reply came, so its line is in
  // doubt. A frame that never left cannot have changed the printer.
  account.written[2] = frameSent ? job::WriteState::Unconfirmed : job::WriteState::NotWritten;
  account.anyExchange = true;
  account.last.ran = true;
  account.last.frameSent = frameSent;
  account.last.flags = flags;
  return account;
}

std::vector<int> Numbers(const Json& list) {
  std::vector<int> numbers;
  for (const Json& item : list.items) {
    numbers.push_back(static_cast<int>(item.number));
  }
  return numbers;
}

TEST(CliRender, ALostLineIsExitFiveWithItsOwnKindAndTheLineLeftUnknownOrNotWritten) {
  struct Case {
    bool frameSent;
    std::vector<int> unconfirmed;
    std::vector<int> notWritten;
    const char* sentence;
  };
  const Case cases[] = {
      {true,
       {3},
       {4, 5, 6, 7, 8},
       "Записаны строки 1–2 из 8. Строка 3 отправлена, но принтер её не подтвердил: записана ли она, "
       "неизвестно. Строки 4–8 не записаны."},
      {false, {}, {3, 4, 5, 6, 7, 8}, "Записаны строки 1–2 из 8. Строки 3–8 не записаны."},
  };
  for (const Case& c : cases) {
    PortResult result;
    result.port = "COM1";
    result.command = Command::Write;
    // Both flags are set at once. The expected code 5 and the kind "line_lost" show that the lost
    // line outranks the missing reply.
    RenderAccount(result, WriteStoppedAtLine3(ErrorFlag::LineLost | ErrorFlag::NoReply, c.frameSent),
                  nullptr);
    EXPECT_EQ(result.exitCode, 5);
    // The message is compared whole: the failed step with its cause, the account of the lines,
    // then the advice, parted by line breaks.
    EXPECT_EQ(result.message, "запись строки 3: Связь с принтером потеряна: COM-порт закрыт или отключён.\n" +
                                  std::string(c.sentence) +
                                  "\nПроверьте кабель и адаптер COM-порта и запустите задание снова.");
    Json object;
    ASSERT_TRUE(ParseJson(JsonObject(result), object));
    EXPECT_EQ(object["error"]["kind"].text, "line_lost");
    EXPECT_EQ(object["error"]["code"].number, 5);
    EXPECT_TRUE(object["status"].IsNull()) << "no reply, no status";
    EXPECT_TRUE(object["flags"].items.empty()) << "the link's outcome is no status flag";
    EXPECT_EQ(Numbers(object["written"]), (std::vector<int>{1, 2}));
    EXPECT_EQ(Numbers(object["unconfirmed"]), c.unconfirmed);
    EXPECT_EQ(Numbers(object["not_written"]), c.notWritten);
    EXPECT_TRUE(object["read_back"].IsNull()) << "the read-back never started";
    ASSERT_EQ(object["lines"].items.size(), 8U);
    EXPECT_EQ(object["lines"].items[1].text, "B");
    EXPECT_TRUE(object["lines"].items[2].IsNull());
  }
}

TEST(CliRender, TheStatusAndFlagsAreThoseOfTheExchangeThatEndedTheJob) {
  job::Account account = WriteStoppedAtLine3(0x00000200, true);
  // Replaces the Unconfirmed that the helper sets for a sent frame. Here the printer did reply,
  // with an error, so the line is known not to be written.
  account.written[2] = job::WriteState::NotWritten;
  account.last.status = {0, 0, 1, 0, 0, 0};
  PortResult result;
  result.command = Command::Write;
  RenderAccount(result, account, nullptr);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.kind, "printer_status");
  EXPECT_EQ(result.status, std::optional<std::string>("00 00 01 00 00 00"));
  EXPECT_EQ(result.flags, std::vector<std::string>{"Нет бумаги"});
  EXPECT_THAT(result.message, HasSubstr("запись строки 3: Нет бумаги\nЗаписаны строки 1–2 из 8."));
}

}  // namespace
}  // namespace cli_test
