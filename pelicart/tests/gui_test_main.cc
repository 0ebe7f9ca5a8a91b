// gtest main for the widget tests: one QApplication for the whole run (QT_QPA_PLATFORM=offscreen
// in CTest).
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
