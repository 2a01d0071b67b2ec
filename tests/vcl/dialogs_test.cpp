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

TEST(ShowMessage, ShowsAModalBoxWithOneOkButtonNoIconAndTheApplicationsTitle) {
  ASSERT_NE(Application, nullptr);
  const SeenBox box = PressOkOnModalBox([] { ShowMessage("Ошибка подключения!"); });

  ASSERT_TRUE(box.found);
  EXPECT_EQ(box.text, QString("Ошибка подключения!"));
  EXPECT_EQ(box.title.toStdString(), Application->Title());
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
  SetShowMessageHook({});

  EXPECT_FALSE(box.found);
  EXPECT_EQ(shown, (std::vector<std::string>{"Таймаут"}));
}

TEST(ShowException, ReportsTheMessageWithAFullStopAndAnErrorIcon) {
  struct Case {
    const char* message;
    const char* shown;
  };
  for (const Case c : {Case{"Нет памяти", "Нет памяти."}, Case{"Done.", "Done."}, Case{"", ""}}) {
    const SeenBox box = PressOkOnModalBox([&c] { Application->ShowException(Exception(c.message)); });
    ASSERT_TRUE(box.found) << c.message;
    EXPECT_EQ(box.text, QString(c.shown));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttonCount, 1);
    EXPECT_EQ(box.title.toStdString(), Application->Title());
  }
}
