// Texts in failure messages as text.
#pragma once

#include <QString>

#include <ostream>

#include "support/qstring_text.h"
