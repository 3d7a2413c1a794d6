/*
 * Entry point that hands argc, argv and a callback returning zero to core::runProgram.
 */
#include "core/frame/ProgramStart.h"

int main(int argc, char **argv)
{
    return core::runProgram(argc, argv, {}, [](QApplication &) { return 0; });
}
