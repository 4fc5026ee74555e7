// Menu labels of the variables window: with a word-processor hand-over
// available, each menu item whose tag (QAction::data) is a variable number
// shows that number, so users see what to put into their template.
#pragma once

class QMenu;

namespace core {

// Every item with a positive tag, sub-items first (depth first), gets
// " [tag]" appended to its text and, when its status tip is blank, its old
// text as the tip. Nothing happens without a hand-over (wordHandoverAvailable).
void TagMenuItemsForWordExport(QMenu *menu);
// The same for detail-row variables: " [tag_1]".
void TagMenuItemsForWordExportDetail(QMenu *menu);

}  // namespace core
