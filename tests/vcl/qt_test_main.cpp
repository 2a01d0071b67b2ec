// The main of every test program that runs windows: offscreen, with one
// application object for the whole run (cases may stand up their own).

#include <gtest/gtest.h>

#include <cstdlib>

#include "vcl/Forms.h"

int main(int argc, char** argv) {
  // Windows are drawn into memory: no display is needed, and none is touched.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  testing::InitGoogleTest(&argc, argv);
  TApplication application(argc, argv);
  application.Initialize();
  return RUN_ALL_TESTS();
}
