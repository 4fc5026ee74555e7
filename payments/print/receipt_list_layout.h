// The printout of the batch printing's list of receipts ("Atspausdinti
// sąrašą"): a page head with the company, the page number, the window's
// caption, the period and a framed title row on every page, one line a
// receipt, and the count of ticked receipts at the end.
#pragma once

#include "printforms/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace payments {

struct TextPage;

struct ReceiptListPrint {
    QString heading;
    QString caption;  // "Įplaukų spausdinimas"
    QString period;
    QList<QStringList> rows;  // ReceiptBatch::listRows
    QString countCaption;     // "Iš viso įplaukų sk."
    QString count;
};

void DrawReceiptList(printforms::Canvas &canvas, const TextPage &page, const ReceiptListPrint &list,
                     const std::function<void()> &newPage);

}  // namespace payments
