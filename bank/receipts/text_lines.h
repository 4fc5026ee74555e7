// The lines of a payment file read as a stream: each decoded on its own
// (UTF-8 or Windows-1257), without its end, blank lines passed over, with
// progress and "Nutraukti".
#pragma once

#include "core/forward.h"

#include <QIODevice>
#include <QString>

#include <functional>

namespace bank {

// False when the user cancelled (the lines taken so far are to be dropped).
bool ReadTextLines(QIODevice &in, core::WorkProgress *progress, const std::function<void(int line, const QString &text)> &take);

}  // namespace bank
