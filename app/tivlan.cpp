// The program: one window that programs the receipt header of a fiscal printer.

#include "app/Startup.h"
#include "app/Unit1.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  return RunApplication(application, [] { Application->CreateForm(Form1); });
}
