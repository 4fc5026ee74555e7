/*
 * Draws an invoice's goods table line by line, moving down after each line so that the next call
 * continues below it.
 */
#include "documents/invoice_drawer.h"

#include "core/text_helpers.h"
#include "documents/amounts.h"
#include "documents/document_sheet.h"

#include <cmath>

namespace documents {

// The positions are kept by reference, so the caller's array must outlive the drawer.
InvoiceDrawer::InvoiceDrawer(printforms::Canvas &c, const Frame &frame, const Positions &positions, const Job &job)
    : LineDrawer(c, frame, job.font, job.pixel, job.pen, job.newPage), p_(positions) {
    setBold(false);
}

void InvoiceDrawer::goodsTitles(const QString &priceTitle, const QString &sumTitle) {
    text(5, QStringLiteral("Pavadinimas (prekės, paslaugos)"));
    text(p_[5], QStringLiteral("M.vnt."));
    text(p_[6], QStringLiteral("Kiekis"));
    text(p_[7], priceTitle);
    text(p_[8], sumTitle);
    next();
    rule();
    next();
}

void InvoiceDrawer::goodsLine(const QString &name, const QString &unit, double quantity, double price, double sum,
                              const QString &quantityFormat, const QString &priceFormat) {
    text(5, name);
    text(p_[9], unit);
    // Without a quantity the price is left out too, but the sum can still be printed.
    if (quantity != 0) {
        text(p_[10], core::PadNumberLeft(SheetNumber(quantity, quantityFormat), 10));
        text(p_[11], core::PadNumberLeft(SheetNumber(price, priceFormat), 11));
    }
    // Leaves out a rounding remainder such as 0.004 of either sign, while 0.01 is printed.
    if (std::fabs(sum) > 0.009) text(p_[12], core::PadNumberLeft(amountText(sum), 10));
    next();
}

}  // namespace documents
