// main of the Qt test executables: one QApplication around every test, on the offscreen platform
// unless another is set, destroyed before the program's statics.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacao(argc, argv);
    return RUN_ALL_TESTS();
}
