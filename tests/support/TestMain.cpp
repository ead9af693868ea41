/*
 * Runs the tests after redirecting settings, HOME and working folder to temporary places.
 */
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    velk::test::SetUpTestProcess();
    return RUN_ALL_TESTS();
}
