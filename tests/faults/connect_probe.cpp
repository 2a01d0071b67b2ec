// The window's connect on COM1 at 19200 baud in a process of its own, so that
// a test can run it as another user. Prints what the operator would see:
//   uid: N
//   message: TEXT        (one line per message box)
//   question: TEXT       (one line per question, each answered «Нет»)
//   lamp: red|green
//   button4: CAPTION
//   porthandle: N
// TIVLAN_COM1 names the port; the window is drawn offscreen.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Unit1.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::printf("uid: %u\n", static_cast<unsigned>(::getuid()));
  TApplication application(argc, argv);
  application.Initialize();
  SetShowMessageHook([](const std::string& text) { std::printf("message: %s\n", text.c_str()); });
  SetAskYesNoHook([](const std::string& text, TModalResult) {
    std::printf("question: %s\n", text.c_str());
    return mrNo;  // nobody is there to answer
  });
  application.CreateForm(Form1);
  Form1->Show();
  Form1->ComboBox1->SetItemIndex(0);  // COM1
  Form1->ComboBox1Change(Form1->ComboBox1);
  Form1->ComboBox2->SetItemIndex(1);  // 19200
  Form1->ComboBox2Change(Form1->ComboBox2);
  Form1->Button4->Click();
  std::printf("lamp: %s\n", Form1->Shape1->Brush().Color() == clRed ? "red" : "green");
  std::printf("button4: %s\n", Form1->Button4->Caption().c_str());
  std::printf("porthandle: %d\n", static_cast<int>(Form1->PortHandle));
  std::fflush(stdout);
  (void)ClosePort();
  return 0;
}
