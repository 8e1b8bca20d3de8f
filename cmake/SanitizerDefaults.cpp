// Linked into every executable of a sanitizer build, so that a test or the program run by hand behaves as
// under the test script.
//
// The leak check at exit scans each thread's dynamic TLS blocks where the address sanitizer recorded them as
// __tls_get_addr returned. This glibc aligns those blocks inside their heap chunks, and the sanitizer then
// guesses a block's extent from a header that is not there: now and then it reads garbage as an address
// range, and the leak check crashes after every test has passed. Without the interception the blocks are
// still scanned, as heap chunks reached from the thread's own vector of them.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
