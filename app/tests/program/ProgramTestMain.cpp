#include <gtest/gtest.h>

// The program makes its own application object: the tests start it as the program's entry does.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
