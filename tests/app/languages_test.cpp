// The window in each language: every caption from the catalogue of the
// language chosen, the printer's lines as they are, and no text that the
// control it sits in clips; a screenshot of each into the build folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include "app/Unit1Layout.h"
#include "i18n/catalogue.h"
#include "vcl/qt/QtPeer.h"
#include "window_fixture.h"

namespace {

using i18n::Language;

// Runs the same three checks on the main window once per language: captions against the catalogue,
// text against the room its widget gives it, and a picture saved as PNG. Each value sets the
// language before the base fixture's set-up and names both the test and its picture. The first two
// checks walk MainWindowControls(), find the live control for each row and reach its Qt widget
// through QtWidget. The chosen language outlives a test, so the fixture puts Russian back
// afterwards.
struct WindowLanguage {
  Language language;
  const char* name;
};

class InEachLanguage : public WindowTest, public testing::WithParamInterface<WindowLanguage> {
 protected:
  void SetUp() override {
    // The language comes before the base set-up, so whatever that set-up captions already meets
    // the language under test.
    i18n::SetLanguage(GetParam().language);
    WindowTest::SetUp();
  }
  void TearDown() override {
    WindowTest::TearDown();
    // Without this a later test in the same process would inherit Ukrainian.
    i18n::SetLanguage(Language::Russian);
  }
};

// The length is passed along because a string_view need not end in a NUL. Line ends become bare
// LF, so "a\r\nb" from the catalogue compares equal to a widget's "a\nb".
QString Q(std::string_view text) {
  QString q = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  q.replace("\r\n", "\n");
  return q;
}

// The room a push button's frame and the "windows" style's margins take from its text.
constexpr int kButtonMargins = 8;

}  // namespace

TEST_P(InEachLanguage, EveryCaptionComesFromTheLanguagesCatalogue) {
  const Language language = GetParam().language;
  EXPECT_EQ(QtWidget(*form)->windowTitle(), Q(*i18n::Translation(language, MainWindowLayout().caption)));
  for (const ControlLayout& row : MainWindowControls()) {
    SCOPED_TRACE(std::string(row.name));
    TControl* control = ControlOf(*form, row);
    // Edits are sorted out before the catalogue lookup, since the lookup must succeed for every
    // row that reaches it.
    if (auto* edit = dynamic_cast<TEdit*>(control)) {
      EXPECT_EQ(edit->Text(), row.text);  // the printer's line, in no one's language
      continue;
    }
    if (row.text.empty() || row.name == "Label2") {
      continue;  // Label2 is the program's name and version
    }
    const std::optional<std::string_view> text = i18n::Translation(language, row.text);
    // An ASSERT ends the test here, because the branches below dereference the optional.
    ASSERT_TRUE(text.has_value());
    const QWidget* widget = QtWidget(*control);
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
      EXPECT_EQ(label->text(), Q(*text));
    } else if (const auto* box = qobject_cast<const QGroupBox*>(widget)) {
      EXPECT_EQ(box->title(), Q(*text));
    } else if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
      EXPECT_EQ(button->text(), Q(*text));
    }
  }
  // The loop compares the window with the catalogue, so it would pass even if both languages held
  // the same words. These literals pin one caption independently.
  EXPECT_EQ(form->Button4->Caption(), language == Language::Ukrainian ? "Підключити" : "Подключить");
}

TEST_P(InEachLanguage, NoTextIsClippedByItsControl) {
  for (const ControlLayout& row : MainWindowControls()) {
    SCOPED_TRACE(std::string(row.name));
    const QWidget* widget = QtWidget(*ControlOf(*form, row));
    // Measured with the widget's own font, since one control's font may differ from another's.
    const QFontMetrics metrics(widget->font());
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
      // Each line must fit the width by itself, while the height must hold them all: three lines
      // of 13 pixels need 39.
      const QStringList lines = label->text().split('\n');
      for (const QString& line : lines) {
        EXPECT_LE(metrics.horizontalAdvance(line), widget->width()) << line.toStdString();
      }
      EXPECT_LE(static_cast<int>(lines.size()) * metrics.height(), widget->height());
    } else if (const auto* box = qobject_cast<const QGroupBox*>(widget)) {
      // The style decides where a group box's title sits, so its rectangle is asked for with the
      // real title and frame. The title must then fit that rectangle, and the rectangle must end
      // within the box.
      QStyleOptionGroupBox option;
      option.initFrom(box);
      option.text = box->title();
      option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
      const QRect labelRect =
          box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
      EXPECT_LE(labelRect.right(), box->width()) << box->title().toStdString();
      EXPECT_LE(metrics.horizontalAdvance(box->title()), labelRect.width()) << box->title().toStdString();
    } else if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
      // A caption 60 pixels wide needs a button of at least 68.
      EXPECT_LE(metrics.horizontalAdvance(button->text()) + kButtonMargins, widget->width())
          << button->text().toStdString();
      EXPECT_LE(metrics.height(), widget->height());
    }
  }
}

TEST_P(InEachLanguage, AScreenshotOfTheWindowIsWrittenToTheBuildFolder) {
  // Handles events still queued for the window before its picture is taken.
  QApplication::processEvents();
  const QPixmap shot = QtWidget(*form)->grab();
  // A picture of the wrong size ends the test before anything is written.
  ASSERT_EQ(shot.size(), QSize(322, 422));
  const std::string path =
      std::string(TIVLAN_SCREENSHOT_FOLDER) + "/tivlan-window-" + GetParam().name + ".png";
  ASSERT_TRUE(shot.save(QString::fromStdString(path), "PNG")) << path;
}

// The "ru" or "uk" suffix also appears in the picture's file name. GoogleTest needs these suffixes
// to be distinct and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Languages, InEachLanguage,
                         testing::Values(WindowLanguage{Language::Russian, "ru"},
                                         WindowLanguage{Language::Ukrainian, "uk"}),
                         [](const testing::TestParamInfo<WindowLanguage>& shown) { return shown.param.name; });
