// The sort and grouping panel of the asset and stock report windows: the
// " Rūšiavimas " box (available fields, sort order) and the " Grupavimas "
// box (groupable fields, subtotal lines) with their buttons, over the
// window-free core::SortGroupPanel. The sort box is locked while subtotal
// lines are chosen.
#pragma once

#include "core/report_sort_panel.h"
#include "core/ui/widgets_forward.h"

#include <QWidget>

namespace core {

class SortGroupPanelBox : public QWidget {
    Q_OBJECT
public:
    SortGroupPanelBox(const QStringList &captions, CaptionMapping mapping, QWidget *parent = nullptr);

    SortGroupPanel &panel() { return panel_; }
    const SortGroupPanel &panel() const { return panel_; }
    // Shows the model's lists and lock again (after load, clear, or a change
    // of the report form).
    void RefreshSortGroupPanels();

    QGroupBox *gbS, *gbO;
    QListWidget *lbSF, *lbSO, *lbGF, *lbGO;
    QToolButton *sbSOI, *sbSOcut, *sbSOup, *sbSOdown, *sbGOI, *sbGOcut, *SpeedButton1;

private:
    void refill();
    // A button of a list without a selected entry moves the focus to it.
    bool selected(QListWidget *list, int *row);
    SortGroupPanel panel_;
};

}  // namespace core
