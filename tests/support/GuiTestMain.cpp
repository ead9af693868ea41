/*
 * Runs the GUI tests, offscreen unless QT_QPA_PLATFORM says otherwise.
 */
#include "tests/support/TestKit.h"

#include "platform/ui/QtServices.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // GUI tests never need a display.
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    // Comes before QApplication so that Qt starts with the temporary HOME and XDG folders.
    velk::test::SetUpTestProcess();
    QApplication app(argc, argv);
    velk::SetMessagePump(nullptr);
    return RUN_ALL_TESTS();
}
