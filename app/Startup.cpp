/*
 * Starts the application and puts one exception handler around initialising, creating the forms
 * and the message loop.
 */
#include "app/Startup.h"

#include <exception>

#include "app/Unit1.h"
#include "i18n/catalogue.h"
#include "vcl/SysUtils.h"

void CreateMainWindow() {
  // Every message box carries this title, whatever the program's file is called.
  Application->SetTitle("tivlan");
  Application->CreateForm(Form1);
  // Form1 is copied after CreateForm, and the tooltips are filled only if that form is still the
  // main one.
  Application->AfterFirstPaint([form = Form1] {
    if (Application->MainForm() == form) {
      form->ShowPortTargets();
    }
    Application->SetIcon("tivlan");
  });
}

int RunApplication(TApplication& application, const std::function<void()>& createForms) {
  try {
    application.Initialize();
    createForms();
    application.Run();
  } catch (const std::exception& error) {
    application.ShowException(error);
  } catch (...) {
    // Something thrown that is no std::exception is wrapped, so it reaches the same report.
    application.ShowException(Exception(std::string(i18n::Tr("Непредвиденная ошибка"))));
  }
  return 0;
}
