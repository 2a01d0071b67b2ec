// Draws a form with a control of every kind and a message box and writes
// their pictures, for the test that a desktop theme changes neither:
//   vcl_look_shot FORM.png BOX.png    the form's and the box's pictures
//   vcl_look_shot --plain-font        a bare QApplication's font, as the theme gives it
// Runs offscreen.

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/qt/QtPeer.h"

namespace {

// A theme applies its settings from the event loop, after start-up.
void Settle() {
  QTest::qWait(200);
  QApplication::processEvents();
}

template <class T>
T* Add(TForm& form, TWinControl* parent, int left, int top, int width, int height) {
  auto* control = new T(&form);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--plain-font") == 0) {
    QApplication app(argc, argv);
    Settle();
    std::printf("%s\n", QApplication::font().toString().toUtf8().constData());
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: vcl_look_shot FORM.png BOX.png | --plain-font\n");
    return 2;
  }
  TApplication application(argc, argv);
  application.Initialize();
  TForm* form = nullptr;
  application.CreateForm(form);
  form->SetBorderStyle(bsToolWindow);
  form->SetBounds(0, 0, 260, 170);
  auto* label = Add<TLabel>(*form, form, 8, 8, 240, 28);
  label->SetCaption("Внимание! Строки длиннее\r\n36 символов не записываются");
  auto* group = Add<TGroupBox>(*form, form, 8, 40, 244, 60);
  group->SetCaption("Строки");
  Add<TEdit>(*form, group, 8, 18, 228, 21)->SetText("ООО «Ромашка» ИНН 7701234567");
  auto* combo = Add<TComboBox>(*form, form, 8, 108, 80, 21);
  combo->SetStyle(csDropDownList);
  combo->Items().Add("COM1");
  combo->SetItemIndex(0);
  Add<TButton>(*form, form, 100, 106, 90, 25)->SetCaption("Подключить");
  auto* lamp = Add<TShape>(*form, form, 210, 108, 21, 21);
  lamp->SetShape(stCircle);
  lamp->Brush().SetColor(clRed);
  form->Show();
  Settle();
  if (!QtWidget(*form)->grab().save(QString::fromLocal8Bit(argv[1]))) {
    return 1;
  }
  bool saved = false;
  QTimer::singleShot(0, [&] {
    Settle();
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      saved = box->grab().save(QString::fromLocal8Bit(argv[2]));
      box->accept();
    }
  });
  ShowMessage("Ошибка подключения. COM-порт занят другим приложением!");
  return saved ? 0 : 1;
}
