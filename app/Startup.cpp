#include "app/Startup.h"

#include <exception>

#include "vcl/SysUtils.h"

int RunApplication(TApplication& application, const std::function<void()>& createForms) {
  try {
    application.Initialize();
    createForms();
    application.Run();
  } catch (const std::exception& error) {
    application.ShowException(error);
  } catch (...) {
    application.ShowException(Exception("Непредвиденная ошибка"));
  }
  return 0;
}
