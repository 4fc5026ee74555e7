// main() of the platform test programs.
#define TARVEL_TEST_LAYER 0
#include "test_main.inc"
