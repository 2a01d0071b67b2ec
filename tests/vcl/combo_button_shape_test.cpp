// Combo boxes, buttons, shapes and colours.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <stdexcept>
#include <vector>

#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/qt/QtPeer.h"

namespace {

// Drives combo boxes, a button, named colours and a shape through the wrapper classes and compares
// the result with the Qt widgets behind them. ShownForm gives a test a visible form, and Add makes
// a control that the form both owns and parents, so the tests never delete one. Setters stand for
// the program's changes and QTest's events for the operator's, and several tests depend on that
// difference. The shape is judged by the pixels grabbed from its widget.
struct ShownForm {
  ShownForm() {
    form.SetBounds(0, 0, 300, 100);
    form.Show();
  }
  ~ShownForm() { form.Close(); }
  template <class T>
  T* Add() {
    auto* control = new T(&form);
    control->SetParent(&form);
    return control;
  }
  TForm form{nullptr};
};

}  // namespace

TEST(ComboBox, ListOnlyAddingItemsSelectsNothing) {
  ShownForm shown;
  auto* combo = shown.Add<TComboBox>();
  combo->SetStyle(csDropDownList);
  combo->SetItemHeight(13);
  for (const char* item : {"9600", "19200", "57600", "115200"}) {
    combo->Items().Add(item);
  }
  auto* box = QtWidgetAs<QComboBox>(*combo);
  EXPECT_FALSE(box->isEditable());
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), "");
  EXPECT_EQ(combo->Items().Count(), 4);
  EXPECT_EQ(combo->Items().Strings(3), "115200");
  // Four items take the indexes 0 to 3, so 4 is the first one past the end. The cast discards the
  // result, as only the exception counts.
  EXPECT_THROW((void)combo->Items().Strings(4), std::out_of_range);
  // The list that drops down draws its items at the item height.
  box->showPopup();
  EXPECT_EQ(box->view()->sizeHintForRow(0), 13);
  box->hidePopup();

  combo->SetItemIndex(1);
  EXPECT_EQ(combo->Text(), "19200");
  combo->SetItemIndex(7);  // no such item: no selection
  EXPECT_EQ(combo->ItemIndex(), -1);
}

TEST(ComboBox, OnChangeRunsForTheOperatorsChoiceOnly) {
  ShownForm shown;
  auto* combo = shown.Add<TComboBox>();
  combo->SetStyle(csDropDownList);
  combo->Items().Add("COM1");
  combo->Items().Add("COM2");
  std::vector<TObject*> senders;
  combo->SetOnChange([&senders](TObject* sender) { senders.push_back(sender); });

  combo->SetItemIndex(1);
  EXPECT_TRUE(senders.empty());

  // With no selection, the Down key goes to row 0. Left at index 1, the last of the two items, the
  // key would change nothing and no event would come.
  combo->SetItemIndex(-1);
  QTest::keyClick(QtWidget(*combo), Qt::Key_Down);
  EXPECT_EQ(combo->ItemIndex(), 0);
  ASSERT_EQ(senders.size(), 1U);
  EXPECT_EQ(senders[0], combo);
}

TEST(Button, ClickRunsOnClickWithTheButtonOnlyWhenEnabled) {
  ShownForm shown;
  auto* button = shown.Add<TButton>();
  button->SetBounds(8, 8, 75, 25);
  button->SetCaption("Закрыть");
  std::vector<TObject*> senders;
  button->SetOnClick([&senders](TObject* sender) { senders.push_back(sender); });

  QTest::mouseClick(QtWidget(*button), Qt::LeftButton);
  button->Click();
  // One entry comes from the mouse and one from Click(), so both ways lead to the same handler
  // with the button as sender.
  EXPECT_EQ(senders, (std::vector<TObject*>{button, button}));
  EXPECT_EQ(QtWidgetAs<QPushButton>(*button)->text(), QString("Закрыть"));

  button->SetEnabled(false);
  QTest::mouseClick(QtWidget(*button), Qt::LeftButton);
  button->Click();
  EXPECT_EQ(senders.size(), 2U);
}

TEST(Colors, NamedColoursAreTheirRgb) {
  EXPECT_EQ(ColorToRGB(clRed), (TRgb{255, 0, 0}));
  EXPECT_EQ(ColorToRGB(clLime), (TRgb{0, 255, 0}));
  EXPECT_EQ(ColorToRGB(clBlack), (TRgb{0, 0, 0}));
  // Red sits in the lowest byte and blue in the third, so 0x00563412 splits into 0x12, 0x34 and
  // 0x56.
  EXPECT_EQ(ColorToRGB(static_cast<TColor>(0x00563412)), (TRgb{0x12, 0x34, 0x56}));
  // This colour has no fixed value, so the expected one is read from the palette in force.
  const QColor face = QApplication::palette().color(QPalette::Button);
  EXPECT_EQ(ColorToRGB(clBtnFace), (TRgb{static_cast<uint8_t>(face.red()), static_cast<uint8_t>(face.green()),
                                         static_cast<uint8_t>(face.blue())}));
}

TEST(Shape, ARoundSquareIsFilledWithItsBrushInTheMiddle) {
  ShownForm shown;
  auto* shape = shown.Add<TShape>();
  shape->SetBounds(10, 10, 33, 21);
  shape->SetShape(stRoundSquare);
  shape->Brush().SetColor(clRed);

  // Pixels count from the shape's own corner. The square's side is the smaller extent, 21, centred
  // in the width of 33: it starts at (33 - 21) / 2 = 6 and ends at column 26. Columns 2 and 30 are
  // therefore outside, 6 is the outline and 16 the middle.
  QImage image = QtWidget(*shape)->grab().toImage();
  EXPECT_EQ(image.pixelColor(16, 10), QColor(255, 0, 0));
  EXPECT_NE(image.pixelColor(2, 10), QColor(255, 0, 0));   // left of the square
  EXPECT_NE(image.pixelColor(30, 10), QColor(255, 0, 0));  // right of it
  EXPECT_EQ(image.pixelColor(6, 10), QColor(0, 0, 0));     // its outline

  shape->Brush().SetColor(clLime);
  image = QtWidget(*shape)->grab().toImage();
  EXPECT_EQ(image.pixelColor(16, 10), QColor(0, 255, 0));
}
