// Controls: where their widgets land, who owns whom, and the tab order.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <string>
#include <vector>

#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/qt/QtPeer.h"

namespace {

// The widgets that Tab visits after first, in the order Qt visits them.
std::vector<QWidget*> QtTabOrderFrom(QWidget* first, std::size_t count) {
  // The starting widget is the first entry, so count is the length of the whole result, not the
  // number of steps.
  std::vector<QWidget*> order{first};
  QWidget* at = first;
  while (order.size() < count) {
    at = at->nextInFocusChain();
    // The focus chain is a ring. Without this exit the loop would never end when fewer than count
    // widgets accept Tab.
    if (at == first) {
      break;
    }
    // The chain also links widgets that Tab passes over, so only those with the tab bit are kept.
    // Visibility is not looked at, which lets this work before the form is shown.
    if ((at->focusPolicy() & Qt::TabFocus) != 0) {
      order.push_back(at);
    }
  }
  return order;
}

}  // namespace

TEST(Controls, BoundsAndParentsReachTheWidgets) {
  TForm form(nullptr);
  auto* box = new TGroupBox(&form);
  box->SetParent(&form);
  box->SetBounds(16, 24, 297, 201);
  auto* edit = new TEdit(&form);
  // The edit gets its bounds before its parent, the group box above after it. Either order must
  // give the same geometry.
  edit->SetBounds(32, 16, 249, 21);
  edit->SetParent(box);

  EXPECT_EQ(QtWidget(*box)->parentWidget(), QtWidget(form));
  EXPECT_EQ(QtWidget(*edit)->parentWidget(), QtWidget(*box));
  EXPECT_EQ(QtWidget(*edit)->geometry(), QRect(32, 16, 249, 21));
  EXPECT_EQ(box->ControlCount(), 1);

  edit->SetLeft(40);
  EXPECT_EQ(QtWidget(*edit)->geometry(), QRect(40, 16, 249, 21));

  // A new parent has to take the edit out of the old one's list as well as move the Qt widget,
  // hence the count of 0 below.
  edit->SetParent(&form);
  EXPECT_EQ(QtWidget(*edit)->parentWidget(), QtWidget(form));
  EXPECT_EQ(box->ControlCount(), 0);
  EXPECT_EQ(edit->Parent(), &form);
}

TEST(Controls, TabOrderMovesTheOthersAndQtFollows) {
  TForm form(nullptr);
  auto make = [&form](TWinControl* parent, const char* name) {
    auto* edit = new TEdit(&form);
    edit->SetName(name);
    edit->SetParent(parent);
    return edit;
  };
  TEdit* a = make(&form, "a");
  auto* box = new TGroupBox(&form);
  box->SetParent(&form);
  TEdit* d = make(box, "d");
  TEdit* e = make(box, "e");
  TEdit* b = make(&form, "b");
  TEdit* c = make(&form, "c");

  // By creation the form's children stand as a, box, b, c at 0 to 3. Moving c to 0 shifts the
  // others up by one. The edits d and e are numbered apart, within the box.
  c->SetTabOrder(0);
  EXPECT_EQ(c->TabOrder(), 0);
  EXPECT_EQ(a->TabOrder(), 1);
  EXPECT_EQ(box->TabOrder(), 2);
  EXPECT_EQ(b->TabOrder(), 3);
  e->SetTabOrder(0);

  // The box is not a stop itself: its children, e before d after the second move, fill its place
  // between a and b.
  const std::vector<TWinControl*> expected = {c, a, e, d, b};
  EXPECT_EQ(form.TabChain(), expected);
  std::vector<QWidget*> expectedWidgets;
  expectedWidgets.reserve(expected.size());
  for (TWinControl* control : expected) {
    expectedWidgets.push_back(QtWidget(*control));
  }
  EXPECT_EQ(QtTabOrderFrom(QtWidget(*c), expected.size()), expectedWidgets);

  // And the keyboard goes that way.
  form.SetBounds(0, 0, 200, 200);
  form.Show();
  // Key presses follow the focus widget, which exists only while a window of the application is
  // active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(QtWidget(form)));
  c->SetFocus();
  for (std::size_t i = 1; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(expected[i]->Focused()) << "after " << i << " tabs";
  }
  form.Close();
}

namespace {

// Notes its label in a shared log when it is destroyed. The log is held by reference, so it must
// outlive every component that writes to it.
class Recorded : public TComponent {
 public:
  Recorded(TComponent* owner, std::vector<std::string>& log, std::string name)
      : TComponent(owner), log_(log), label_(std::move(name)) {}
  ~Recorded() override { log_.push_back(label_); }

 private:
  std::vector<std::string>& log_;
  std::string label_;
};

}  // namespace

TEST(Controls, AnOwnerDestroysItsComponentsNewestFirst) {
  std::vector<std::string> log;
  {
    Recorded owner(nullptr, log, "owner");
    new Recorded(&owner, log, "first");
    auto* second = new Recorded(&owner, log, "second");
    new Recorded(second, log, "second's own");
    new Recorded(&owner, log, "third");
    // Only direct components count: "second's own" belongs to second and is not among the three.
    EXPECT_EQ(owner.ComponentCount(), 3);
  }
  // Each component's own destructor runs first, then its components go, newest first.
  EXPECT_EQ(log, (std::vector<std::string>{"owner", "third", "second", "second's own", "first"}));
}

TEST(Controls, AHolderDestroyedBeforeItsControlsLetsThemLive) {
  auto* box = new TGroupBox(nullptr);
  auto* edit = new TEdit(nullptr);
  edit->SetParent(box);
  // Neither control has an owner, so the test deletes both. A QWidget deletes its child widgets,
  // so the edit's widget must be released from the box before the box's own widget goes.
  delete box;
  EXPECT_EQ(edit->Parent(), nullptr);
  ASSERT_NE(QtWidget(*edit), nullptr);  // Qt did not take it along
  edit->SetText("still here");
  EXPECT_EQ(edit->Text(), "still here");
  delete edit;
}
