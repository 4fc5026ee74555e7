// Asking the desktop (xdg-mime) for the default application of a type; shared
// by the launcher and the link opener.
#pragma once

#include <QString>

namespace process::detail {

// False only when the query program answers and names no default
// application for the MIME type; true when there is no program to ask, it
// fails or it does not answer in time.
bool defaultHandlerKnown(const QString &queryProgram, const QString &mimeType);

}  // namespace process::detail
