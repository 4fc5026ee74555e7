// main() of the mail sender's window tests: a QApplication, no prompter.
#define TARVEL_TEST_LAYER 0
#define TARVEL_TEST_WIDGETS 1
#include "test_main.inc"
