/*
 * Passes the arguments and the standard output and error streams to app::RunProgram, whose result
 * becomes the exit code.
 */
#include <iostream>

#include "app/Runner.h"

int main(int argc, char** argv) { return app::RunProgram(argc, argv, std::cout, std::cerr); }
