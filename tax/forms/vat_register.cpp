/*
 * Builds one query for either register, turns each invoice found into a row with partner code, net
 * amount and VAT, and keeps the rows for the window to tick and correct. select has to run first:
 * it refills rows_ and accepted_, which the other methods read or change. A row starts ticked only
 * when it has both an invoice number and a partner code. From there registerRows passes the ticked
 * rows to the XML writer, while csv writes out the whole selection.
 */
#include "tax/forms/vat_register.h"

#include "core/dates.h"
#include "core/lookups/payment_term_types.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "platform/db/date_text.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "tax/forms/tax_form_csv.h"

#include <cmath>

namespace tax {

namespace {

// The query over the sales journal or the purchase book with bound values
// only: the period, the choice, the account and department lists and the
// VAT account of the correction.
core::SqlLines selectionSql(const QString &folder, const RegisterParameters &p) {
    const bool issued = p.kind == RegisterKind::Issued;
    const db::SqlTable h(folder, issued ? QStringLiteral("pard1.db") : QStringLiteral("pirknyg1.db"), QStringLiteral("h"));
    const db::SqlTable t(folder, QStringLiteral("Pirktiek.db"), QStringLiteral("t"));
    const db::SqlTable m(folder, QStringLiteral("Mter.db"), QStringLiteral("m"));
    const db::SqlTable v(folder, issued ? QStringLiteral("pard3.db") : QStringLiteral("pirknyg2.db"), QStringLiteral("v"));
    const QString vFaktNr = issued ? QStringLiteral("FaktNr") : QStringLiteral("Faktnr");
    core::SqlLines s;
    // ?1 the VAT account, ?2 and ?3 the period; the lists' values follow.
    // The VAT of the invoice's account lines, through their index by invoice.
    QString lineVat = QStringLiteral("(SELECT sum(coalesce(%1, 0)) FROM %2 WHERE %3 AND %4")
                          .arg(v.field(QStringLiteral("Suma")), v.from(),
                               v.where(vFaktNr, QStringLiteral("="), h.field(QStringLiteral("FaktNr"))),
                               v.where(QStringLiteral("Bsask"), QStringLiteral("="), QStringLiteral("?1")));
    // This belongs to the subquery's WHERE, so it has to be added before the closing bracket
    // below.
    if (issued) lineVat += QStringLiteral(" AND ") + v.where(QStringLiteral("Sapoz"), QStringLiteral("="), QStringLiteral("2"));
    lineVat += u')';
    // Issued invoices keep the NULL, so the column exists in both registers and the one after it
    // does not shift.
    QString returned = QStringLiteral("NULL");
    if (!issued) {
        const db::SqlTable k(folder, QStringLiteral("pirkim1.db"), QStringLiteral("k"));
        // The return's purchase invoice is found by its purchase-book entry:
        // the invoice numbers and the book numbers are series of their own.
        returned = QStringLiteral("(SELECT %1 FROM %2 WHERE %3)")
                       .arg(k.field(QStringLiteral("PFaktNr")), k.from(),
                            k.where(QStringLiteral("PKnyga"), QStringLiteral("="), h.field(QStringLiteral("FaktNr"))));
    }
    // select reads these twelve columns by position, 0 to 11, so a column added or moved here must
    // be followed there. The first arg call fills %1 to %9, the second the remaining %10 to %12.
    s.lines << QStringLiteral("SELECT %1, %2, coalesce(%3, 0), coalesce(%4, 0), %5, %6, %7, %8, coalesce(%9, 0), %10, %11, %12")
                   .arg(h.field(issued ? QStringLiteral("DokumentoNr") : QStringLiteral("TFaktNr")),
                        h.field(QStringLiteral("FaktD")), h.field(QStringLiteral("Suma")), h.field(QStringLiteral("PVMSu")),
                        t.field(QStringLiteral("PVMMokKodas")), t.field(QStringLiteral("Ikodas")),
                        t.field(QStringLiteral("TPav")), m.field(QStringLiteral("Tipas")), h.field(QStringLiteral("IsKur")))
                   .arg(lineVat, returned, h.field(QStringLiteral("FaktNr")));
    // The order must match ?1, ?2 and ?3 in the text; a further fixed value means renumbering.
    s.binds << p.vatAccount << db::dateToText(p.start) << db::dateToText(p.end);
    const QString mTipas = m.field(QStringLiteral("Tipas")), tPoz = h.field(QStringLiteral("TPoz"));
    // Left joins keep an invoice whose client card or payment term is not found. Without a card it
    // has no partner code, so it comes out unticked with a reason instead of vanishing.
    s.lines << QStringLiteral(" FROM %1 LEFT JOIN %2 ON %3 LEFT JOIN %4 ON %5")
                   .arg(h.from(), t.from(),
                        t.where(QStringLiteral("Tpkodas"), QStringLiteral("="),
                                h.field(QStringLiteral("TpKodas"))),
                        core::PaymentTermsSql(folder, m.alias()),
                        core::PaymentTermOn(m.alias(), h.field(QStringLiteral("MTerm"))));
    // A comparison with NULL is not true, so without the IS NULL part an invoice with no client
    // card would drop out here. The tests on the type and on TPoz below are built the same way.
    s.lines << QStringLiteral(" WHERE %1 AND (%2 <> 11 OR %2 IS NULL)")
                   .arg(h.between(QStringLiteral("FaktD"), QStringLiteral("?2"), QStringLiteral("?3")),
                        t.field(QStringLiteral("Poztp")));
    const QString notReturn = QStringLiteral(" AND (%1 <> 'G' OR %1 IS NULL)").arg(mTipas);
    switch (p.invoices) {
    case ConfirmedOnly: s.lines << QStringLiteral(" AND %1 = 'T'").arg(tPoz) + notReturn; break;
    case Unconfirmed: s.lines << QStringLiteral(" AND (%1 <> 'T' OR %1 IS NULL)").arg(tPoz) + notReturn; break;
    case AllInvoices: s.lines << notReturn; break;
    case ReturnsOnly: s.lines << QStringLiteral(" AND %1 = 'T' AND %2 = 'G'").arg(tPoz, mTipas); break;
    // PurchasesAndReturns lands here, as does a number outside the enum: confirmed invoices,
    // returns included.
    default: s.lines << QStringLiteral(" AND %1 = 'T'").arg(tPoz); break;
    }
    // The alias h is written out in these two conditions, so it must stay the one given to the
    // invoice table above.
    core::AppendValueListCondition(QStringLiteral("h.BSask"), p.accounts, QStringLiteral("\""), &s);
    core::AppendValueListCondition(QStringLiteral("h.PKodas"), p.departments, QString(), &s);
    // The rows keep this order, so it also decides the numbering in registerRows.
    s.lines << (issued ? QStringLiteral(" ORDER BY %1, %2").arg(h.field(QStringLiteral("FaktD")), h.field(QStringLiteral("DokumentoNr")))
                       : QStringLiteral(" ORDER BY %1").arg(h.field(QStringLiteral("FaktD"))));
    return s;
}

// QString::number does not follow the locale, so the decimal sign is a point.
QString csvAmount(double v) { return QString::number(v, 'f', 2); }

// What is missing, as the user mends it: the invoice's series and number,
// the client card's codes.
QString rejectionReason(const RegisterSelectionRow &row, RegisterKind kind) {
    // Tests the same two fields as the tick in select, so a row left unticked there gets at least
    // one reason.
    QStringList missing;
    if (row.Faktnr.isEmpty())
        missing << (kind == RegisterKind::Issued ? QStringLiteral("nenurodyta dokumento serija ir Nr.")
                                                 : QStringLiteral("nenurodytas tiekėjo faktūros Nr."));
    if (row.TpKodas.isEmpty())
        missing << QStringLiteral("kliento kortelėje nenurodytas PVM mokėtojo ar įmonės kodas");
    return missing.join(QStringLiteral("; "));
}

}  // namespace

QStringList registerColumnTitles() {
    // The cells in csv and in FillRegisterWorkbook follow this order, and the workbook also counts
    // on the amounts starting at the fifth title.
    return {QStringLiteral("Data"), QStringLiteral("Serija ir Nr."), QStringLiteral("Klientas"),
            QStringLiteral("Pavadinimas"), QStringLiteral("Suma"), QStringLiteral("PVMsuma")};
}

void RegisterSelection::select(const RegisterParameters &p, core::WorkProgress *progress) {
    // A new selection drops the earlier rows together with their ticks and VAT corrections.
    rows_.clear();
    accepted_ = 0;
    cancelled_ = false;
    const QString folder = core::session().dataFolder;
    db::Query q(folder);
    const core::SqlLines sql = selectionSql(folder, p);
    // The gauge's total first; the rows are then taken as they come.
    qint64 total = 0;
    {
        // Wraps the same query with the same binds, so the total follows the same filters as the
        // rows read afterwards.
        core::SqlLines count = sql;
        count.lines.prepend(QStringLiteral("SELECT count(*) FROM ("));
        count.lines.append(QStringLiteral(")"));
        db::Query c(folder);
        core::PrepareWithBinds(c, count);
        c.exec();
        total = c.eof() ? 0 : c.value(0).toLongLong();
    }
    core::PrepareWithBinds(q, sql);
    q.exec();
    core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), total);
    rows_.reserve(size_t(total));
    qint64 done = 0;
    for (; !q.eof(); q.next()) {
        // Asked before the row is read, so the invoice at which the user cancels is not added, and
        // accepted_ still fits the rows kept.
        if (scope.stepAndCancelled(++done)) {
            cancelled_ = true;
            break;
        }
        QVariant r[12];
        for (int c = 0; c < 12; ++c) r[c] = q.value(c);
        RegisterSelectionRow row;
        const QString vatCode = r[4].toString().trimmed();
        // The VAT code comes first; the client's other code is used only when that one is blank.
        row.TpKodas = (vatCode.isEmpty() ? r[5].toString().trimmed() : vatCode).left(15);
        double vat = r[3].toDouble();
        // Less than a cent counts as no VAT: 0.01 is kept, while 0 takes the sum of the account
        // lines. That sum is NULL, read as 0, when the invoice has no such lines.
        if (std::fabs(vat) < 0.009) vat = r[9].toDouble();
        row.Faktnr = r[0].toString().trimmed();
        // In the returns-only choice a received return shows the number of its purchase invoice;
        // when none is found it keeps its own. The cut to 20 characters comes after, so it holds
        // for both.
        if (p.kind == RegisterKind::Received && p.invoices == ReturnsOnly && !r[10].toString().trimmed().isEmpty())
            row.Faktnr = r[10].toString().trimmed();
        row.Faktnr = row.Faktnr.left(20);
        row.Faktd = db::textToDate(r[1].toString());
        row.TPav = r[6].toString().left(32);
        const int isKur = r[8].toInt();
        // Needs the final VAT from the step above. With a Suma of 121 and VAT of 21 the row gets
        // 100; when IsKur is 1 the 121 is taken as it stands.
        row.Suma = isKur == 1 ? r[2].toDouble() : r[2].toDouble() - vat;
        row.PVMSuma = vat;
        if (p.kind == RegisterKind::Issued) row.PVMpoz = isKur;
        // The sign turns last, once the net amount is worked out: 100 and 21 become -100 and -21.
        // Issued rows keep their signs.
        if (p.kind == RegisterKind::Received && r[7].toString().trimmed() == u"G") {
            row.Suma = -row.Suma;
            row.PVMSuma = -row.PVMSuma;
        }
        row.number = int(r[11].toLongLong());
        row.Tvirtinti = !row.Faktnr.isEmpty() && !row.TpKodas.isEmpty();
        if (row.Tvirtinti) ++accepted_;
        else row.reason = rejectionReason(row, p.kind);
        rows_.push_back(std::move(row));
    }
}

void RegisterSelection::setTicked(int row, bool on) {
    // An unchanged tick returns early, so accepted_ moves only on a real change and stays equal to
    // the number of ticked rows. The reason found by select is left as it was.
    if (row < 0 || row >= selected() || rows_[size_t(row)].Tvirtinti == on) return;
    rows_[size_t(row)].Tvirtinti = on;
    accepted_ += on ? 1 : -1;
}

void RegisterSelection::setVat(int row, double vat) {
    // Replaces the VAT alone: Suma and the tick stay, and an index outside the rows is ignored.
    if (row >= 0 && row < selected()) rows_[size_t(row)].PVMSuma = vat;
}

std::vector<RegisterRow> RegisterSelection::registerRows() const {
    std::vector<RegisterRow> out;
    int n = 0;
    for (const RegisterSelectionRow &s : rows_) {
        if (!s.Tvirtinti) continue;
        RegisterRow r;
        // Counts ticked rows only, so the numbers have no gaps: with the first and third row
        // ticked they get 1 and 2.
        r.EilNr = ++n;
        r.FakturosData = s.Faktd;
        r.SerijaNr = s.Faktnr;
        r.Suma = s.Suma;
        r.PVMSuma = s.PVMSuma;
        r.Klientas = s.TpKodas;
        r.Pavadinimas = s.TPav;
        r.PVMpoz = s.PVMpoz;
        out.push_back(r);
    }
    return out;
}

QByteArray RegisterSelection::csv(const QString &caption, const QString &companyTitle, const QString &periodText,
                                  const QString &filledText, const QDate &today) const {
    QList<QStringList> lines;
    for (const RegisterSelectionRow &r : rows_)
        lines << QStringList{core::systemDateText(r.Faktd), r.Faktnr, r.TpKodas, r.TPav, csvAmount(r.Suma), csvAmount(r.PVMSuma)};
    return TaxFormCsv({caption, companyTitle, periodText, filledText, today}, registerColumnTitles(), lines);
}

}  // namespace tax
