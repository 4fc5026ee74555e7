// The frame of an invoice's own printout drawn line by line (the purchase
// invoice and both prepayment invoices): the column positions E1..E14, the
// goods table's titles and its lines at them. Each printout draws the rest.
#pragma once

#include "printforms/line_drawer.h"

#include <array>

namespace documents {

class InvoiceDrawer : protected printforms::LineDrawer {
public:
    // What the print job gives every page: the font, its pixel size, the
    // pen's width and the start of a new page.
    struct Job {
        QString font;
        int pixel = 0;
        int pen = 0;
        std::function<void()> newPage;
    };

protected:
    // Positions 1..14 in units of the page; element 0 unused.
    using Positions = std::array<int, 15>;

    InvoiceDrawer(printforms::Canvas &c, const Frame &frame, const Positions &positions, const Job &job);

    // The titles of the goods table's columns (name, unit, quantity at
    // positions 5 and 6, then the price's and the sum's at 7 and 8), and the
    // rule under them.
    void goodsTitles(const QString &priceTitle, const QString &sumTitle);
    // A goods line: name and unit; quantity and price (at their masks) when
    // there is a quantity; the sum when it is not nil.
    void goodsLine(const QString &name, const QString &unit, double quantity, double price, double sum,
                   const QString &quantityFormat, const QString &priceFormat);

    const Positions &p_;
};

}  // namespace documents
