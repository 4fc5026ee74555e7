// Every push button a layout places as wide as its caption with room to
// spare: at the style's bare margins a long caption runs up to the frame,
// where it reads as cut. A caption keeps the width of a letter "x" clear of
// the frame on each side, in the button's own font.
#pragma once

class QFontMetrics;

namespace core {

// The room a caption keeps clear of the frame on each side.
int captionRoom(const QFontMetrics &fm);
// Watches the program's buttons (once; showWindow calls it): each one a
// layout places gets that room when it is shown. A flat button, one of a
// fixed width and one placed by hand keep their size.
void keepButtonCaptionsClear();

}  // namespace core
