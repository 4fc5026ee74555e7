/*
 * Builds the list in two stages: the queries run first, then the rows are made in memory from what
 * they read. The header query fixes which advances appear and in what order; the later queries
 * fill lookups keyed by advance number. Without the split, the header gives an advance's amounts
 * and its first line gives the goods code, project, object and item. With the split, the amounts
 * are rebuilt from the lines, less later uses and earlier refunds. RefundSide carries the tables
 * and differing rules, so nothing here asks which side is being served.
 */
#include "payments/refundable_advances.h"

#include "core/ledger/source_records.h"
#include "ddf/names.h"
#include "payments/payment_internal.h"
#include "platform/db/sql_keys.h"

#include <cmath>

namespace payments::detail {

Listing ListRefundableAdvances(const QString &folder, int client, int currency, bool splitByProjects,
                               const RefundSide &side) {
    Listing out;
    out.byCode = false;
    const db::SqlTable h(folder, tableName(side.advances), QStringLiteral("h"));
    // What is left of an advance: open is in the requested currency, baseOpen comes from Suma less
    // ASuma. With currency 0 both hold the same figure.
    struct Advance {
        int Mnum = 0, Vkodas = 0;
        QString Mdata;
        double open = 0, baseOpen = 0, rate = 0;
    };
    QList<Advance> advances;
    {
        Rows r(folder);
        // The coalesce lets a header with no currency code match currency 0. The first arg call
        // fills %1 to %9 and the second %10 to %13, so a column added to the list shifts both the
        // placeholders and the read positions below.
        r.q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9 FROM %10 WHERE %11 AND %12 = 1 AND coalesce(%3, 0) = :v ORDER BY %13")
                        .arg(h.field(QStringLiteral("Mnum")), h.field(QStringLiteral("Mdata")),
                             h.field(QStringLiteral("Vkodas")), h.field(QStringLiteral("VSuma")),
                             h.field(QStringLiteral("AVsuma")), h.field(QStringLiteral("Suma")),
                             h.field(QStringLiteral("ASuma")), h.field(QStringLiteral("PerskaicKursas")),
                             h.field(QStringLiteral("Vkursas")))
                        .arg(h.from(), h.where(QStringLiteral("Tpkodas"), QStringLiteral("="), QStringLiteral(":c")),
                             h.field(QStringLiteral("Avans")), h.key(QStringLiteral("Mnum"))));
        r.q.bind(QStringLiteral(":c"), client);
        r.q.bind(QStringLiteral(":v"), currency);
        for (r.q.exec(); !r.q.eof(); r.q.next()) {
            Advance a;
            a.Mnum = r.i(0);
            a.Mdata = r.s(1);
            a.Vkodas = r.i(2);
            a.open = currency != 0 ? r.d(3) - r.d(4) : r.d(5) - r.d(6);
            a.baseOpen = r.d(5) - r.d(6);
            // A rate above zero in PerskaicKursas takes precedence over the header's Vkursas.
            const double revalued = numberOf(r.v(7));
            a.rate = revalued > 0 ? revalued : r.d(8);
            // The tolerance drops remainders up to 0.009, so 100.00 less 99.995 is not listed.
            // Because the absolute value is tested, an advance used beyond its amount stays in the
            // list with a negative open amount.
            if (std::fabs(a.open) > 0.009) advances << a;
        }
    }
    // The lines of the client's advances; with the split also their uses by
    // the other side's invoices and the client's earlier refunds.
    QHash<int, QList<PaidLine>> lines;
    {
        Rows r(folder);
        const db::SqlTable l(folder, tableName(side.lines), QStringLiteral("l"));
        r.q.prepare(QStringLiteral("SELECT %1 FROM %2 JOIN %3 ON %4 WHERE %5 AND %6 = 1 ORDER BY %7")
                        .arg(PaidLine::columns(QStringLiteral("l")), h.from(), l.from(),
                             l.where(QStringLiteral("Mnum"), QStringLiteral("="), h.field(QStringLiteral("Mnum"))),
                             h.where(QStringLiteral("Tpkodas"), QStringLiteral("="), QStringLiteral(":c")),
                             h.field(QStringLiteral("Avans")), l.key(QStringLiteral("Mnum"))));
        r.q.bind(QStringLiteral(":c"), client);
        // Lines of used-up advances and of other currencies are read too; they do no harm, since
        // the lookup below goes by the advances kept above.
        for (r.q.exec(); !r.q.eof(); r.q.next()) {
            PaidLine pl;
            pl.read(r.q, 0);
            lines[pl.Mnum] << pl;
        }
    }
    QHash<int, QList<PaidLine>> taken;
    // The unsplit rows need no such deductions: their open amount already has the header's used
    // part subtracted.
    if (splitByProjects) {
        {
            Rows r(folder);
            const db::SqlTable u(folder, tableName(side.uses), QStringLiteral("u"));
            r.q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8 FROM %9 JOIN %10 ON %11 WHERE %12 AND %13 = 1")
                            .arg(u.field(QStringLiteral("MokNr")), u.field(QStringLiteral("SumMokVal")),
                                 u.field(QStringLiteral("Suma")), u.field(QStringLiteral("KursoPasikeit")),
                                 u.field(QStringLiteral("Pkodas")), u.field(QStringLiteral("Projekt")),
                                 u.field(QStringLiteral("Objekt")), u.field(QStringLiteral("Istraipsnis")))
                            .arg(h.from(), u.from(),
                                 u.where(QStringLiteral("MokNr"), QStringLiteral("="), h.field(QStringLiteral("Mnum"))),
                                 h.where(QStringLiteral("Tpkodas"), QStringLiteral("="), QStringLiteral(":c")),
                                 h.field(QStringLiteral("Avans"))));
            r.q.bind(QStringLiteral(":c"), client);
            for (r.q.exec(); !r.q.eof(); r.q.next()) {
                PaidLine t;
                t.SumDokVal = r.d(1);
                // The rate difference is included so that this figure is comparable with the base
                // amount of the advance's own lines, which is also Suma plus KursoPasikeit.
                t.Suma = r.d(2) + r.d(3);
                t.Pkodas = r.i(4);
                t.Projekt = r.i(5);
                t.Objekt = r.i(6);
                t.Istraipsnis = r.s(7);
                taken[r.i(0)] << t;
            }
        }
        {
            Rows r(folder);
            const db::SqlTable f(folder, tableName(side.refunds), QStringLiteral("f"));
            r.q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 = 2")
                            .arg(PaidLine::columns(QStringLiteral("f")), f.from(),
                                 f.where(QStringLiteral("Gkodas"), QStringLiteral("="), QStringLiteral(":c")),
                                 f.field(QStringLiteral("Avans"))));
            r.q.bind(QStringLiteral(":c"), client);
            for (r.q.exec(); !r.q.eof(); r.q.next()) {
                PaidLine pl;
                pl.read(r.q, 0);
                // Among the client's lines with Avans 2, those of another Tpoz take nothing from
                // an advance.
                if (pl.Tpoz.trimmed() != QLatin1String("T")) continue;
                PaidLine t = pl;
                // For Suma 100 and KursoPasikeit 5 this gives 105 with the flag set and 95 without
                // it. The amount is kept positive here and negated when the shares are reduced.
                t.Suma = side.refundAddsRateDifference ? pl.Suma + pl.KursoPasikeit : pl.Suma - pl.KursoPasikeit;
                const int advance = pl.FaktNr == 0 && side.refundByDocumentNumber
                                        ? int(core::sourceNumber(pl.TfaktNr, -1))
                                        : pl.FaktNr;
                taken[advance] << t;
            }
        }
    }
    for (const Advance &a : advances) {
        // An advance without lines yields an empty list. The const reference keeps the temporary
        // returned by value() alive for the whole pass.
        const QList<PaidLine> &own = lines.value(a.Mnum);
        if (!splitByProjects) {
            PaidRow r;
            r.Data = a.Mdata;
            r.Tfaktnr = QString::number(a.Mnum);
            r.Faktnr = a.Mnum;
            r.Skola = a.open;
            if (side.openInDocumentCurrency) r.SkolaDokVal = a.open;
            r.Poz = QStringLiteral("G");
            // The account function must be set for an unsplit listing, as calling an empty
            // std::function throws. The split takes accounts from the lines and never calls it.
            r.Bsask = side.account(a.Mnum);
            r.Vkodas = a.Vkodas;
            r.Vkursas = a.rate;
            r.MoksumaLt = a.baseOpen;
            if (!own.isEmpty()) {
                r.Pkodas = own.first().Pkodas;
                r.IStraipsnis = own.first().Istraipsnis;
                r.Projekt = own.first().Projekt;
                r.Objekt = own.first().Objekt;
            }
            out.rows << r;
        } else {
            // One row per share (goods code, project, object, item) of the
            // advance: its own lines less what was taken from it since.
            const int first = int(out.rows.size());
            // Adds an amount to the matching row of this advance, or appends a row when none
            // matches. The search starts at the advance's first row, so earlier advances are not
            // scanned. Own lines of 60 and 40 with the same share make one row of 100, and a use
            // of 30 then lowers it to 70.
            auto share = [&](const PaidLine &l, double inDocument, double base, const QString &account) {
                for (int k = first; k < out.rows.size(); ++k) {
                    PaidRow &r = out.rows[k];
                    if (!r.sameShare(a.Mnum, l.Pkodas, l.Projekt, l.Objekt, l.Istraipsnis)) continue;
                    r.Skola += inDocument;
                    r.SkolaDokVal += inDocument;
                    r.MoksumaLt += base;
                    return;
                }
                PaidRow r;
                r.Data = a.Mdata;
                r.Tfaktnr = QString::number(a.Mnum);
                r.Faktnr = a.Mnum;
                r.Poz = QStringLiteral("G");
                r.Vkodas = currency;
                r.Vkursas = a.rate;
                r.Bsask = account;
                r.Pkodas = l.Pkodas;
                r.Projekt = l.Projekt;
                r.Objekt = l.Objekt;
                r.IStraipsnis = l.Istraipsnis;
                r.Skola = r.SkolaDokVal = inDocument;
                r.MoksumaLt = base;
                out.rows << r;
            };
            // Own lines go first so that a share's row is created with its line's account.
            for (const PaidLine &l : own) share(l, l.VSuma, l.Suma + l.KursoPasikeit, l.Bsask);
            // A deduction whose share matches no own line gets its own negative row with an empty
            // account, which keeps the amount in the sum of the rows. A share reduced to zero
            // keeps its row.
            for (const PaidLine &t : taken.value(a.Mnum)) share(t, -t.SumDokVal, -t.Suma, QString());
        }
        // The total is taken from the header once per advance, so it is the same with and without
        // the split.
        out.totalOpenDebt += a.open;
    }
    return out;
}

}  // namespace payments::detail
