// Prompts shown as plain message boxes: the default prompter of the program
// once the window layer is up.
#pragma once

#include "core/prompter.h"

namespace core {

Prompter &messageBoxPrompter();
// Makes the message boxes the default prompter.
void installMessageBoxPrompter();

}  // namespace core
