// Entry of the desktop lane: the programs under test run as processes of their own on the lane's
// X server; this process only starts them, sends keys and reads what the server and files hold.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
