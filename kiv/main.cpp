/*
 * Hands over the command line; if kiv_main returns, the status is 0.
 */
#include "kiv/kiv.h"

int main(int argc, char** argv) { kiv_main(argc, argv); }
