/*
 * Proposes one sales invoice per tenant from the confirmed distribution of a month and department,
 * and writes the selected ones to the sales tables. Fill builds the list and its totals,
 * setSelected adjusts both, RemoveUnselectedAndRenumber closes the gaps, and WriteInvoices stores
 * the result under table locks in one transaction. Until then the numbers are only proposals, so
 * they are checked again while writing. Changing an input clears the filled mark but leaves the
 * list standing until the next Fill.
 */
#include "rent/invoice_forming.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "core/vat_rates.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "documents/numbering.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/excel/workbook.h"
#include "rent/rent_distribution.h"

#include <QSet>

#include <algorithm>

namespace rent {

namespace {

QString invName(const char *n) { return QString::fromLatin1(n); }
double invRound2(double v) { return core::RoundToDecimals(2, v); }

// The decimals a company mask ("0.00", "#,##0.000") shows.
int invMaskDecimals(const QString &mask) {
    // Counts the characters after the last dot: "0.00" gives 2, "#,##0.000" gives 3, and a mask
    // without a dot gives 0.
    const qsizetype dot = mask.lastIndexOf(u'.');
    return dot < 0 ? 0 : int(mask.size() - dot - 1);
}

// The sales invoice numbers from `from` on, and the last one of all.
struct InvTakenNumbers {
    // Holds only the numbers from the starting one on, so freeFrom must not be asked about a
    // smaller number. With 101, 102 and 105 taken, 100 stays 100, while 101 becomes 106; the free
    // 103 and 104 are passed over.
    QSet<qint64> taken;
    qint64 last = 0;
    // n when free; after the last invoice when taken.
    qint64 freeFrom(qint64 n) const { return taken.contains(n) ? last + 1 : n; }
};

InvTakenNumbers invTakenNumbers(const QString &folder, qint64 from) {
    InvTakenNumbers t;
    const db::SqlTable p(folder, invName(ddf::pard1::table_), QStringLiteral("p"));
    const QString nr = p.field(invName(ddf::pard1::FaktNr));
    db::Query q(folder);
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                  .arg(nr, p.from(), p.where(invName(ddf::pard1::FaktNr), QStringLiteral(">="), QStringLiteral(":from"))));
    q.bind(QStringLiteral("from"), from);
    for (q.exec(); !q.eof(); q.next()) t.taken.insert(q.value(0).toLongLong());
    db::Query m(folder);
    m.prepare(QStringLiteral("SELECT MAX(%1) FROM %2").arg(nr, p.from()));
    m.exec();
    // MAX over an empty table still returns one row, holding NULL, which leaves last at 0.
    if (!m.eof()) t.last = m.value(0).toLongLong();
    return t;
}

}  // namespace

// The starting values are today's month and date and the next free number. folder_ is set before
// the body runs, which nextFreeNumber relies on.
RentInvoiceForming::RentInvoiceForming(const QString &dataFolder) : folder_(dataFolder) {
    answers = core::promptAnswers();
    period_ = core::today().toString(QStringLiteral("yyyy.MM"));
    invoiceDate_ = core::systemDateText(core::today());
    firstNumber_ = QString::number(nextFreeNumber());
}

// Takes the stored counter plus one, or 1 when the counter table is empty, and moves past the last
// invoice if that number is in use. Nothing is reserved, so another station can be offered the
// same number.
qint64 RentInvoiceForming::nextFreeNumber() const {
    qint64 counter = 0;
    {
        db::Table s(folder_, invName(ddf::PARDSASK::table_));
        s.open(db::OpenMode::ReadOnly);
        s.first();
        if (!s.eof()) counter = s.field(invName(ddf::PARDSASK::Faktnr)).asInteger();
    }
    const qint64 next = counter + 1;
    return invTakenNumbers(folder_, next).freeFrom(next);
}

void RentInvoiceForming::setPeriodText(const QString &typed) {
    period_ = RentDistribution::monthEntry(typed);
    // The proposals in invoices_ belong to the old input from here on; the other three setters
    // mark this in the same way.
    filled_ = false;
}

void RentInvoiceForming::setDepartmentText(const QString &text) {
    department_ = text;
    filled_ = false;
}

void RentInvoiceForming::setInvoiceDateText(const QString &typed) {
    invoiceDate_ = core::NormalizeDateText(typed);
    filled_ = false;
}

void RentInvoiceForming::setFirstNumberText(const QString &text) {
    firstNumber_ = text;
    filled_ = false;
}

// sign is 1 to add an invoice and -1 to take it out. Rounding after each step keeps tiny binary
// remainders from building up while rows are switched on and off.
void RentInvoiceForming::addToTotals(const ProposedInvoice &i, int sign) {
    selectedCount_ += sign;
    selectedSum_ = invRound2(selectedSum_ + sign * i.Suma);
    selectedVat_ = invRound2(selectedVat_ + sign * i.PVMsuma);
}

// Reads everything first, then forms the invoices in memory; no table is written. A department
// that is no number is refused before the old list is cleared, so that list survives the refusal.
bool RentInvoiceForming::Fill(core::WorkProgress *progress) {
    bool ok = false;
    const int department = department_.trimmed().toInt(&ok);
    if (!ok) {
        // Bound as a number: a text that is none stops here, nothing is read.
        answers.show(core::Ask::refusal(0, QStringLiteral("Neteisingai įvedėte duomenis. Taisykite !!! ")));
        return false;
    }
    qint64 number = firstNumber_.trimmed().toLongLong(&ok);
    // A starting number that cannot be read becomes 1.
    if (!ok) number = 1;
    const core::CompanySettings &cs = core::companySettings();
    const int quantityDecimals = invMaskDecimals(cs.quantityFormat);
    const int priceDecimals = invMaskDecimals(cs.salePriceFormat);

    core::TPVMLentele vat;
    {
        db::Table pvm(folder_, invName(ddf::pvm::table_));
        vat.Load(pvm);
    }
    invoices_.clear();
    selectedCount_ = 0;
    selectedSum_ = selectedVat_ = 0;

    // The tenants invoiced already for this month and department.
    QSet<int> invoiced;
    {
        // An earlier invoice is recognised by the month text in DokumentoNr together with the
        // department, which is how WriteInvoices stores them. The two places must use the same
        // form of the month.
        const db::SqlTable p(folder_, invName(ddf::pard1::table_), QStringLiteral("p"));
        db::Query q(folder_);
        q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 = :m AND %5 = :d")
                      .arg(p.field(invName(ddf::pard1::TpKodas)), p.from(),
                           p.where(invName(ddf::pard1::DokumentoNr), QStringLiteral("="), QStringLiteral(":m")),
                           p.field(invName(ddf::pard1::DokumentoNr)), p.field(invName(ddf::pard1::PKodas))));
        q.bind(QStringLiteral("m"), period_);
        q.bind(QStringLiteral("d"), department);
        for (q.exec(); !q.eof(); q.next()) invoiced.insert(int(q.value(0).toLongLong()));
    }
    // Read once for the whole run. Numbers only grow from here, so each later freeFrom call stays
    // within what was loaded.
    const InvTakenNumbers taken = invTakenNumbers(folder_, number);

    struct Row {
        int client = 0, goods = 0, contract = 0, clientKind = 0, vatCode = 0;
        bool clientKnown = false, goodsKnown = false;
        double quantity = 0, tariff = 0, amount = 0;
        QString month, clientName, goodsName, unit;
    };
    QList<Row> rows;
    {
        const db::SqlTable h(folder_, invName(ddf::nuoma1::table_), QStringLiteral("h"));
        const db::SqlTable l(folder_, invName(ddf::nuoma2::table_), QStringLiteral("l"));
        const db::SqlTable c(folder_, invName(ddf::Pirktiek::table_), QStringLiteral("c"));
        const db::SqlTable g(folder_, invName(ddf::prekes::table_), QStringLiteral("g"));
        using namespace ddf::nuoma2;
        db::Query q(folder_);
        // Sorted by tenant first, because the loop below takes neighbouring rows of one tenant as
        // one invoice. The LEFT JOINs keep lines whose client or goods are not in their tables.
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, ")
                      .arg(l.field(invName(Tpkodas)), l.field(invName(PrKodas)), l.field(invName(sutartis)), l.field(invName(data)),
                           l.field(invName(kiekis)), l.field(invName(tarifas)), l.field(invName(suma)),
                           c.field(invName(ddf::Pirktiek::Tpkodas)), c.field(invName(ddf::Pirktiek::TPav))) +
                  QStringLiteral("%1, %2, %3, %4, %5 FROM %6 JOIN %7 ON %8 LEFT JOIN %9 ON %10 ")
                      .arg(c.field(invName(ddf::Pirktiek::Poztp)), g.field(invName(ddf::prekes::PrKodas)),
                           g.field(invName(ddf::prekes::PrPav)), g.field(invName(ddf::prekes::Vienet)),
                           g.field(invName(ddf::prekes::PVMKodas)), h.from(), l.from(),
                           l.where(invName(nr), QStringLiteral("="), h.field(invName(ddf::nuoma1::nr))), c.from(),
                           c.where(invName(ddf::Pirktiek::Tpkodas), QStringLiteral("="), l.field(invName(Tpkodas)))) +
                  QStringLiteral("LEFT JOIN %1 ON %2 WHERE %3 AND %4 AND %5 = :m AND COALESCE(%6, 0) <> 0 "
                                 "ORDER BY %7, %8, %9, %10")
                      .arg(g.from(), g.where(invName(ddf::prekes::PrKodas), QStringLiteral("="), l.field(invName(PrKodas))),
                           h.where(invName(ddf::nuoma1::padalinys), QStringLiteral("="), QStringLiteral(":d")),
                           h.where(invName(ddf::nuoma1::data), QStringLiteral("="), QStringLiteral(":m")),
                           h.field(invName(ddf::nuoma1::data)), h.field(invName(ddf::nuoma1::paskirstyta)), l.field(invName(Tpkodas)),
                           l.field(invName(PrKodas)), l.field(invName(sutartis)), l.field(invName(data))));
        q.bind(QStringLiteral("d"), department);
        q.bind(QStringLiteral("m"), period_);
        for (q.exec(); !q.eof(); q.next()) {
            Row r;
            r.client = int(q.value(0).toLongLong());
            r.goods = int(q.value(1).toLongLong());
            r.contract = int(q.value(2).toLongLong());
            r.month = q.value(3).toString();
            r.quantity = q.value(4).toDouble();
            r.tariff = q.value(5).toDouble();
            r.amount = q.value(6).toDouble();
            r.clientKnown = !q.value(7).isNull();
            r.clientName = q.value(8).toString();
            r.clientKind = int(q.value(9).toLongLong());
            r.goodsKnown = !q.value(10).isNull();
            // Goods that are not found still make an invoice line, with the name "Nerasta", no
            // unit and VAT code 0.
            r.goodsName = r.goodsKnown ? q.value(11).toString() : QStringLiteral("Nerasta");
            r.unit = r.goodsKnown ? q.value(12).toString() : QString();
            r.vatCode = r.goodsKnown ? int(q.value(13).toLongLong()) : 0;
            rows << r;
        }
    }

    core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), rows.size());
    for (qsizetype i = 0; i < rows.size();) {
        const Row &first = rows.at(i);
        // end moves to the first row of the next tenant: for tenants 5, 5, 9 the first pass covers
        // rows 0 and 1, the second row 2.
        qsizetype end = i;
        while (end < rows.size() && rows.at(end).client == first.client) ++end;
        if (scope.stepAndCancelled(i + 1)) return false;  // what was formed stays, not filled
        const qsizetype begin = i;
        // i moves on before the skips below; otherwise a skipped tenant would be met again without
        // end.
        i = end;
        // The notice does not stop the tenant: an invoice is still formed, with the code and an
        // empty name.
        if (!first.clientKnown) answers.show(core::Ask::notice(7, QString::number(first.client)));
        if (first.clientKnown && first.clientKind == 11) continue;  // an internal department
        // A skipped tenant uses up no number, as number advances only after an invoice is added.
        if (invoiced.contains(first.client)) continue;
        ProposedInvoice inv;
        inv.Faktnr = number;
        inv.Faktd = invoiceDate_;
        inv.TpKodas = first.client;
        inv.Tpav = first.clientName;
        inv.Padalinys = department;
        double net = 0, tax = 0;
        for (qsizetype k = begin; k < end; ++k) {
            const Row &r = rows.at(k);
            // base is a variable of its own because the line's sum is taken from it after the VAT
            // call, not from r.amount. Keep that order, or the sum would no longer follow what the
            // calculation leaves in base.
            double base = r.amount;
            const double lineVat = vat.CalculateVat(qint16(r.vatCode), base, r.amount);
            ProposedLine line;
            line.PrKodas = r.goods;
            line.Sutartis = r.contract;
            // Quantity and tariff are rounded to the decimals the company masks show. The sum is
            // not worked out again from them but comes from the distribution, so it can differ
            // slightly from their product.
            line.Kiekis = core::RoundToDecimals(quantityDecimals, r.quantity);
            line.Tarifas = core::RoundToDecimals(priceDecimals, r.tariff);
            line.Suma = invRound2(base);
            line.Pava = r.goodsName;
            line.Mvnt = r.unit;
            line.PVMkodas = r.vatCode;
            line.PVMsuma = invRound2(lineVat);
            line.Data = r.month;
            inv.lines << line;
            // The header takes its lines: a code whose amounts hold VAT is not taxed twice.
            net += line.Suma;
            tax += line.PVMsuma;
        }
        // The header adds amounts that are already rounded, so it agrees with its lines: two lines
        // of 1.004 give 2.00, while the raw total of 2.008 would give 2.01.
        inv.Suma = invRound2(net);
        inv.PVMsuma = invRound2(tax);
        invoices_ << inv;
        // Added without looking at Tvirtinti, so the totals rely on a new proposal starting out as
        // selected.
        addToTotals(inv, 1);
        number = taken.freeFrom(number + 1);
    }
    // Set only after a full run; a cancelled one returns earlier and leaves it as it was.
    filled_ = true;
    return true;
}

void RentInvoiceForming::setSelected(int row, bool on) {
    // A row outside the list or a state that is already set changes nothing. Without the second
    // test, a repeated call would count the same invoice twice in the totals.
    if (row < 0 || row >= invoices_.size() || invoices_[row].Tvirtinti == on) return;
    invoices_[row].Tvirtinti = on;
    addToTotals(invoices_[row], on ? 1 : -1);
}

// Numbering starts again from the first invoice's number, even if that invoice is dropped: with
// 100, 101 and 102 proposed and 100 unselected, the other two become 100 and 101 if those are
// free. The totals need no change, since setSelected already took the dropped ones out.
void RentInvoiceForming::RemoveUnselectedAndRenumber() {
    if (invoices_.isEmpty()) return;
    qint64 n = invoices_.first().Faktnr;
    // Read again: other stations may have written invoices since the fill.
    const InvTakenNumbers taken = invTakenNumbers(folder_, n);
    QList<ProposedInvoice> kept;
    for (ProposedInvoice &inv : invoices_) {
        if (!inv.Tvirtinti) continue;
        n = taken.freeFrom(n);
        // The lines live in their invoice: they follow its number.
        inv.Faktnr = n++;
        kept << inv;
    }
    invoices_ = kept;
}

// True means the transaction was committed, not that each selected invoice was stored: one whose
// number is taken is left out. written_ lists those stored and is empty after a refusal, cancel or
// failure.
bool RentInvoiceForming::WriteInvoices(core::WorkProgress *progress) {
    written_.clear();
    if (answers.answer(core::Ask::question(0, QStringLiteral("Suformuoti pažymėtiems klientams pardavimo faktūras ?"))) !=
        core::Answer::Yes)
        return false;
    const core::CompanySettings &cs = core::companySettings();
    const int quantityDecimals = invMaskDecimals(cs.quantityFormat);
    const int priceDecimals = invMaskDecimals(cs.salePriceFormat);
    core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - formuoju..."), invoices_.size());
    db::Table heads(folder_, invName(ddf::pard1::table_));
    db::Table lines(folder_, invName(ddf::pard2::table_));
    // Collected locally and handed to written_ only after the commit, so numbers that were rolled
    // back are not reported.
    QList<qint64> written;
    try {
        heads.open();
        lines.open();
        db::TableLockGuard lockHeads(heads, false);
        db::TableLockGuard lockLines(lines, false);
        // Both tables have to be locked. If either is in use, nothing has been written yet and the
        // call ends with a message.
        if (!lockHeads.locked() || !lockLines.locked()) {
            answers.show(core::Ask::refusal(0, QStringLiteral("Pardavimų lentelės užimtos. Pabandykite vėliau.")));
            return false;
        }
        // Declared after the lock guards, so on an early exit it is destroyed before them and the
        // rollback happens while the tables are still locked.
        db::Transaction tx;
        const QDate today = core::today();
        for (qsizetype i = 0; i < invoices_.size(); ++i) {
            // Cancelled: rolled back, nothing written.
            if (scope.stepAndCancelled(i + 1)) return false;
            const ProposedInvoice &inv = invoices_.at(i);
            if (!inv.Tvirtinti) continue;
            // Checked under the lock, so no invoice written since the list was filled or
            // renumbered can be missed. A taken number skips just this invoice; the others go on.
            if (heads.findKey({inv.Faktnr})) {
                answers.show(core::Ask::notice(4, QString::number(inv.Faktnr)));
                continue;
            }
            QDate date;
            // The inner catch turns an unreadable date into a null one. Left to the outer catch,
            // it would end the run and roll back all the invoices.
            try {
                date = core::DateTextToDate(inv.Faktd);
            } catch (const std::exception &) {
                date = QDate();
            }
            // Line numbers start at 1 in every invoice.
            int eil = 0;
            for (const ProposedLine &l : inv.lines) {
                using namespace ddf::pard2;
                lines.insert();
                lines.field(invName(FaktNr)).setValue(inv.Faktnr);
                lines.field(invName(FaktD)).setValue(date);
                lines.field(invName(EilNr)).setValue(++eil);
                lines.field(invName(PrKodas)).setValue(l.PrKodas);
                lines.field(invName(PKodas)).setValue(inv.Padalinys);
                // Kaina and Vkaina get the same price, as PrSuma and Vsuma get the same sum; the
                // head is written with a Vkursas of 1.0 to match.
                lines.field(invName(Kaina)).setValue(core::RoundToDecimals(priceDecimals, l.Tarifas));
                lines.field(invName(Vkaina)).setValue(core::RoundToDecimals(priceDecimals, l.Tarifas));
                lines.field(invName(PrKiekis)).setValue(core::RoundToDecimals(quantityDecimals, l.Kiekis));
                lines.field(invName(PrSuma)).setValue(invRound2(l.Suma));
                lines.field(invName(Vsuma)).setValue(invRound2(l.Suma));
                lines.field(invName(PVM)).setValue(l.PVMkodas);
                lines.field(invName(Sutartis)).setValue(l.Sutartis);
                // Whatever the field's name suggests, it receives the month of the distribution
                // line.
                lines.field(invName(GaliojaIki)).setValue(l.Data);
                lines.field(invName(PVMsuma)).setValue(invRound2(l.PVMsuma));
                lines.post();
            }
            using namespace ddf::pard1;
            heads.insert();
            heads.field(invName(FaktNr)).setValue(inv.Faktnr);
            heads.field(invName(FaktD)).setValue(date);
            heads.field(invName(OData)).setValue(date);
            heads.field(invName(TpKodas)).setValue(inv.TpKodas);
            heads.field(invName(TPav)).setValue(inv.Tpav);
            // This month text is what a later Fill looks for to leave out tenants that have their
            // invoice.
            heads.field(invName(DokumentoNr)).setValue(period_);
            heads.field(invName(PKodas)).setValue(inv.Padalinys);
            heads.field(invName(VKodas)).setValue(0);
            heads.field(invName(DVieta)).setValue(core::session().userId);
            heads.field(invName(KData)).setValue(today);
            heads.field(invName(Vkursas)).setValue(1.0);
            heads.field(invName(Vkiekis)).setValue(1);
            // The head has room for one contract and takes the first line's. Lines are sorted by
            // goods before contract, so this is the contract of the lowest goods code, not
            // necessarily the lowest contract.
            heads.field(invName(Sutartis)).setValue(inv.lines.isEmpty() ? 0 : inv.lines.first().Sutartis);
            heads.field(invName(Suma)).setValue(invRound2(inv.Bsuma()));
            heads.field(invName(Vsuma)).setValue(invRound2(inv.Bsuma()));
            heads.field(invName(PVMSu)).setValue(invRound2(inv.PVMsuma));
            heads.field(invName(BuhPoz)).setValue(false);
            heads.post();
            written << inv.Faktnr;
        }
        // The counter stands at the highest number written; none written, it stays.
        if (!written.isEmpty())
            documents::raiseTableCounter(folder_, invName(ddf::PARDSASK::table_), invName(ddf::PARDSASK::Faktnr),
                                         *std::max_element(written.cbegin(), written.cend()));
        // An optional hook that runs when all rows are posted but not yet committed. An exception
        // from it leads to the catch below, so the invoices and the counter are undone together.
        if (beforeCommit) beforeCommit();
        tx.commit();
    } catch (const std::exception &e) {
        // Rolled back with the locks let go; the list stays as it is.
        answers.show(core::Ask::failure(e));
        return false;
    }
    written_ = written;
    return true;
}

// The table lists all proposals, selected or not, while the totals under it cover the selected
// ones only. The sum at the bottom can therefore be smaller than the column above it.
void fillInvoiceFormingSheet(excel::Sheet &s, const RentInvoiceForming &f, const QString &caption) {
    const QString amount = QStringLiteral("0.00");
    s.setColumnWidth(excel::Range(QStringLiteral("A1:F1")), 10);
    s.setColumnWidth(4, 40);
    s.setText(QStringLiteral("B1"), caption + QStringLiteral(" už ") + f.periodText());
    s.setText(QStringLiteral("A2"), f.departmentText());
    const excel::Range heads(QStringLiteral("A3:F3"));
    s.setVerticalAlignment(heads, excel::VerticalAlignment::Center);
    s.setBorders(heads, excel::Outline | excel::InsideVertical);
    s.setRowHeight(3, 25);
    s.setBold(heads);
    const char *const titles[] = {"Numeris", "Data", "Klientas", "Pavadinimas", "Suma", "PVM suma"};
    for (int c = 0; c < 6; ++c) s.setText(3, c + 1, QString::fromUtf8(titles[c]));
    int row = 4;
    for (const ProposedInvoice &inv : f.invoices()) {
        s.setNumber(row, 1, double(inv.Faktnr));
        s.setText(row, 2, inv.Faktd);
        s.setNumber(row, 3, inv.TpKodas);
        s.setText(row, 4, inv.Tpav);
        s.setNumberFormat(excel::Range(row, 5, row, 6), amount);
        s.setNumber(row, 5, inv.Suma);
        s.setNumber(row, 6, inv.PVMsuma);
        ++row;
    }
    // Directly under the last invoice: two invoices in rows 4 and 5 put the sums in row 6 and the
    // count in row 7.
    s.setText(row, 4, QStringLiteral("Iš viso:"));
    s.setNumberFormat(excel::Range(row, 5, row, 6), amount);
    s.setNumber(row, 5, f.selectedSum());
    s.setNumber(row, 6, f.selectedVat());
    ++row;
    s.setText(row, 4, QStringLiteral("Faktūrų sk.:"));
    // The count shares the column of the sums, so it gets a format without decimals.
    s.setNumberFormat(excel::Range(row, 5), QStringLiteral("0"));
    s.setNumber(row, 5, f.selectedCount());
}

}  // namespace rent
