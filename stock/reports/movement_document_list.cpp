/*
 * Turns the internal movement headers of a period into ready-formatted text rows and copies those
 * rows to an Excel sheet. The constructor checks the dates and sets the labels, sql() builds the
 * statement from the parameters, and Calculate binds its values, reads the headers and fills rows_
 * and the totals. The sheet writer takes its lines from rows_, so Calculate has to run before an
 * export; otherwise the sheet holds headings and no lines.
 */
#include "stock/reports/movement_document_list.h"

#include "core/error_messages.h"
#include "core/excel_handover.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"
#include "stock/reports/stock_report_common.h"

#include <QDate>

namespace stock {

namespace {

QString mlL(const char *s) { return QString::fromLatin1(s); }

// Blanks around the number are tolerated; empty text, other characters or a value too large for
// int give the fallback.
int mlEnd(const QString &text, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

}  // namespace

// "3 - 8" gives 3 to 8, "12" gives 12 to 12, "5-" gives 5 to 32760 and "-7" gives 0 to 7, because
// a leading dash is the separator and not a sign.
DepartmentSpan SplitDepartmentRange(const QString &text) {
    const qsizetype dash = text.indexOf(u'-');
    if (dash < 0)
        return {mlEnd(text, 0), mlEnd(text, 32760)};
    return {mlEnd(text.left(dash), 0), mlEnd(text.mid(dash + 1), 32760)};
}

// Both dates must parse as yyyy.MM.dd before any label is set; Calculate later binds these same
// strings unchanged.
MovementDocumentList::MovementDocumentList(MovementListParams params) : p_(std::move(params)) {
    for (const QString &d : {p_.periodStart, p_.periodEnd})
        if (!QDate::fromString(d, QStringLiteral("yyyy.MM.dd")).isValid())
            throw core::ConvertError(("'" + d + "' is not a valid date").toStdString());
    LabelLaikotarpis = QStringLiteral("Ataskaitinis laikotarpis: ") + p_.periodText;
    LabelSiuntejas = QStringLiteral("Siuntėjas: ") + (p_.senders.isEmpty() ? QStringLiteral("Visi") : p_.senders);
    LabelGavejas = QStringLiteral("Gavėjas: ") + (p_.receivers.isEmpty() ? QStringLiteral("Visi") : p_.receivers);
}

// The number of titles has to agree with columnWidths() and columnCount(): six, or seven with the
// sale value. The rows themselves have seven cells in either case.
QStringList MovementDocumentList::titles() const {
    QStringList t{QStringLiteral("Data"),     QStringLiteral("Numeris"),            QStringLiteral("Siuntėjas"),
                  QStringLiteral(" Gavėjas"), QStringLiteral("        Komentaras"), QStringLiteral("  Suma")};
    if (p_.saleValue)
        t << QStringLiteral(" Pard.suma");
    return t;
}

QList<int> MovementDocumentList::columnWidths() const {
    QList<int> w{59, 67, 60, 59, 244, 75};
    if (p_.saleValue)
        w << 75;
    return w;
}

// Calculate reads the selected columns by position and binds the placeholders in the order they
// appear here, so a change to either must be made in both methods.
QString MovementDocumentList::sql() const {
    db::Query reach(p_.dataFolder);
    const db::SqlTable h(p_.dataFolder, mlL(ddf::Pvid1::table_), QStringLiteral("h"));
    QString s = QStringLiteral("SELECT h.Nr, h.Data, h.Siuntejas, h.Gavejas, h.Koment, h.Suma, h.PardSuma FROM %1 "
                               "WHERE %2 >= ? AND %2 <= ? AND h.Tpoz = 'T'")
                    .arg(h.from(), h.key(mlL(ddf::Pvid1::Data)));
    if (!p_.senders.isEmpty())
        s += QStringLiteral(" AND h.Siuntejas >= ? AND h.Siuntejas <= ?");
    if (!p_.receivers.isEmpty())
        s += QStringLiteral(" AND h.Gavejas >= ? AND h.Gavejas <= ?");
    // The grouping department sorts first because Calculate opens a new group whenever the code
    // changes; without it one department would get several headings and subtotals.
    s += QStringLiteral(" ORDER BY ");
    if (p_.grouping == QStringLiteral("Siuntėjas"))
        s += QStringLiteral("h.Siuntejas, ");
    else if (p_.grouping == QStringLiteral("Gavėjas"))
        s += QStringLiteral("h.Gavejas, ");
    s += QStringLiteral("%1, h.Nr").arg(h.key(mlL(ddf::Pvid1::Data)));
    return s;
}

// Starts from empty rows and zero totals, so it can be run again. With no documents the only row
// is the totals row.
void MovementDocumentList::Calculate(core::WorkProgress *progress) {
    rows_.clear();
    cancelled_ = false;
    totalCost = totalSale = 0;
    // Amounts are padded to 10 characters when two amount columns are shown, to 12 when there is
    // one.
    const int w = p_.saleValue ? 10 : 12;
    const auto money = [w](double v) { return core::PadNumberLeft(fixedText(v, 2), w); };
    const bool bySender = p_.grouping == QStringLiteral("Siuntėjas");
    const bool byReceiver = p_.grouping == QStringLiteral("Gavėjas");
    const bool grouped = bySender || byReceiver;

    struct Doc {
        qint64 nr = 0;
        QString date, comment;
        int sender = 0, receiver = 0;
        double cost = 0, sale = 0;
    };
    // The documents are read completely first, which gives the progress its row count and ends the
    // query before the rows are built.
    std::vector<Doc> docs;
    {
        db::Query q(p_.dataFolder);
        q.prepare(sql());
        int b = 1;
        q.bind(b++, p_.periodStart);
        q.bind(b++, p_.periodEnd);
        // Senders come before receivers and an empty range is skipped, exactly as in sql();
        // otherwise the values would land on the wrong placeholders.
        for (const QString *range : {&p_.senders, &p_.receivers}) {
            if (range->isEmpty())
                continue;
            const DepartmentSpan span = SplitDepartmentRange(*range);
            q.bind(b++, span.from);
            q.bind(b++, span.to);
        }
        q.exec();
        for (; !q.eof(); q.next()) {
            Doc d;
            d.nr = q.integer(0);
            d.date = q.value(1).toString();
            d.sender = int(q.integer(2));
            d.receiver = int(q.integer(3));
            d.comment = q.value(4).toString();
            d.cost = q.real(5);
            d.sale = q.real(6);
            docs.push_back(std::move(d));
        }
    }
    if (progress)
        progress->start(QStringLiteral("Prašom palaukti - skaičiuoju..."), qint64(docs.size()));
    DepartmentNames names(p_.dataFolder);
    // The returned reference holds only until the next add, since growing rows_ may move its
    // elements.
    const auto add = [this](MovementListRowKind kind) -> QStringList & {
        rows_.push_back({kind, QStringList(7)});
        return rows_.back().cells;
    };
    // Without the sale value cell 6 stays empty, though the sale sums are still accumulated.
    const auto sums = [&](QStringList &cells, double cost, double sale) {
        cells[5] = money(cost);
        if (p_.saleValue)
            cells[6] = money(sale);
    };
    double groupCost = 0, groupSale = 0;
    QString group;
    qint64 done = 0;
    for (const Doc &d : docs) {
        if (grouped) {
            const int code = bySender ? d.sender : d.receiver;
            const QString value = QString::number(code);
            // Senders 3, 3, 5 with costs 10, 5, 2 give heading 3, two documents, subtotal 15.00,
            // heading 5, one document; the last subtotal, 2.00, is added after the loop.
            if (done == 0 || value != group) {
                if (done > 0) {
                    sums(add(MovementListRowKind::Subtotal), groupCost, groupSale);
                    groupCost = groupSale = 0;
                }
                QStringList &g = add(MovementListRowKind::GroupHeading);
                g[3] = core::PadNumberLeft(value, 8);
                g[4] = names.name(code);
                group = value;
            }
        }
        QStringList &c = add(MovementListRowKind::Document);
        c[0] = d.date;
        c[1] = core::PadNumberLeft(QString::number(d.nr), 9);
        c[2] = core::PadNumberLeft(QString::number(d.sender), 8);
        c[3] = core::PadNumberLeft(QString::number(d.receiver), 8);
        // In a grouped list the heading already names one side, so the line names the other.
        // Ungrouped, it shows the document's comment, or the receiver's name when there is none.
        if (bySender)
            c[4] = names.name(d.receiver);
        else if (byReceiver)
            c[4] = names.name(d.sender);
        else
            c[4] = d.comment.isEmpty() ? names.name(d.receiver) : d.comment;
        sums(c, d.cost, d.sale);
        groupCost += d.cost;
        groupSale += d.sale;
        totalCost += d.cost;
        totalSale += d.sale;
        ++done;
        if (progress) {
            progress->step(done);
            // Checked after the document is added, so that document stays in the rows and sums.
            // The open group gets no subtotal.
            if (progress->cancelRequested()) {
                cancelled_ = true;
                progress->finish();
                return;
            }
        }
    }
    // The loop writes a subtotal only when the next group begins, so the last group is closed
    // here.
    if (grouped && done > 0) {
        sums(add(MovementListRowKind::Subtotal), groupCost, groupSale);
        add(MovementListRowKind::Empty);
    }
    QStringList &t = add(MovementListRowKind::Totals);
    t[4] = QStringLiteral("Iš viso:");
    sums(t, totalCost, totalSale);
    if (progress)
        progress->finish();
}

void writeMovementListSheet(excel::Sheet &s, const MovementDocumentList &list) {
    s.setColumnWidth(QStringLiteral("A:F"), 10);
    // Must follow the A:F width, which would otherwise reset this wider column.
    s.setColumnWidth(QStringLiteral("E:E"), 30);
    s.setText(QStringLiteral("A1"), list.params().heading);
    s.setText(QStringLiteral("D2"), MovementDocumentList::caption());
    s.setText(QStringLiteral("A3"), list.LabelLaikotarpis);
    s.setText(QStringLiteral("A4"), list.LabelSiuntejas);
    s.setText(QStringLiteral("A5"), list.LabelGavejas);
    s.setVerticalAlignment(QStringLiteral("A6:F6"), excel::VerticalAlignment::Center);
    s.setBorders(QStringLiteral("A6:F6"), excel::Outline);
    s.setRowHeight(6, 25);
    s.setBold(QStringLiteral("A1:F6"));
    // Writes the first five cells as left-aligned text and the sixth as a value; a seventh cell is
    // not written.
    const auto put = [&s](int row, const QStringList &cells) {
        for (int c = 0; c < 5; ++c) {
            s.setText(row, c + 1, cells.value(c));
            s.setHorizontalAlignment(excel::Range(row, c + 1), excel::HorizontalAlignment::Left);
        }
        s.setNumberFormat(excel::Range(row, 6), QStringLiteral("0.00"));
        // The amount was padded with blanks for the grid, so they are removed before it is written
        // as a value.
        s.setValue(row, 6, cells.value(5).trimmed());
    };
    put(6, list.titles());
    // Titles take row 6, and the list's rows follow from row 7, headings, subtotals and the empty
    // row included.
    int row = 7;
    for (const MovementListRow &r : list.rows())
        put(row++, r.cells);
}

QString ExportMovementListToExcel(const MovementDocumentList &list) {
    excel::Workbook book = core::StartExcel(QStringLiteral("Vidiniai"));
    writeMovementListSheet(book.activeSheet(), list);
    return core::FinishExcel(book, QStringLiteral("VIDZUR"));
}

}  // namespace stock
