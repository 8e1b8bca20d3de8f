#include <gtest/gtest.h>

// gcc tells of AddressSanitizer by a macro, clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ZAVREK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZAVREK_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(ZAVREK_ADDRESS_SANITIZER) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#define ZAVREK_CHECK_LEAKS_NOW() __lsan_do_leak_check()
#else
#define ZAVREK_CHECK_LEAKS_NOW()
#endif

// The program makes its own application object: the tests start it as the program's entry does.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Every suite has ended its application by now, so whatever the program made and did not free is
    // unreachable here. The leak check runs now rather than at exit: the toolkit's global objects are
    // torn down after main, some while their session bus thread is still setting up a connection, and
    // what they drop then is the toolkit's, not the program's.
    ZAVREK_CHECK_LEAKS_NOW();
    return result;
}
