// Hands the open and close of a database to the modules that keep settings
// of their own in the company's .pdb file.
#pragma once

void installModuleHooks();
