// The paid amounts of a company derived again from its stored documents by
// the rule of the debt recalculation, for the tests to compare with what the
// saves, reversals and undos left: documents paid by their terms, then every
// confirmed paid line (a receipt less its rate difference, a payment plus
// it; a payment line pays the entry its FaktNr names), advances used by
// invoices and refunds of advances. The settlement acts, and what a return
// settles of the purchase it returns, the tests do not make: left out.
#pragma once

#include "core/rounding.h"
#include "platform/db/table.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>

namespace paytest {

struct Paid {
    double paid = 0;
    double currencyPaid = 0;
    QString mark;
    bool operator==(const Paid &o) const {
        return std::fabs(paid - o.paid) < 0.005 && std::fabs(currencyPaid - o.currencyPaid) < 0.005 && mark == o.mark;
    }
};

inline std::ostream &operator<<(std::ostream &os, const Paid &p) {
    return os << p.paid << "/" << p.currencyPaid << "/" << p.mark.toStdString();
}

// "table:number" -> paid amounts.
using PaidMap = QMap<QString, Paid>;

class PaidDerivation {
public:
    explicit PaidDerivation(const QString &folder) : f_(folder) {}

    PaidMap derive() {
        PaidMap m;
        deriveSide(m, true);
        deriveSide(m, false);
        return m;
    }

    // What the tables hold for the same keys.
    PaidMap stored(const PaidMap &keys) {
        PaidMap out;
        for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
            const QStringList parts = it.key().split(u':');
            db::Table t(f_, parts[0]);
            t.open(db::OpenMode::ReadOnly);
            if (!t.findKey({parts[1].toLongLong()})) continue;
            const bool header = parts[0] == QLatin1String("ipl1.db") || parts[0] == QLatin1String("mok1.db");
            Paid p;
            p.paid = t.field(QStringLiteral("Asuma")).asFloat();
            p.currencyPaid = t.field(header ? QStringLiteral("AVsuma") : QStringLiteral("VApsuma")).asFloat();
            if (!header) p.mark = t.field(QStringLiteral("Apoz")).asString().trimmed();
            out.insert(it.key(), p);
        }
        return out;
    }

private:
    static QString key(const char *table, qint64 n) { return QString::fromLatin1(table) + u':' + QString::number(n); }
    static double r2(double v) { return core::RoundToDecimals(2, v); }

    QString termType(const QString &term) {
        db::Table t(f_, QStringLiteral("Mter.db"));
        t.open(db::OpenMode::ReadOnly);
        return !term.trimmed().isEmpty() && t.findKey({term.trimmed()}) ? t.field(QStringLiteral("Tipas")).asString().trimmed()
                                                                         : QString();
    }

    void apply(PaidMap &m, const QString &k, double base, double cur, double suma) {
        Paid &p = m[k];
        p.paid = r2(p.paid + base);
        p.currencyPaid = r2(p.currencyPaid + cur);
        p.mark = std::fabs(suma - p.paid) < 0.005 ? QStringLiteral("A") : QString();
    }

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
        {
            db::Table t(f_, QString::fromLatin1(prepaid));
            t.open(db::OpenMode::ReadOnly);
            for (t.first(); !t.eof(); t.next()) {
                const qint64 n = t.field(QStringLiteral("Faktnr")).asInteger();
                m.insert(key(prepaid, n), Paid{});
                prepaidSums[n] = t.field(QStringLiteral("Suma")).asFloat();
                prepaidCurrencies[n] = int(t.field(QStringLiteral("Vkodas")).asInteger());
            }
        }
        {
            db::Table t(f_, QString::fromLatin1(docs));
            t.open(db::OpenMode::ReadOnly);
            for (t.first(); !t.eof(); t.next()) {
                if (t.field(QStringLiteral("Tpoz")).asString().trimmed() != QLatin1String("T")) continue;
                const qint64 n = t.field(QStringLiteral("FaktNr")).asInteger();
                sums[n] = t.field(QStringLiteral("Suma")).asFloat();
                currencies[n] = int(t.field(QStringLiteral("Vkodas")).asInteger());
                const QString type = termType(t.field(QStringLiteral("MTerm")).asString());
                // A purchase return is paid by its term too.
                const bool full = type == QLatin1String("K") || type == QLatin1String("L") ||
                                  (!sales && type == QLatin1String("G")) ||
                                  t.field(QStringLiteral("MatAts")).asInteger() != 0;
                m.insert(key(docs, n), full ? Paid{sums[n], t.field(QStringLiteral("Vsuma")).asFloat(), QStringLiteral("A")}
                                            : Paid{});
            }
        }
        QMap<qint64, int> headerCurrency;
        {
            db::Table h(f_, QString::fromLatin1(headers));
            h.open(db::OpenMode::ReadOnly);
            for (h.first(); !h.eof(); h.next())
                headerCurrency[h.field(QStringLiteral("Mnum")).asInteger()] = int(h.field(QStringLiteral("Vkodas")).asInteger());
        }
        {
            db::Table t(f_, QString::fromLatin1(lines));
            t.open(db::OpenMode::ReadOnly);
            for (t.first(); !t.eof(); t.next()) {
                if (t.field(QStringLiteral("Mpoz")).asString().trimmed() == QLatin1String("M")) continue;
                if (t.field(QStringLiteral("Tpoz")).asString().trimmed() != QLatin1String("T")) continue;
                const double kp = t.field(QStringLiteral("KursoPasikeit")).asFloat();
                const double base = t.field(QStringLiteral("Suma")).asFloat() + (sales ? -kp : kp);
                const int currency = headerCurrency.value(t.field(QStringLiteral("Mnum")).asInteger(), 1);
                const qint64 n = t.field(QStringLiteral("FaktNr")).asInteger();
                const int avans = int(t.field(QStringLiteral("Avans")).asInteger());
                double cur = t.field(QStringLiteral("VSuma")).asFloat();
                const double inDocument = t.field(QStringLiteral("SumDokVal")).asFloat();
                if (avans == 1 && prepaidSums.contains(n)) {
                    if (prepaidCurrencies[n] != currency) cur = inDocument;
                    apply(m, key(prepaid, n), base, cur, prepaidSums[n]);
                } else if (avans == 0 && sums.contains(n)) {
                    if (currencies[n] != currency) cur = inDocument;
                    apply(m, key(docs, n), base, cur, sums[n]);
                }
            }
        }
        {
            db::Table h(f_, QString::fromLatin1(headers));
            h.open(db::OpenMode::ReadOnly);
            for (h.first(); !h.eof(); h.next())
                if (h.field(QStringLiteral("Avans")).asInteger() == 1)
                    m.insert(key(headers, h.field(QStringLiteral("Mnum")).asInteger()), Paid{});
            db::Table u(f_, QString::fromLatin1(uses));
            u.open(db::OpenMode::ReadOnly);
            for (u.first(); !u.eof(); u.next()) {
                const qint64 doc = u.field(sales ? QStringLiteral("FaktNr") : QStringLiteral("SaskNr")).asInteger();
                if (!sums.contains(doc)) continue;
                const qint64 payment = u.field(QStringLiteral("MokNr")).asInteger();
                const QString hk = key(headers, payment);
                if (m.contains(hk)) {
                    Paid &p = m[hk];
                    p.paid = r2(p.paid + u.field(QStringLiteral("Suma")).asFloat() + u.field(QStringLiteral("KursoPasikeit")).asFloat());
                    p.currencyPaid = r2(p.currencyPaid + u.field(QStringLiteral("SumMokVal")).asFloat());
                }
                apply(m, key(docs, doc), u.field(QStringLiteral("Suma")).asFloat(), u.field(QStringLiteral("VSuma")).asFloat(),
                      sums[doc]);
            }
        }
        {
            // Refunds settle the other side's advances: a receipt less its
            // rate difference, a payment plus it.
            db::Table h(f_, QString::fromLatin1(refundHeaders));
            h.open(db::OpenMode::ReadOnly);
            db::Table l(f_, QString::fromLatin1(refundLines));
            l.open(db::OpenMode::ReadOnly);
            const bool refundIsReceipt = !sales;
            for (h.first(); !h.eof(); h.next()) {
                if (h.field(QStringLiteral("Avans")).asInteger() != 2 ||
                    h.field(QStringLiteral("Tpoz")).asString().trimmed() != QLatin1String("T"))
                    continue;
                const qint64 n = h.field(QStringLiteral("Mnum")).asInteger();
                l.setRange({n}, {n});
                for (l.first(); !l.eof(); l.next()) {
                    const QString hk = key(headers, l.field(QStringLiteral("FaktNr")).asInteger());
                    if (!m.contains(hk)) continue;
                    const double kp = l.field(QStringLiteral("KursoPasikeit")).asFloat();
                    Paid &p = m[hk];
                    p.paid = r2(p.paid + l.field(QStringLiteral("Suma")).asFloat() + (refundIsReceipt ? -kp : kp));
                    p.currencyPaid = r2(p.currencyPaid + l.field(QStringLiteral("VSuma")).asFloat());
                }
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
    for (auto it = want.cbegin(); it != want.cend(); ++it)
        EXPECT_EQ(got.value(it.key()), it.value()) << it.key().toStdString();
}

}  // namespace paytest
