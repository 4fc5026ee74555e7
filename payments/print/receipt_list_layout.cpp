/*
 * Draws a list of receipts as text rows under a framed title row, moving to a new sheet when the
 * lines run out. DrawReceiptList steps one TextPen down the page by its line number, and its head
 * lambda resets that line and redraws the page top. On a break newPage runs first, so the new head
 * lands on the new sheet.
 */
#include "payments/print/receipt_list_layout.h"

#include "payments/print/text_page.h"

namespace payments {

void DrawReceiptList(printforms::Canvas &canvas, const TextPage &page, const ReceiptListPrint &list,
                     const std::function<void()> &newPage) {
    const int h = page.lineHeight > 0 ? page.lineHeight : 100;
    const int perPage = page.pageHeight / (h + 2);
    TextPen pen(canvas, page, 15, h);
    int sheet = 1;
    auto head = [&] {
        pen.line = 1;
        pen.text(0, list.heading);
        pen.text(170, QStringLiteral("Lapas ") + QString::number(sheet));
        pen.next(2);
        pen.bold(60, list.caption);
        pen.next(2);
        pen.text(0, list.period);
        pen.next();
        const int top = pen.y(pen.line), bottom = pen.y(pen.line + 3);
        pen.rect(0, 190, top, bottom);
        for (int mm : {20, 40, 60, 140, 165}) pen.vline(mm, top, bottom);
        pen.next();
        pen.text(6, QStringLiteral("Numeris"));
        pen.text(23, QStringLiteral("Data"));
        pen.text(43, QStringLiteral("Klientas"));
        pen.text(85, QStringLiteral("Pavadinimas"));
        pen.text(144, QStringLiteral("Suma"));
        pen.text(168, QStringLiteral("Pažymėta"));
        pen.next(2);
    };
    head();
    for (const QStringList &r : list.rows) {
        if (pen.line > perPage - 3) {
            if (newPage) newPage();
            ++sheet;
            head();
        }
        pen.text(0, r.value(0));
        pen.text(20, r.value(1));
        pen.text(40, r.value(2));
        pen.text(62, r.value(3));
        pen.text(140, r.value(4));
        pen.text(170, r.value(5));
        pen.next();
    }
    pen.next(2);
    pen.text(0, list.countCaption + list.count);
}

}  // namespace payments
