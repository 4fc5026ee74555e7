/*
 * Writes a computed cost balance report as delimited text with headings, as bare export records
 * and as a workbook sheet. All three take the finished cell texts of the report's rows and only
 * strip blanks from them, so no figure is computed again here. The headed text and the sheet also
 * add the article of each goods row, from a map that costBalanceArticles builds once for each
 * output.
 */
#include "stock/reports/cost_balance_outputs.h"

#include "core/excel_handover.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"
#include "platform/text/delimited.h"

#include <QSet>

namespace stock {

QHash<int, QString> costBalanceArticles(const CostBalanceReport &report) {
    QSet<int> wanted;
    for (const CostBalanceRow &r : report.rows())
        if (r.kind == CostRowKind::Goods)
            wanted.insert(r.goods);
    QHash<int, QString> out;
    // Without goods rows the database is not queried at all.
    if (wanted.isEmpty())
        return out;
    // The goods table is a dictionary: its articles are read in one pass.
    const QString f = report.params().dataFolder;
    const db::SqlTable g(f, QString::fromLatin1(ddf::prekes::table_), QStringLiteral("g"));
    db::Query q(f);
    q.prepare(QStringLiteral("SELECT %1, %2 FROM %3")
                  .arg(g.field(QString::fromLatin1(ddf::prekes::PrKodas)),
                       g.field(QString::fromLatin1(ddf::prekes::Artikulas)), g.from()));
    q.exec();
    // The whole table is read and filtered here against the wanted codes. A code the table lacks
    // gets no entry, which is why the callers test contains before adding an article.
    for (; !q.eof(); q.next())
        if (wanted.contains(int(q.integer(0))))
            out.insert(int(q.integer(0)), q.value(1).toString());
    return out;
}

QByteArray costBalanceCsv(const CostBalanceReport &report) {
    delimited::Writer w;
    w.line({report.params().heading});
    w.cells(report.headingLabel()).cells(report.departmentLabel()).cells(report.goodsLabel()).field(QString());
    w.cells(report.groupLabel()).endLine();
    w.line({});
    const QHash<int, QString> articles = costBalanceArticles(report);
    // Goods code 0 means a line without an article. The article is an extra field after the cells,
    // so goods lines can be longer than the others.
    const auto line = [&](const QStringList &cells, int goods) {
        for (const QString &c : cells) w.field(c.trimmed());
        if (goods && articles.contains(goods)) w.field(articles.value(goods));
        w.endRecord();
    };
    line(CostBalanceReport::titles(), 0);
    for (const CostBalanceRow &r : report.rows())
        line(r.cells, r.kind == CostRowKind::Goods ? r.goods : 0);
    // A record of six empty fields sets the total apart; the total then comes sixth, after five
    // empty fields.
    line(QStringList(6), 0);
    w.record({QString(), QString(), QString(), QString(), QString(), report.totalText()});
    return w.bytes();
}

QByteArray costBalanceExport(const CostBalanceReport &report) {
    delimited::Layout layout;
    layout.closingSeparator = false;
    delimited::Writer w(layout);
    // The report's starting department is repeated in every record as the fifth field, before the
    // row's cell 4. Titles, headings and the total are not exported.
    const QString department = QString::number(report.departmentFrom());
    for (const CostBalanceRow &r : report.rows()) {
        // value() gives an empty string beyond the end of a short row, so a record still has its
        // six fields.
        const auto cell = [&](int i) { return core::RemoveBlanks(r.cells.value(i)); };
        w.record({r.cells.value(0).trimmed(), cell(1), cell(2), cell(3), department, cell(4)});
    }
    return w.bytes();
}

void writeCostBalanceSheet(excel::Sheet &s, const CostBalanceReport &report) {
    const ReportDecimals &d = report.params().decimals;
    s.setText(QStringLiteral("A1"), report.headingLabel());
    s.setText(QStringLiteral("D1"), report.goodsLabel());
    s.setText(QStringLiteral("B2"), report.caption());
    s.setText(QStringLiteral("A3"), report.departmentLabel());
    s.setText(QStringLiteral("D3"), report.groupLabel());
    s.setVerticalAlignment(QStringLiteral("A4:F4"), excel::VerticalAlignment::Center);
    s.setRowHeight(4, 25);
    s.setBorders(QStringLiteral("A4:F4"), excel::Outline | excel::InsideVertical);
    s.setBold(QStringLiteral("A1:F4"));
    const QString qf = d.quantity > 0 ? QStringLiteral("0.") + QString(d.quantity, u'0') : QStringLiteral("0");
    const QString pf = d.purchasePrice > 0 ? QStringLiteral("0.") + QString(d.purchasePrice, u'0') : QStringLiteral("0");
    const QHash<int, QString> articles = costBalanceArticles(report);
    // The first three cells are trimmed texts; the next three lose their blanks before they are
    // set and take the price, quantity and amount formats in that order. The article goes to
    // column 7, outside the bordered heading.
    const auto put = [&](int row, const QStringList &cells, int goods) {
        for (int c = 0; c < 3; ++c)
            s.setValue(row, c + 1, cells.value(c).trimmed());
        const QString formats[] = {pf, qf, QStringLiteral("0.00")};
        for (int c = 3; c < 6; ++c) {
            s.setValue(row, c + 1, core::RemoveBlanks(cells.value(c)));
            s.setNumberFormat(excel::Range(row, c + 1), formats[c - 3]);
        }
        if (goods && articles.contains(goods))
            s.setValue(row, 7, articles.value(goods));
    };
    // The titles pass through the same function into row 4, which was given its height, borders
    // and bold above; the rows start at 5.
    put(4, CostBalanceReport::titles(), 0);
    int row = 5;
    for (const CostBalanceRow &r : report.rows())
        put(row++, r.cells, r.kind == CostRowKind::Goods ? r.goods : 0);
    // With three rows in 5 to 7 the counter stands at 8, and this step puts the total in row 9.
    ++row;  // the grid's closing empty row
    s.setText(row, 5, QStringLiteral("Iš viso:"));
    s.setValue(row, 6, core::RemoveBlanks(report.totalText()));
    s.setNumberFormat(excel::Range(row, 6), QStringLiteral("0.00"));
    s.setColumnWidth(QStringLiteral("A:A"), 8);
    s.setColumnWidth(QStringLiteral("B:B"), 40);
    s.setColumnWidth(QStringLiteral("C:C"), 6);
    s.setColumnWidth(QStringLiteral("D:F"), 10);
}

QString ExportCostBalanceToExcel(const CostBalanceReport &report) {
    excel::Workbook book = core::StartExcel(QStringLiteral("Atsargu likuciai"));
    writeCostBalanceSheet(book.activeSheet(), report);
    return core::FinishExcel(book, QStringLiteral("ATSARGKAIN"));
}

}  // namespace stock
