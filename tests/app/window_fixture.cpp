/*
 * Builds a fresh application and main window for a test, drives them with simulated keys and
 * clicks, and takes both apart afterwards. SetUp routes message boxes and questions into lists
 * through two hooks, and TearDown removes those hooks because they capture the fixture. EnabledLog
 * separately records when watched controls change between enabled and disabled.
 */
#include "window_fixture.h"

#include <QComboBox>
#include <QEvent>
#include <QTest>
#include <QWidget>

#include "app/Startup.h"
#include "vcl/Dialogs.h"
#include "vcl/qt/QtPeer.h"

void WindowTest::SetUp() {
  messages.clear();  // a case may set up again, for each row of its table
  asked.clear();
  answer = mrYes;
  answerFor = {};
  // The hooks go in before the window is created, so a message shown during start-up is recorded
  // too.
  SetShowMessageHook([this](const std::string& text) { messages.push_back(text); });
  SetAskYesNoHook([this](const std::string& text, TModalResult defaultButton) {
    asked.push_back({text, defaultButton});
    // answerFor and answer are read when the question comes, so a test may change them after
    // SetUp.
    return answerFor ? answerFor(text) : answer;
  });
  application = std::make_unique<TApplication>(1, argv_);
  application->Initialize();
  CreateMainWindow();
  form = Form1;
  form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(QtWidget(*form)));
  // The port list's tooltips come once the window was first drawn.
  ASSERT_TRUE(QTest::qWaitFor([this] { return !form->ComboBox1->ItemHint(0).empty(); }));
}

void WindowTest::TearDown() {
  (void)ClosePort();  // the link is one per process: leave no port behind for the next case
  application.reset();
  Form1 = nullptr;
  SetShowMessageHook({});
  SetAskYesNoHook({});
}

std::vector<std::string> WindowTest::AskedTexts() const {
  std::vector<std::string> texts;
  for (const Asked& question : asked) {
    texts.push_back(question.text);
  }
  return texts;
}

void WindowTest::Choose(TComboBox& combo, int index) {
  // Selects the item above, so that one Down key lands on the target as a user's change. For index
  // 0 this sets -1, no selection, and Down moves to the first item.
  combo.SetItemIndex(index - 1);
  QTest::keyClick(QtWidget(combo), Qt::Key_Down);
  ASSERT_EQ(combo.ItemIndex(), index);
}

void WindowTest::Press(TButton& button) {
  QTest::mouseClick(QtWidget(button), Qt::LeftButton);
}

void WindowTest::Connect(int comNumber, int baudItem) {
  // COM1 is item 0, hence the minus one; baudItem is already an index.
  Choose(*form->ComboBox1, comNumber - 1);
  Choose(*form->ComboBox2, baudItem);
  Press(*form->Button4);
}

void EnabledLog::Watch(TControl& control, const std::string& name) {
  QWidget* widget = QtWidget(control);
  names_[widget] = name;
  widget->installEventFilter(this);
}

bool EnabledLog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    // Qt sends this event after the state has changed, so isEnabled gives the new state.
    const auto* widget = static_cast<QWidget*>(watched);
    entries.push_back(names_[watched] + (widget->isEnabled() ? " on" : " off"));
  }
  // False lets the event go on to the widget.
  return false;
}
