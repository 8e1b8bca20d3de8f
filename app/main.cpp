/*
 * Hands the arguments to TarneStartup::run(), whose result becomes the exit code.
 */
#include "Tarne/TarneStartup.h"

int main(int argc, char** argv)
{
    return NTarne::TarneStartup::run(argc, argv);
}
