// The layout of a page preview window: a bar of the four page moves and
// "Spausdinti" with the label that says which page is shown, and under it
// the sheet in a scroll area.
#pragma once

#include "core/ui/widgets_forward.h"

#include <functional>

namespace core {

struct PreviewBarActions {
    std::function<void()> first, prior, next, last, print;
};

struct PreviewParts {
    QLabel *pageLabel;  // "Lapas n iš m"
    QLabel *sheet;      // shows the page's picture
    QScrollArea *view;  // holds the sheet
};

// Lays the window out: the buttons FirstPage, PriorPage, NextPage, LastPage
// and Print calling their actions, the page label, the sheet.
PreviewParts buildPreview(QWidget *owner, const PreviewBarActions &actions);

}  // namespace core
