// main() of the core test programs.
#define TARVEL_TEST_LAYER 1
#include "test_main.inc"
