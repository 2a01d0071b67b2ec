#pragma once
// The main window, shown offscreen under an application object of the case's
// own, with message boxes recorded instead of shown, and the operator's
// gestures: choosing in a combo box, pressing a button.

#include <gtest/gtest.h>

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "vcl/Dialogs.h"

class WindowTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Selects the item as the operator does, with the keyboard.
  static void Choose(TComboBox& combo, int index);
  // Presses the button with the mouse.
  static void Press(TButton& button);
  // Chooses COMn and the baud rate's item, then presses Button4.
  void Connect(int comNumber = 1, int baudItem = 1);
  bool Connected() const { return form->Shape1->Brush().Color() != clRed; }

  std::vector<std::string> messages;  // what ShowMessage was given, in order
  // What AskYesNo was asked, in order, with the button the keyboard started on.
  struct Asked {
    std::string text;
    TModalResult defaultButton;
  };
  std::vector<Asked> asked;
  std::vector<std::string> AskedTexts() const;
  TModalResult answer = mrYes;                                     // how every question is answered
  std::function<TModalResult(const std::string& text)> answerFor;  // when set, it answers instead
  TForm1* form = nullptr;
  std::unique_ptr<TApplication> application;

 private:
  char name_[8] = "tivlan";
  char* argv_[2] = {name_, nullptr};
};

// Which of the watched controls were enabled or disabled, in order: "Button2 on".
class EnabledLog : public QObject {
 public:
  void Watch(TControl& control, const std::string& name);
  std::vector<std::string> entries;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::map<QObject*, std::string> names_;
};
