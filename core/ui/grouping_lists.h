// The " Grupavimas " box of the grouped journals: the fields on the left,
// the chosen sum lines on the right, and the buttons between them that move
// a field over and back, up and down, or clear the choice.
#pragma once

#include "core/ui/widgets_forward.h"

#include <QGroupBox>

namespace core {

class GroupingLists : public QGroupBox {
public:
    // stretchButtons: the buttons keep to the top of their column.
    GroupingLists(QWidget *parent, bool stretchButtons);

    // Every chosen line back to the fields.
    void clear();

    QListWidget *lbLaukai, *lbGrupav;
    QPushButton *sbGOI, *sbGOcut, *sbGOup, *sbGOdown, *SpeedButton2;

private:
    void shiftChosen(int by);
};

}  // namespace core
