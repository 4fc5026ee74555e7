// The paid amounts of a company derived again from its stored documents by
// the rule of the debt recalculation, for the tests to compare with what the
// saves, reversals and undos left: documents paid by their terms, then every
// confirmed paid line (a receipt less its rate difference, a payment plus
// it; a payment line pays the entry its FaktNr names), advances used by
// invoices and refunds of advances. The settlement acts, and what a return
// settles of the purchase it returns, the tests do not make: left out.
#pragma once

#include "core/rounding.h"
#include "support/table_rows.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>

namespace paytest {

// The default is an unpaid entry: two zeros and an empty mark. The mark is "A" for an entry paid
// in full.
struct Paid {
    double paid = 0;
    double currencyPaid = 0;
    QString mark;
    // Amounts are compared within half a cent, so 10.004 equals 10.00 and 10.01 does not; the mark
    // has to match exactly.
    bool operator==(const Paid &o) const {
        return std::fabs(paid - o.paid) < 0.005 && std::fabs(currencyPaid - o.currencyPaid) < 0.005 && mark == o.mark;
    }
};

// Lets a failed EXPECT_EQ print readable amounts, such as 150/0/A, instead of raw bytes.
inline std::ostream &operator<<(std::ostream &os, const Paid &p) {
    return os << p.paid << "/" << p.currencyPaid << "/" << p.mark.toStdString();
}

// "table:number" -> paid amounts.
using PaidMap = QMap<QString, Paid>;

class PaidDerivation {
public:
    explicit PaidDerivation(const QString &folder) : f_(folder) {}

    PaidMap derive() {
        // The two sides fill the keys of different tables, so neither call changes what the other
        // derived, and their order is free.
        PaidMap m;
        deriveSide(m, true);
        deriveSide(m, false);
        return m;
    }

    // What the tables hold for the same keys.
    PaidMap stored(const PaidMap &keys) {
        PaidMap out;
        for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
            // A key such as "pard1.db:12" splits into the table and the number sought in it. A row
            // not found is left out of the result.
            const QStringList parts = it.key().split(u':');
            const auto row = testsupport::FindRow(f_, parts[0], {parts[1].toLongLong()});
            if (!row) continue;
            // Payment headers keep the currency amount in AVsuma and have no mark read here, so
            // the derivation leaves theirs empty too.
            const bool header = parts[0] == QLatin1String("ipl1.db") || parts[0] == QLatin1String("mok1.db");
            Paid p;
            p.paid = row->number(QStringLiteral("Asuma"));
            p.currencyPaid = row->number(header ? QStringLiteral("AVsuma") : QStringLiteral("VApsuma"));
            if (!header) p.mark = row->text(QStringLiteral("Apoz")).trimmed();
            out.insert(it.key(), p);
        }
        return out;
    }

private:
    static QString key(const char *table, qint64 n) { return QString::fromLatin1(table) + u':' + QString::number(n); }
    static double r2(double v) { return core::RoundToDecimals(2, v); }

    // An empty or unknown term gives an empty type, which means not paid by its term.
    QString termType(const QString &term) {
        if (term.trimmed().isEmpty()) return QString();
        const auto row = testsupport::FindRow(f_, QStringLiteral("Mter.db"), {term.trimmed()});
        return row ? row->text(QStringLiteral("Tipas")).trimmed() : QString();
    }

    void apply(PaidMap &m, const QString &k, double base, double cur, double suma) {
        // Rounding after each addition keeps small errors from piling up. The mark is worked out
        // anew: of 100.00, a payment of 60.00 leaves it empty, 40.00 more sets "A", and a further
        // 5.00 clears it again.
        Paid &p = m[k];
        p.paid = r2(p.paid + base);
        p.currencyPaid = r2(p.currencyPaid + cur);
        p.mark = std::fabs(suma - p.paid) < 0.005 ? QStringLiteral("A") : QString();
    }

    // The steps build on each other: document and prepaid sums come first, since a payment line
    // counts only when its entry is known, then the advances, since uses and refunds look for them
    // in the map.
    void deriveSide(PaidMap &m, bool sales) {
        const char *docs = sales ? "pard1.db" : "pirknyg1.db";
        const char *prepaid = sales ? "parduz1.db" : "Pirkuz1.db";
        const char *headers = sales ? "ipl1.db" : "mok1.db";
        const char *lines = sales ? "ipl2.db" : "mok2.db";
        const char *uses = sales ? "pard5.db" : "pirkim5.db";
        const char *refundHeaders = sales ? "mok1.db" : "ipl1.db";
        const char *refundLines = sales ? "mok2.db" : "ipl2.db";
        QMap<qint64, double> sums, prepaidSums;
        QMap<qint64, int> currencies, prepaidCurrencies;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(f_, QString::fromLatin1(prepaid))) {
            const qint64 n = t.integer(QStringLiteral("Faktnr"));
            m.insert(key(prepaid, n), Paid{});
            prepaidSums[n] = t.number(QStringLiteral("Suma"));
            prepaidCurrencies[n] = int(t.integer(QStringLiteral("Vkodas")));
        }
        for (const testsupport::StoredRow &t : testsupport::ReadRows(f_, QString::fromLatin1(docs))) {
            // An unconfirmed document gets no entry in sums, so payments and advances naming it
            // are passed over below.
            if (t.text(QStringLiteral("Tpoz")).trimmed() != QLatin1String("T")) continue;
            const qint64 n = t.integer(QStringLiteral("FaktNr"));
            sums[n] = t.number(QStringLiteral("Suma"));
            currencies[n] = int(t.integer(QStringLiteral("Vkodas")));
            const QString type = termType(t.text(QStringLiteral("MTerm")));
            // A purchase return is paid by its term too.
            const bool full = type == QLatin1String("K") || type == QLatin1String("L") ||
                              (!sales && type == QLatin1String("G")) || t.integer(QStringLiteral("MatAts")) != 0;
            // Paid by its term means the full Suma and Vsuma from the start; later payment lines
            // are still added on top.
            m.insert(key(docs, n), full ? Paid{sums[n], t.number(QStringLiteral("Vsuma")), QStringLiteral("A")} : Paid{});
        }
        QMap<qint64, int> headerCurrency;
        const QList<testsupport::StoredRow> headerRows = testsupport::ReadRows(f_, QString::fromLatin1(headers));
        for (const testsupport::StoredRow &h : headerRows)
            headerCurrency[h.integer(QStringLiteral("Mnum"))] = int(h.integer(QStringLiteral("Vkodas")));
        for (const testsupport::StoredRow &t : testsupport::ReadRows(f_, QString::fromLatin1(lines))) {
            if (t.text(QStringLiteral("Mpoz")).trimmed() == QLatin1String("M")) continue;
            if (t.text(QStringLiteral("Tpoz")).trimmed() != QLatin1String("T")) continue;
            const double kp = t.number(QStringLiteral("KursoPasikeit"));
            // With Suma 100 and a difference of 2, a receipt pays 98 and a payment 102.
            const double base = t.number(QStringLiteral("Suma")) + (sales ? -kp : kp);
            const int currency = headerCurrency.value(t.integer(QStringLiteral("Mnum")), 1);
            const qint64 n = t.integer(QStringLiteral("FaktNr"));
            const int avans = int(t.integer(QStringLiteral("Avans")));
            double cur = t.number(QStringLiteral("VSuma"));
            const double inDocument = t.number(QStringLiteral("SumDokVal"));
            // Avans picks the table FaktNr points into: 1 the prepaid entries, 0 the documents.
            // When the header's currency differs from the entry's, SumDokVal takes the place of
            // the line's VSuma, so that currencyPaid stays in the entry's own currency.
            if (avans == 1 && prepaidSums.contains(n)) {
                if (prepaidCurrencies[n] != currency) cur = inDocument;
                apply(m, key(prepaid, n), base, cur, prepaidSums[n]);
            } else if (avans == 0 && sums.contains(n)) {
                if (currencies[n] != currency) cur = inDocument;
                apply(m, key(docs, n), base, cur, sums[n]);
            }
        }
        // Advances start at zero even when nothing has used them, so that they are compared as
        // well.
        for (const testsupport::StoredRow &h : headerRows)
            if (h.integer(QStringLiteral("Avans")) == 1) m.insert(key(headers, h.integer(QStringLiteral("Mnum"))), Paid{});
        for (const testsupport::StoredRow &u : testsupport::ReadRows(f_, QString::fromLatin1(uses))) {
            const qint64 doc = u.integer(sales ? QStringLiteral("FaktNr") : QStringLiteral("SaskNr"));
            if (!sums.contains(doc)) continue;
            const qint64 payment = u.integer(QStringLiteral("MokNr"));
            const QString hk = key(headers, payment);
            if (m.contains(hk)) {
                // The advance takes Suma plus the rate difference and the document Suma alone: 100
                // with a difference of -2 uses 98 of the advance and pays 100. Headers carry no
                // mark, so apply is not used here.
                Paid &p = m[hk];
                p.paid = r2(p.paid + u.number(QStringLiteral("Suma")) + u.number(QStringLiteral("KursoPasikeit")));
                p.currencyPaid = r2(p.currencyPaid + u.number(QStringLiteral("SumMokVal")));
            }
            apply(m, key(docs, doc), u.number(QStringLiteral("Suma")), u.number(QStringLiteral("VSuma")), sums[doc]);
        }
        // Refunds settle the other side's advances: a receipt less its rate
        // difference, a payment plus it.
        const bool refundIsReceipt = !sales;
        for (const testsupport::StoredRow &h : testsupport::ReadRows(f_, QString::fromLatin1(refundHeaders))) {
            // Only confirmed headers with Avans 2 count as refunds; their lines name the advance
            // in FaktNr.
            if (h.integer(QStringLiteral("Avans")) != 2 || h.text(QStringLiteral("Tpoz")).trimmed() != QLatin1String("T"))
                continue;
            const qint64 n = h.integer(QStringLiteral("Mnum"));
            for (const testsupport::StoredRow &l :
                 testsupport::ReadKeyRows(f_, QString::fromLatin1(refundLines), QString(), {n})) {
                const QString hk = key(headers, l.integer(QStringLiteral("FaktNr")));
                if (!m.contains(hk)) continue;
                const double kp = l.number(QStringLiteral("KursoPasikeit"));
                Paid &p = m[hk];
                p.paid = r2(p.paid + l.number(QStringLiteral("Suma")) + (refundIsReceipt ? -kp : kp));
                p.currencyPaid = r2(p.currencyPaid + l.number(QStringLiteral("VSuma")));
            }
        }
    }

    QString f_;
};

// Every paid amount the tables hold is what the derivation gives.
inline void ExpectStoredAsDerived(const QString &folder) {
    PaidDerivation d(folder);
    const PaidMap want = d.derive();
    const PaidMap got = d.stored(want);
    // Walking the derived entries reports every mismatch with its key. A row absent from the
    // stored map compares as unpaid.
    for (auto it = want.cbegin(); it != want.cend(); ++it)
        EXPECT_EQ(got.value(it.key()), it.value()) << it.key().toStdString();
}

}  // namespace paytest
