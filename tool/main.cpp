// d88extract IMAGE: lists and extracts the files of every disk in a D88 image file.
#include "main_routine.h"

int main(int argc, char* argv[]) { return tool::runMain(argc, argv); }
