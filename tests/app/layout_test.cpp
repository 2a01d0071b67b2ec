// The main window as it starts: every control where the layout table puts
// it, the window's own settings, the start state, and a screenshot.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cstring>

#include "app/Unit1Layout.h"
#include "modal_box.h"
#include "vcl/Dialogs.h"
#include "vcl/qt/QtPeer.h"
#include "window_fixture.h"

namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// What the widget shows as its text, whatever its class.
QString ShownText(const QWidget* widget) {
  if (const auto* label = qobject_cast<const QLabel*>(widget)) {
    return label->text();
  }
  if (const auto* box = qobject_cast<const QGroupBox*>(widget)) {
    return box->title();
  }
  if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
    return line->text();
  }
  if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
    return button->text();
  }
  // Widgets of other classes, such as a QComboBox, end here. The null QString equals an empty one,
  // so a table row without text still matches.
  return {};
}

}  // namespace

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class Layout : public WindowTest {};

TEST_F(Layout, EveryControlLandsAsTheTableSays) {
  const auto rows = MainWindowControls();
  // Fatal, so that a table with rows missing cannot pass by leaving the loop less to check.
  ASSERT_EQ(rows.size(), 19U);
  for (const ControlLayout& row : rows) {
    SCOPED_TRACE(std::string(row.name));
    TControl* control = ControlOf(*form, row);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Name(), row.name);
    QWidget* widget = QtWidget(*control);
    const TControl* parent =
        row.parent.empty() ? form : dynamic_cast<TControl*>(form->FindComponent(std::string(row.parent)));
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(control->Parent(), parent);
    // The parent is checked on the Qt side as well, because geometry() is relative to the parent
    // widget. The next check would mean something else under another parent.
    EXPECT_EQ(widget->parentWidget(), QtWidget(*parent));
    EXPECT_EQ(widget->geometry(), QRect(row.left, row.top, row.width, row.height));
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(widget->isEnabled(), row.enabled);

    QString text = Q(row.text);
    // The table breaks lines with CR LF, while the widget's text has a bare LF.
    text.replace("\r\n", "\n");
    EXPECT_EQ(ShownText(widget), text);

    // The casts below are not exclusive: an edit is also a TWinControl, so it goes through both
    // the tab order check and the edit check.
    if (auto* win = dynamic_cast<TWinControl*>(control)) {
      EXPECT_EQ(win->TabOrder(), row.tab);
    }
    if (auto* edit = dynamic_cast<TEdit*>(control)) {
      EXPECT_EQ(edit->MaxLength(), row.maxLength);
      // Only the presence of a handler is checked here, not what it does; the same goes for the
      // lists and buttons below.
      EXPECT_TRUE(static_cast<bool>(edit->OnChange()));
    }
    if (auto* label = dynamic_cast<TLabel*>(control)) {
      EXPECT_EQ(label->Alignment(), row.alignment);
      EXPECT_TRUE(qobject_cast<const QLabel*>(widget)->alignment().testFlag(Qt::AlignHCenter));
    }
    if (auto* combo = dynamic_cast<TComboBox*>(control)) {
      auto* box = qobject_cast<QComboBox*>(widget);
      EXPECT_FALSE(box->isEditable());
      // An index of -1 means nothing is chosen yet, although the list already has its items.
      EXPECT_EQ(box->currentIndex(), -1);
      // Fatal, because the loop uses the widget's count to index the table's items.
      ASSERT_EQ(box->count(), static_cast<int>(row.items.size()));
      for (int i = 0; i < box->count(); ++i) {
        EXPECT_EQ(box->itemText(i), Q(row.items[static_cast<std::size_t>(i)]));
      }
      box->showPopup();  // the list that drops down draws its items at the item height
      EXPECT_EQ(box->view()->sizeHintForRow(0), row.itemHeight);
      box->hidePopup();
      EXPECT_TRUE(static_cast<bool>(combo->OnChange()));
    }
    if (auto* button = dynamic_cast<TButton*>(control)) {
      EXPECT_TRUE(static_cast<bool>(button->OnClick()));
    }
    if (auto* shape = dynamic_cast<TShape*>(control)) {
      EXPECT_EQ(shape->Shape(), row.shape);
      EXPECT_EQ(shape->Brush().Color(), row.brush);
    }
  }
}

// The facts below are written out here rather than read from the table, so
// that a wrong table row cannot pass by agreeing with itself.
TEST_F(Layout, EveryControlSitsWhereTheWindowHasIt) {
  // Positions are relative to the parent, not the window. Edit7 at top 20 in GroupBox2, itself at
  // top 232, sits 252 pixels down in the window.
  struct Place {
    const char* name;
    const char* parent;  // "": the window
    int left, top, width, height;
    int maxLength;  // edits: characters the operator may type
  };
  const Place places[] = {
      {"Label1", "", 8, 320, 293, 39, 0},
      {"Shape1", "", 208, 362, 33, 21, 0},
      {"Label2", "", 16, 8, 73, 13, 0},
      {"GroupBox1", "", 16, 24, 297, 201, 0},
      {"Edit1", "GroupBox1", 32, 16, 249, 21, 36},
      {"Edit2", "GroupBox1", 32, 48, 249, 21, 36},
      {"Edit3", "GroupBox1", 32, 80, 249, 21, 36},
      {"Edit4", "GroupBox1", 32, 112, 249, 21, 36},
      {"Edit5", "GroupBox1", 32, 140, 249, 21, 36},
      {"Edit6", "GroupBox1", 32, 172, 249, 21, 36},
      {"GroupBox2", "", 16, 232, 297, 89, 0},
      {"Edit7", "GroupBox2", 32, 20, 249, 21, 36},
      {"Edit8", "GroupBox2", 32, 52, 249, 21, 36},
      {"Button1", "", 240, 392, 75, 25, 0},
      {"Button2", "", 112, 392, 123, 25, 0},
      {"ComboBox1", "", 8, 362, 97, 21, 0},
      {"Button3", "", 8, 392, 99, 25, 0},
      {"ComboBox2", "", 112, 362, 97, 21, 0},
      {"Button4", "", 245, 360, 75, 25, 0},
  };
  // With equal counts, a control added to the layout table fails here until it gets a row in this
  // list.
  ASSERT_EQ(MainWindowControls().size(), std::size(places));
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    auto* control = dynamic_cast<TControl*>(form->FindComponent(place.name));
    ASSERT_NE(control, nullptr);
    // The form finds components by name even when they sit inside a group box, so one lookup
    // serves both levels.
    const TComponent* parent = std::strlen(place.parent) == 0 ? form : form->FindComponent(place.parent);
    EXPECT_EQ(control->Parent(), parent);
    EXPECT_EQ(QtWidget(*control)->geometry(), QRect(place.left, place.top, place.width, place.height));
    if (auto* edit = dynamic_cast<TEdit*>(control)) {
      EXPECT_EQ(edit->MaxLength(), place.maxLength);
    } else {
      // Guards this list itself: a limit given to a control that is not an edit would otherwise go
      // unnoticed.
      EXPECT_EQ(place.maxLength, 0);
    }
  }
}

TEST_F(Layout, EveryLineTakesThirtySixTypedCharactersAndNoMore) {
  const std::string typed(40, 'x');
  for (TEdit* edit : {form->Edit1, form->Edit2, form->Edit3, form->Edit4, form->Edit5, form->Edit6,
                      form->Edit7, form->Edit8}) {
    SCOPED_TRACE(edit->Name());
    // The default text would use up part of the 36 characters: Edit1 starts with 13.
    edit->SetText("");
    edit->SetFocus();
    // The text goes in as key presses because the limit applies to typing; SetText would put in
    // all 40 characters.
    QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(typed));
    EXPECT_EQ(edit->Text(), std::string(36, 'x'));
  }
}

TEST_F(Layout, TheDefaultTextsAreExactlyTheTools) {
  EXPECT_EQ(form->Edit1->Text(), "У К Р А Ї Н А");
  EXPECT_EQ(form->Edit2->Text(), "м. К и ї в");
  EXPECT_EQ(form->Edit3->Text(), "ДП \"Компанія \"SOLVA\"");
  // Counted in UTF-16 units, where each Cyrillic letter here is one. The std::string is UTF-8 and
  // takes two bytes for each of them, so its own size would be larger.
  EXPECT_EQ(QString::fromStdString(form->Edit3->Text()).size(), 20);
  EXPECT_EQ(form->Edit4->Text(), "тел. 123-45-67");
  for (TEdit* edit : {form->Edit5, form->Edit6, form->Edit7, form->Edit8}) {
    EXPECT_EQ(edit->Text(), "");
  }
  // The caption keeps its CR LF breaks and the spaces before them, even though the label widget
  // shows plain LF.
  EXPECT_EQ(form->Label1->Caption(),
            "Перед программированием заголовка и рекламного \r\n"
            "текста убедитесь, что 5-ый переключатель регистратора \r\n"
            "в состоянии OFF");
  EXPECT_EQ(form->Label2->Caption(), "Tivlan v. 5.00");
  EXPECT_EQ(form->Button4->Caption(), "Подключить");
}

TEST_F(Layout, TabGoesThroughTheLinesThenTheButtonsAndListsInTheirOrder) {
  // The order is not the one seen on the screen: ComboBox1 comes between Button2 and Button3. The
  // group boxes are not part of the chain.
  const std::vector<TWinControl*> expected = {form->Edit1,     form->Edit2,   form->Edit3,     form->Edit4,
                                              form->Edit5,     form->Edit6,   form->Edit7,     form->Edit8,
                                              form->Button1,   form->Button2, form->ComboBox1, form->Button3,
                                              form->ComboBox2, form->Button4};
  EXPECT_EQ(form->TabChain(), expected);

  // With every button enabled, the keyboard takes the same way.
  for (TButton* button : {form->Button2, form->Button3, form->Button4}) {
    button->SetEnabled(true);
  }
  form->Edit1->SetFocus();
  // Edit1 already has the focus, so the walk starts at 1. Each key goes to the widget focused at
  // that moment, which makes a wrong step show in the ones after it.
  for (std::size_t i = 1; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(expected[i]->Focused()) << "after " << i << " tabs";
  }
}

TEST_F(Layout, TheWindowIsAFixedToolWindowCentredOnTheDesktop) {
  const QWidget* window = QtWidget(*form);
  EXPECT_EQ(window->windowTitle(), QString("Программирование заголовка чека"));
  EXPECT_EQ(window->size(), QSize(322, 422));
  // Minimum and maximum both equal to the size are what keep the window from being resized.
  EXPECT_EQ(window->minimumSize(), QSize(322, 422));
  EXPECT_EQ(window->maximumSize(), QSize(322, 422));
  const Qt::WindowFlags flags = window->windowFlags();
  // The mask leaves only the window type; the hints share the same flags value and are checked one
  // by one below.
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
  // The virtual geometry spans all screens of the desktop, not just the primary one.
  const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
  // QRect::center() rounds to whole pixels, so a difference of one is allowed.
  EXPECT_LE(std::abs(window->geometry().center().x() - desktop.center().x()), 1);
  EXPECT_LE(std::abs(window->geometry().center().y() - desktop.center().y()), 1);

  const TRgb face = ColorToRGB(clBtnFace);
  // clBtnFace is a symbolic colour and has to be turned into red, green and blue before it can be
  // compared with the palette.
  EXPECT_EQ(window->palette().color(QPalette::Window), QColor(face.red, face.green, face.blue));
  EXPECT_EQ(form->Color(), clBtnFace);
  const QFont font = QtWidget(*form->Edit1)->font();
  EXPECT_EQ(font.pixelSize(), 11);
  // "MS Sans Serif" where it is installed, else Liberation Sans: the font drawn is one that is there.
  const QString family = QFontDatabase::hasFamily("MS Sans Serif") ? "MS Sans Serif" : "Liberation Sans";
  // QFontInfo tells which font was really matched, whereas QFont only repeats the one asked for.
  EXPECT_EQ(QFontInfo(font).family(), family);
}

// The lines go to the printer as Windows-1251: each edit refuses, as it is
// typed, a character that the code page cannot carry.
TEST_F(Layout, EveryLineTakesOnlyWhatWindows1251Carries) {
  struct Case {
    // One UTF-16 unit, as the filter sees it. 0xD83D is half of a surrogate pair and no character
    // by itself. The tab is refused too, although Windows-1251 has a code for it.
    char16_t c;
    bool takes;
  };
  const Case cases[] = {{u'A', true}, {u'Ж', true},  {u'Ї', true},       {u'€', true},   {u'№', true},
                        {u'«', true}, {u'ü', false}, {u'\u4E2D', false}, {u'\t', false}, {0xD83D, false}};
  for (int item = 0; item < 8; ++item) {
    TEdit* edit = dynamic_cast<TEdit*>(form->FindComponent("Edit" + std::to_string(item + 1)));
    ASSERT_NE(edit, nullptr);
    for (const Case& c : cases) {
      EXPECT_EQ(edit->MayType(c.c), c.takes) << "Edit" << item + 1 << ": " << static_cast<int>(c.c);
    }
  }
  form->Edit8->SetText("x");
  auto* line = QtWidgetAs<QLineEdit>(*form->Edit8);
  line->setFocus();
  // Moves the cursor behind the "x" without selecting it, so the typed letters are added and do
  // not replace it.
  line->end(false);
  for (const QChar c : QString::fromUtf8("aüb")) {  // each as a key press carrying it, as a layout sends it
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(line, &press);
  }
  // Only "ü" is dropped; the letters before and after it get in.
  EXPECT_EQ(form->Edit8->Text(), "xab");
}

TEST_F(Layout, TheWindowStartsDisconnectedWithTheFocusInTheFirstLine) {
  EXPECT_TRUE(form->Button1->Enabled());
  EXPECT_FALSE(form->Button2->Enabled());
  EXPECT_FALSE(form->Button3->Enabled());
  EXPECT_FALSE(form->Button4->Enabled());
  EXPECT_EQ(form->Shape1->Brush().Color(), clRed);
  EXPECT_EQ(form->ComboBox1->ItemIndex(), -1);
  EXPECT_EQ(form->ComboBox2->ItemIndex(), -1);
  EXPECT_EQ(form->PortHandle, 0);
  EXPECT_EQ(form->ErrorCount, 0);
  const RetData zero{};
  // Comparing the bytes covers the whole record, so a field added to RetData is checked without a
  // change here.
  EXPECT_EQ(std::memcmp(&form->LastResult, &zero, sizeof zero), 0);
  EXPECT_TRUE(form->Edit1->Focused());
  EXPECT_EQ(Form1, form);
  EXPECT_EQ(application->MainForm(), form);
}

TEST_F(Layout, FormActivateRunsOnceWhenTheWindowFirstBecomesActive) {
  // Shown by the fixture: activation has set the handle to 0. Later
  // activations, as after a message box, leave it alone.
  form->PortHandle = 7;
  // With no hook set, ShowMessage opens a real modal box, which takes the activation away from the
  // window and gives it back.
  SetShowMessageHook({});
  const SeenBox box = PressOkOnModalBox([] { ShowMessage("Нет бумаги"); });
  ASSERT_TRUE(box.found);
  QtWidget(*form)->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(QtWidget(*form)));
  EXPECT_EQ(form->PortHandle, 7);
  // No port is open behind the 7, so it is taken out before the fixture closes the window.
  form->PortHandle = 0;
}

// Builds its own application because the fixture shows the window before a test body runs, too
// late to set the handle first. GoogleTest does not let TEST and TEST_F share a suite, hence the
// separate name.
TEST(LayoutBeforeShow, FormActivateSetsThePortHandleToZero) {
  char name[] = "tivlan";
  char* argv[] = {name, nullptr};
  TApplication application(1, argv);
  application.CreateForm(Form1);
  Form1->PortHandle = 7;
  Form1->Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(QtWidget(*Form1)));
  EXPECT_EQ(Form1->PortHandle, 0);
  // The global would otherwise still point to this form after the local application has gone.
  Form1 = nullptr;
}

TEST_F(Layout, AScreenshotOfTheWindowIsWrittenToTheBuildFolder) {
  // Lets pending layout and paint events run before the picture is taken.
  QApplication::processEvents();
  const QPixmap shot = QtWidget(*form)->grab();
  // grab() scales with the device pixel ratio, so this size, and the pixel position below, hold
  // for a ratio of 1.
  ASSERT_EQ(shot.size(), QSize(322, 422));
  ASSERT_TRUE(shot.save(TIVLAN_SCREENSHOT_PATH, "PNG")) << TIVLAN_SCREENSHOT_PATH;
  // The lamp is red in the middle of its square.
  EXPECT_EQ(shot.toImage().pixelColor(208 + 16, 362 + 10), QColor(255, 0, 0));
}
