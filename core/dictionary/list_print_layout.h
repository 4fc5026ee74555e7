// How a dictionary list prints as plain text: its title, its columns in mm
// from the left margin and the rules of the framed title row. Plain data, so
// a dictionary describes its printout without the window layer.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace core {

struct TextListColumn {
    double x = 0;         // mm from the margin
    QString title;        // in the framed title row
    double titleX = -1;   // where the title stands; -1 at x
    double pointSize = 0; // the rows' font size; 0 the printer's
};

struct TextListLayout {
    QString title;
    double titleX = 70;
    double pageNumberX = 170;
    double leftMarginMm = 20;
    double frameWidthMm = 190;
    QList<double> rules;  // vertical rules of the title frame, mm
    QList<TextListColumn> columns;
    int bottomMarginLines = 3;  // a new page starts past lines per page less this
    // Lines of the page head, counted from 0: the company heading and the
    // page number on 0, the title on 1, the frame from frameLine, the column
    // titles on frameLine + 1, the rows from frameLine + 3.
    int frameLine = 3;
    // Lines printed at 0 from frameLine on, each pushing the frame one line down.
    QStringList headLines;
    // Printed on the heading line at headRightX when not empty ("Data: " + a date).
    QString headRightText;
    double headRightX = 140;
};

// Gives the texts of the next row in column order (an empty text prints
// nothing); false when there are no more.
using TextListRowSource = std::function<bool(QStringList *texts)>;

}  // namespace core
