/*
 * Hands the command line to RunProgram, whose result becomes the exit status.
 */
#include "program.h"

int main(int argc, char** argv) { return zelmor::RunProgram(argc, argv); }
