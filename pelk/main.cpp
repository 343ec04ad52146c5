/*
 * Hands the command line unchanged to pelk_main, which does the work.
 */
#include "pelk/driver.h"

int main(int argc, char** argv) { pelk::pelk_main(argc, argv); }
