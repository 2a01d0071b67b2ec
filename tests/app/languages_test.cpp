// The window in each language: every caption from the catalogue of the
// language chosen, the printer's lines as they are, and no text that the
// control it sits in clips; every question's text and buttons, in the real
// box; a screenshot of each into the build folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <functional>

#include "app/Questions.h"
#include "app/Unit1Layout.h"
#include "i18n/catalogue.h"
#include "modal_box.h"
#include "scripted_printer.h"
#include "vcl/qt/QtPeer.h"
#include "window_fixture.h"

namespace {

using i18n::Language;

struct WindowLanguage {
  Language language;
  const char* name;
};

class InEachLanguage : public WindowTest, public testing::WithParamInterface<WindowLanguage> {
 protected:
  void SetUp() override {
    i18n::SetLanguage(GetParam().language);
    WindowTest::SetUp();
  }
  void TearDown() override {
    WindowTest::TearDown();
    i18n::SetLanguage(Language::Russian);
  }
};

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
    if (auto* edit = dynamic_cast<TEdit*>(control)) {
      EXPECT_EQ(edit->Text(), row.text);  // the printer's line, in no one's language
      continue;
    }
    if (row.text.empty() || row.name == "Label2") {
      continue;  // Label2 is the program's name and version
    }
    const std::optional<std::string_view> text = i18n::Translation(language, row.text);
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
  EXPECT_EQ(form->Button4->Caption(), language == Language::Ukrainian ? "Підключити" : "Подключить");
}

TEST_P(InEachLanguage, NoTextIsClippedByItsControl) {
  for (const ControlLayout& row : MainWindowControls()) {
    SCOPED_TRACE(std::string(row.name));
    const QWidget* widget = QtWidget(*ControlOf(*form, row));
    const QFontMetrics metrics(widget->font());
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
      const QStringList lines = label->text().split('\n');
      for (const QString& line : lines) {
        EXPECT_LE(metrics.horizontalAdvance(line), widget->width()) << line.toStdString();
      }
      EXPECT_LE(static_cast<int>(lines.size()) * metrics.height(), widget->height());
    } else if (const auto* box = qobject_cast<const QGroupBox*>(widget)) {
      QStyleOptionGroupBox option;
      option.initFrom(box);
      option.text = box->title();
      option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
      const QRect labelRect =
          box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
      EXPECT_LE(labelRect.right(), box->width()) << box->title().toStdString();
      EXPECT_LE(metrics.horizontalAdvance(box->title()), labelRect.width()) << box->title().toStdString();
    } else if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
      EXPECT_LE(metrics.horizontalAdvance(button->text()) + kButtonMargins, widget->width())
          << button->text().toStdString();
      EXPECT_LE(metrics.height(), widget->height());
    }
  }
}

TEST_P(InEachLanguage, AScreenshotOfTheWindowIsWrittenToTheBuildFolder) {
  QApplication::processEvents();
  const QPixmap shot = QtWidget(*form)->grab();
  ASSERT_EQ(shot.size(), QSize(322, 422));
  const std::string path =
      std::string(TIVLAN_SCREENSHOT_FOLDER) + "/tivlan-window-" + GetParam().name + ".png";
  ASSERT_TRUE(shot.save(QString::fromStdString(path), "PNG")) << path;
}

// What each question of the window says in a language, and its two buttons.
struct QuestionTexts {
  WindowLanguage language;
  const char* yes;
  const char* no;
  const char* writeSamples;
  const char* replaceTyped;  // lines 2 and 5 typed into
  const char* connectAtRate;  // nothing at 9600, an answer at 57600
};

class QuestionsInEachLanguage : public WindowTest, public testing::WithParamInterface<QuestionTexts> {
 protected:
  void SetUp() override {
    i18n::SetLanguage(GetParam().language.language);
    WindowTest::SetUp();
    Connect();
    ASSERT_TRUE(Connected());
    printer.ClearFrames();
    SetAskYesNoHook({});  // the real box, as the operator sees it
  }
  void TearDown() override {
    WindowTest::TearDown();
    i18n::SetLanguage(Language::Russian);
  }
  ScriptedPrinter printer{1};
};

TEST_P(QuestionsInEachLanguage, EveryQuestionAsksInTheLanguageWithItsButtons) {
  const QuestionTexts& expected = GetParam();
  struct Case {
    const char* what;
    std::function<void()> ask;
    const char* text;
  };
  const Case cases[] = {
      {"the write of the samples", [this] { Press(*form->Button2); }, expected.writeSamples},
      {"the read over typed lines",
       [this] {
         QTest::keyClicks(QtWidget(*form->Edit2), "x");
         QTest::keyClicks(QtWidget(*form->Edit5), "y");
         Press(*form->Button3);
       },
       expected.replaceTyped},
      {"the other rate", [] { (void)AskYesNo(questions::ConnectAtRate(9600, 57600), mrYes); },
       expected.connectAtRate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SeenBox box = PressButtonOnModalBox(c.ask, QString::fromUtf8(expected.no));
    ASSERT_TRUE(box.found);
    EXPECT_EQ(box.text, QString::fromUtf8(c.text));
    EXPECT_EQ(box.buttons, (QStringList{QString::fromUtf8(expected.yes), QString::fromUtf8(expected.no)}));
    EXPECT_EQ(box.title, "tivlan");
  }
  EXPECT_TRUE(printer.Frames().empty());  // each was answered no: nothing went out
}

INSTANTIATE_TEST_SUITE_P(
    Languages, QuestionsInEachLanguage,
    testing::Values(
        QuestionTexts{{Language::Russian, "ru"},
                      "Да",
                      "Нет",
                      "В полях образцы текста, а не заголовок этого магазина. Записать их в принтер?",
                      "Прочитанные строки заменят введённый текст в строках 2, 5. Прочитать?",
                      "На скорости 9600 бод принтер не ответил; он отвечает на 57600 бод. Подключиться на этой "
                      "скорости?"},
        QuestionTexts{{Language::Ukrainian, "uk"},
                      "Так",
                      "Ні",
                      "У полях зразки тексту, а не заголовок цього магазину. Записати їх у принтер?",
                      "Прочитані рядки замінять введений текст у рядках 2, 5. Прочитати?",
                      "На швидкості 9600 бод принтер не відповів; він відповідає на 57600 бод. Підключитися на цій "
                      "швидкості?"}),
    [](const testing::TestParamInfo<QuestionTexts>& shown) { return shown.param.language.name; });

INSTANTIATE_TEST_SUITE_P(Languages, InEachLanguage,
                         testing::Values(WindowLanguage{Language::Russian, "ru"},
                                         WindowLanguage{Language::Ukrainian, "uk"}),
                         [](const testing::TestParamInfo<WindowLanguage>& shown) { return shown.param.name; });
