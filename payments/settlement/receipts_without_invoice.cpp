/*
 * Finds confirmed receipt lines that name no invoice and are no advance, and folds their amounts
 * into the first line of the same receipt that does name one. The listing only sums them per
 * receipt into rows_. The write goes through rows_ but takes just the receipt number from it,
 * reading the lines again to decide what to move. Receipts that could not be changed replace the
 * list after the commit.
 */
#include "payments/settlement/receipts_without_invoice.h"

#include "core/work_progress.h"
#include "documents/document_save.h"
#include "payments/paid_amounts.h"
#include "payments/payment_internal.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"

#include <cmath>

namespace payments {

using namespace detail;

namespace {
bool namesNoInvoice(const PaidLine &l) { return l.FaktNr == 0; }
}  // namespace

ReceiptsWithoutInvoice::ReceiptsWithoutInvoice(const QString &dataFolder) : folder_(dataFolder) {}

QString ReceiptsWithoutInvoice::caption() {
    return QStringLiteral("Abonimento įplaukos,kuriose nenurodytas faktūros nr.");
}

void ReceiptsWithoutInvoice::List(core::WorkProgress *progress) {
    rows_.clear();
    core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - renku dokumentus..."), 0);
    Rows r(folder_);
    const db::SqlTable l(folder_, tableName(ddf::ipl2::table_), QStringLiteral("l"));
    // In receipt order, so that a receipt's lines come together.
    r.q.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = 'T' AND (%7 IS NULL OR %7 = 0) AND "
                               "(%8 IS NULL OR %8 = 0) ORDER BY %9")
                    .arg(l.field(QStringLiteral("Mnum")), l.field(QStringLiteral("Gkodas")),
                         l.field(QStringLiteral("Suma")), l.field(QStringLiteral("VSuma")), l.from(),
                         l.field(QStringLiteral("Tpoz")), l.field(QStringLiteral("FaktNr")),
                         l.field(QStringLiteral("Avans")), l.key(QStringLiteral("Mnum"))));
    qint64 n = 0;
    for (r.q.exec(); !r.q.eof(); r.q.next()) {
        scope.step(++n);
        const int mnum = r.i(0);
        // Starts a row when the receipt number changes; the client comes from the receipt's first
        // listed line. Lines of 40 and 25 on one receipt give one row of 65.
        if (rows_.isEmpty() || rows_.last().Mnum != mnum) rows_.append(ReceiptWithoutInvoice{mnum, r.i(1), 0, 0});
        rows_.last().Suma = money(rows_.last().Suma + r.d(2));
        rows_.last().VSuma = money(rows_.last().VSuma + r.d(3));
    }
}

void ReceiptsWithoutInvoice::removeRow(int row) {
    if (row >= 0 && row < rows_.size()) rows_.removeAt(row);
}

void ReceiptsWithoutInvoice::Uzrasyti(const std::function<void()> &beforeCommit) {
    if (rows_.isEmpty()) return;
    QList<ReceiptWithoutInvoice> left;
    documents::DocumentSave save{QString()};
    db::Table lines(folder_, tableName(ddf::ipl2::table_));
    lines.open();
    PaidAmounts paid(folder_);
    for (const ReceiptWithoutInvoice &row : rows_) {
        const std::optional<StoredPaidDocument> stored = readStoredPaidDocument(folder_, PaidSide::Receipt, row.Mnum);
        // The receipt's lines read again: another station may have changed them.
        QList<PaidLine> read;
        // Positions are remembered so that edits and removals can wait until the walk through the
        // range is over.
        QList<db::Bookmark> at;
        lines.setRange({row.Mnum}, {row.Mnum});
        for (lines.first(); !lines.eof(); lines.next()) {
            PaidLine l;
            l.read(lines);
            read << l;
            at << lines.bookmark();
        }
        int target = -1;
        double suma = 0;
        double vsuma = 0;
        for (int i = 0; i < read.size(); ++i) {
            const PaidLine &l = read[i];
            if (!namesNoInvoice(l)) {
                // The first line naming an invoice takes the amount, whatever its own Tpoz.
                if (target < 0) target = i;
            } else if (l.Tpoz.trimmed() == QLatin1String("T") && l.Avans == 0) {
                suma += l.Suma;
                vsuma += l.VSuma;
            }
        }
        suma = money(suma);
        vsuma = money(vsuma);
        // Without a line to take the amount the receipt stays as it is.
        if (target < 0 || !stored) {
            // A receipt with no lines left at all drops off the list, as there is nothing more to
            // move.
            if (!read.isEmpty()) left << row;
            continue;
        }
        const PaidLine into = read[target];
        for (int i = 0; i < read.size(); ++i) {
            const PaidLine &l = read[i];
            // The same test as in the summing loop above. The two must stay alike, or lines would
            // be removed whose amounts were never moved.
            if (!namesNoInvoice(l) || l.Tpoz.trimmed() != QLatin1String("T") || l.Avans != 0) continue;
            if (lines.gotoBookmark(at[i])) lines.remove();
        }
        // Lines that cancel out, such as 20 and -20, are removed without touching the target line.
        if (std::fabs(suma) > 0.009) {
            if (lines.gotoBookmark(at[target])) {
                db::EditGuard edit(lines);
                // Adds to the values read before the removals: a target of 50 taking 30 becomes
                // 80.
                lines.field(QStringLiteral("Suma")).setAsFloat(money(into.Suma + suma));
                lines.field(QStringLiteral("VSuma")).setAsFloat(money(into.VSuma + vsuma));
                lines.field(QStringLiteral("SumDokVal")).setAsFloat(money(into.SumDokVal + vsuma));
                edit.post();
            }
            // The invoice gains what its line gained, by the rules every receipt follows.
            PaidLine moved = into;
            moved.Suma = suma;
            moved.VSuma = vsuma;
            moved.SumDokVal = vsuma;
            // Only the gain goes to the paid amount, 30 in that example, since moved starts as a
            // copy of the whole target line. Its KursoPasikeit is cleared so that it is not passed
            // on again.
            moved.KursoPasikeit = 0;
            // When the receipt or its target line is unconfirmed, the lines still change but the
            // invoice's paid amount does not.
            if (stored->confirmed && into.Tpoz.trimmed() == QLatin1String("T")) {
                try {
                    paid.add(stored->doc, moved);
                } catch (const PaidDocumentMissing &) {
                    // An invoice gone meanwhile: only the receipt line changes.
                }
            }
        }
    }
    save.commit(beforeCommit);
    rows_ = left;
}

}  // namespace payments
