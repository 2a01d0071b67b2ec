// Message boxes: the real modal box, the test hook, the exception report.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <string>
#include <vector>

#include "modal_box.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/SysUtils.h"

// ShowMessage does not return while its box is up, so the helper's timer has to record the box and
// press OK from inside that wait; the checks below read the SeenBox copy after the box has gone.
TEST(ShowMessage, ShowsAModalBoxWithOneOkButtonNoIconAndTheApplicationsTitle) {
  ASSERT_NE(Application, nullptr);
  const SeenBox box = PressOkOnModalBox([] { ShowMessage("Ошибка подключения!"); });

  ASSERT_TRUE(box.found);
  EXPECT_EQ(box.text, QString("Ошибка подключения!"));
  EXPECT_EQ(box.title.toStdString(), Application->Title());
  // With no title set by the test, the title is the program's file name without its directory and
  // last suffix: /x/tests.bin would give "tests".
  EXPECT_EQ(box.title, QFileInfo(QApplication::applicationFilePath()).completeBaseName());
  EXPECT_EQ(box.icon, QMessageBox::NoIcon);
  EXPECT_EQ(box.buttonCount, 1);
  EXPECT_TRUE(box.okButton);
  EXPECT_TRUE(box.applicationModal);
}

TEST(ShowMessage, AHookTakesTheTextInsteadOfABox) {
  std::vector<std::string> shown;
  SetShowMessageHook([&shown](const std::string& text) { shown.push_back(text); });
  const SeenBox box = PressOkOnModalBox([] { ShowMessage("Таймаут"); });
  // The hook holds a reference to the local vector, so it is cleared before that vector goes;
  // later cases also need the real box back.
  SetShowMessageHook({});

  EXPECT_FALSE(box.found);
  EXPECT_EQ(shown, (std::vector<std::string>{"Таймаут"}));
}

TEST(AskYesNo, AsksInAModalBoxWithDaAndNetTheApplicationsTitleAndTheDefaultGiven) {
  struct Case {
    TModalResult defaultButton;
    const char* pressed;  // empty: closed as Escape closes it
    TModalResult answer;
  };
  // Each pressed button differs from the default except in the second row, so an answer that
  // merely echoed the default would fail. The last row shows that Escape means mrNo even when the
  // default is mrYes.
  const Case cases[] = {
      {mrNo, "Да", mrYes},
      {mrNo, "Нет", mrNo},
      {mrYes, "Нет", mrNo},
      {mrYes, "", mrNo},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so a call that never assigned it fails: the
    // first row expects mrYes and starts at mrNo.
    TModalResult answer = mrYes == c.answer ? mrNo : mrYes;
    const SeenBox box = PressButtonOnModalBox(
        [&] { answer = AskYesNo("Записать их в принтер?", c.defaultButton); }, QString(c.pressed));
    const std::string what = std::string("pressed '") + c.pressed + "'";
    ASSERT_TRUE(box.found) << what;
    EXPECT_EQ(answer, c.answer) << what;
    EXPECT_EQ(box.text, QString("Записать их в принтер?"));
    EXPECT_EQ(box.title.toStdString(), Application->Title());
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.buttons, (QStringList{"Да", "Нет"})) << what;
    EXPECT_EQ(box.defaultButton, QString(c.defaultButton == mrYes ? "Да" : "Нет")) << what;
    EXPECT_TRUE(box.applicationModal);
  }
}

TEST(AskYesNo, TheButtonsCarryTheCaptionsTheProgramGave) {
  SetQuestionButtons("Так", "Ні");
  struct Case {
    TModalResult defaultButton;
    const char* pressed;
    TModalResult answer;
  };
  // The first caption given stands for mrYes and the second for mrNo; each row presses the button
  // that is not the default.
  for (const Case c : {Case{mrNo, "Так", mrYes}, Case{mrYes, "Ні", mrNo}}) {
    TModalResult answer = c.answer == mrYes ? mrNo : mrYes;
    const SeenBox box = PressButtonOnModalBox([&] { answer = AskYesNo("Прочитати?", c.defaultButton); },
                                              QString(c.pressed));
    ASSERT_TRUE(box.found) << c.pressed;
    EXPECT_EQ(answer, c.answer) << c.pressed;
    EXPECT_EQ(box.buttons, (QStringList{"Так", "Ні"}));
    EXPECT_EQ(box.defaultButton, QString(c.defaultButton == mrYes ? "Так" : "Ні"));
  }
  // The captions outlast the case, and other cases expect these two.
  SetQuestionButtons("Да", "Нет");
}

TEST(AskYesNo, AHookAnswersInsteadOfABox) {
  std::vector<std::string> asked;
  SetAskYesNoHook([&asked](const std::string& text, TModalResult defaultButton) {
    asked.push_back(text + (defaultButton == mrYes ? " (да)" : " (нет)"));
    // Differs from both the default passed and the button the helper would press, so mrYes can
    // only have come from the hook.
    return mrYes;
  });
  TModalResult answer = mrNo;
  const SeenBox box = PressButtonOnModalBox([&] { answer = AskYesNo("Прочитать?", mrNo); }, "Нет");
  SetAskYesNoHook({});

  EXPECT_FALSE(box.found);
  EXPECT_EQ(answer, mrYes);
  EXPECT_EQ(asked, (std::vector<std::string>{"Прочитать? (нет)"}));
}

TEST(ShowException, ReportsTheMessageWithAFullStopAndAnErrorIcon) {
  struct Case {
    const char* message;
    const char* shown;
  };
  // A full stop is added only where one is lacking: "Нет памяти" gains it, "Done." is not given a
  // second, and an empty message stays empty.
  for (const Case c : {Case{"Нет памяти", "Нет памяти."}, Case{"Done.", "Done."}, Case{"", ""}}) {
    const SeenBox box = PressOkOnModalBox([&c] { Application->ShowException(Exception(c.message)); });
    ASSERT_TRUE(box.found) << c.message;
    EXPECT_EQ(box.text, QString(c.shown));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttonCount, 1);
    EXPECT_EQ(box.title.toStdString(), Application->Title());
  }
}
