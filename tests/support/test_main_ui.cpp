// main() of the ui test programs.
#define TARVEL_TEST_LAYER 2
#include "test_main.inc"
