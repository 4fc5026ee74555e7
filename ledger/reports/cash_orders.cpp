/*
 * Lists the cash expense orders of a period from the KASA table and turns them into cell texts and
 * a workbook sheet. BuildCashOrders makes one query and one pass, appending orders, subtotals and
 * the grand total in display order, so the position of a row carries meaning and the rows must not
 * be sorted again. cashOrderCell gives the text of a row by its kind, and fillCashOrdersSheet
 * takes its cells from there, so a format changed in the one also reaches the other.
 */
#include "ledger/reports/cash_orders.h"

#include "core/text_helpers.h"
#include "ddf/names.h"
#include "ledger/reports/report_table.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"

namespace ledger {

namespace {
using CKind = CashOrderRow::Kind;
}

// Orders come by number, or by receiver code and then number. A stop returns the rows read so far,
// without the closing rows and without the latest date in label2.
CashOrderResult BuildCashOrders(const LedgerReportParams &p, WorkProgress *reporter) {
    CashOrderResult res;
    res.withPurpose = p.Switch3;
    res.label1 = companyHeading();
    res.label2 = periodLabel(p.Edit[1]);
    const bool byReceiver = p.Switch4;
    const db::SqlTable k(p.dataFolder, QLatin1String(ddf::KASA::table_), QStringLiteral("k"));
    const auto f = [&k](const char *name) { return k.field(QLatin1String(name)); };
    db::Query q(p.dataFolder);
    // The first arg call fills %1 to %9 and the second fills the lowest markers left, %10 and %11,
    // so the calls cannot change places.
    q.prepare(QStringLiteral("SELECT coalesce(%1, ''), %2, coalesce(%3, ''), coalesce(%4, ''), coalesce(%5, 0), "
                             "coalesce(%6, ''), %7 FROM %8 WHERE %9 AND %10 ORDER BY %11")
                  .arg(f(ddf::KASA::DATA), f(ddf::KASA::NR), f(ddf::KASA::KAM), f(ddf::KASA::KSASK),
                       f(ddf::KASA::SUMA), f(ddf::KASA::PAGR), f(ddf::KASA::Tpkodas), k.from(),
                       k.between(QLatin1String(ddf::KASA::DATA), QStringLiteral(":f"), QStringLiteral(":t")))
                  .arg(k.where(QLatin1String(ddf::KASA::Tpoz), QStringLiteral("="), QStringLiteral("'T'")),
                       byReceiver ? QStringLiteral("%1, %2").arg(k.key(QLatin1String(ddf::KASA::Tpkodas)), f(ddf::KASA::NR))
                                  : k.key(QLatin1String(ddf::KASA::NR))));
    q.bind(QStringLiteral("f"), p.DateFrom);
    q.bind(QStringLiteral("t"), p.DateTo);
    q.exec();
    // A list grouped by receiver gets no reporter and skips the step in the loop, so it cannot be
    // stopped halfway through a group.
    WorkProgressScope progress(byReceiver ? nullptr : reporter, QString::fromUtf8(kReportBusyCaption), 0);
    double grand = 0, subtotal = 0;
    int count = 0;
    QVariant receiver;
    bool first = true;
    qint64 done = 0;
    // Orders of 10 and 5 give a subtotal row of 15; a receiver with a single order gets none, as
    // it would only repeat that order.
    const auto closeReceiver = [&] {
        if (subtotal != 0 && count > 1) {
            CashOrderRow r;
            r.kind = CKind::Subtotal;
            r.amount = subtotal;
            res.rows.push_back(r);
        }
    };
    for (; !q.eof(); q.next()) {
        if (!byReceiver && progress.stepAndCancelled(++done)) {
            res.cancelled = true;
            return res;
        }
        // Groups break on the receiver code, not on the printed name. The flag is needed for the
        // opening row, where a null code could equal the still unset receiver and there is no
        // earlier group to close.
        if (byReceiver && (first || q.value(6) != receiver)) {
            if (!first) closeReceiver();
            receiver = q.value(6);
            subtotal = 0;
            count = 0;
            first = false;
        }
        CashOrderRow r;
        r.date = q.value(0).toString();
        r.nr = q.value(1).toInt();
        r.receiver = q.value(2).toString();
        r.account = q.value(3).toString();
        r.amount = q.value(4).toDouble();
        r.purpose = q.value(5).toString();
        res.rows.push_back(r);
        subtotal += r.amount;
        grand += r.amount;
        ++count;
        // Text comparison finds the latest date because yyyy.mm.dd sorts by time; the empty start
        // value is below every date.
        if (r.date > res.latestDate) res.latestDate = r.date;
    }
    if (byReceiver) {
        if (!first) closeReceiver();
    } else {
        CashOrderRow empty;
        empty.kind = CKind::Empty;
        res.rows.push_back(empty);
    }
    CashOrderRow total;
    total.kind = CKind::Grand;
    total.amount = grand;
    res.rows.push_back(total);
    res.label2 += QString(24, u' ') + QStringLiteral("      Paskutinio išlaidų orderio data : ") + res.latestDate;
    return res;
}

QStringList cashOrderTitles(bool withPurpose) {
    QStringList t = {QStringLiteral("Data"), QStringLiteral("Ord.Nr"), QStringLiteral("          Gavėjo pavadinimas"),
                     QStringLiteral("Koresp.sąsk."), QStringLiteral("   Suma")};
    if (withPurpose) t << QStringLiteral("Mokėjimo paskirtis");
    return t;
}

QString cashOrderCell(const CashOrderRow &r, int column) {
    switch (r.kind) {
    case CKind::Order:
        switch (column) {
        // Drops the year: "2024.03.15" becomes "  03.15". Without a dot indexOf gives -1, so the
        // text is taken from its start.
        case 0: return QStringLiteral("  ") + r.date.mid(r.date.indexOf(u'.') + 1, 10);
        case 1: return core::PadNumberLeft(QString::number(r.nr), 8);
        case 2: return r.receiver;
        case 3: return r.account;
        case 4: return paddedAmount(r.amount, 15);
        case 5: return r.purpose;
        }
        break;
    case CKind::Subtotal:
    case CKind::Grand:
        if (column == 2) return r.kind == CKind::Subtotal ? QStringLiteral("Iš viso :") : QStringLiteral("Bendra suma :");
        if (column == 4) return paddedAmount(r.amount, 15);
        break;
    case CKind::Empty: break;
    }
    return QString();
}

void fillCashOrdersSheet(excel::Sheet &sheet, const CashOrderResult &r, const QString &caption) {
    sheet.setColumnWidth(excel::Range(QStringLiteral("A:B")), 8);
    sheet.setColumnWidth(3, 50);
    sheet.setColumnWidth(excel::Range(QStringLiteral("D:E")), 12);
    sheet.setText(1, 1, r.label1);
    sheet.setText(2, 3, caption);
    sheet.setText(3, 1, r.label2);
    const excel::Range head(QStringLiteral("A4:E4"));
    sheet.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    sheet.setBorders(head, excel::AllEdges);
    sheet.setRowHeight(4, 25);
    sheet.setBold(excel::Range(QStringLiteral("A1:E4")));
    // The sheet has five fixed columns, so the purpose is left out even when withPurpose is set.
    const QStringList titles = cashOrderTitles(false);
    for (int c = 0; c < 5; ++c) sheet.setText(4, c + 1, titles.at(c));
    int row = 5;
    for (const CashOrderRow &o : r.rows) {
        for (int c = 0; c < 4; ++c)
            if (const QString t = cashOrderCell(o, c); !t.isEmpty()) sheet.setText(row, c + 1, t);
        sheet.setNumberFormat(excel::Range(row, 5), QStringLiteral("0.00"));
        // The blanks that pad the amount for the grid are removed before the value is written. An
        // Empty row writes an empty text and still takes up a sheet row.
        sheet.setValue(row, 5, cashOrderCell(o, 4).trimmed());
        ++row;
    }
}

}  // namespace ledger
