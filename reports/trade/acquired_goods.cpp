#include "reports/trade/acquired_goods.h"

#include "core/lookups/payment_term_types.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "reports/trade/journal_rows.h"
#include "reports/trade/journal_sql.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace trade {

namespace {

enum AcquiredCol { agDate, agTFaktNr, agSuma, agVat, agVSuma, agRate, agUnits, agCurrency, agIsKur, agVatPayer,
                   agCompanyCode, agName, agTerm, agClient, agBookNr, agSymbol, agCurrencyKnown, agInvoice, agText,
                   agCount };
enum LineCol { alInvoice, alSuma, alVSuma, alVat, alGoods, alGoodsName };

// A number as QVariant::toDouble() reads the column, without the QVariant.
double number(const db::Query &q, int col) {
    switch (q.kind(col)) {
    case db::Query::Kind::Real: return q.real(col);
    case db::Query::Kind::Integer: return double(q.integer(col));
    case db::Query::Kind::Null: return 0.0;
    default: return q.value(col).toDouble();
    }
}

// A goods line of the detailed form: its amounts and its goods name's index.
struct AcquiredGoodsLine {
    double suma = 0, vSuma = 0, vat = 0;
    int goods = 0;
};

// The goods lines of a period's purchase invoices in the invoices' key order,
// each goods name kept once.
struct AcquiredGoodsLines {
    std::vector<AcquiredGoodsLine> lines;
    std::vector<std::pair<qint64, size_t>> invoices;  // number, its first line; in number order
    std::vector<QString> names;

    // The lines [first, last) of the invoice.
    std::pair<size_t, size_t> of(qint64 invoice) const {
        const auto at = std::lower_bound(invoices.begin(), invoices.end(), invoice,
                                         [](const auto &e, qint64 n) { return e.first < n; });
        if (at == invoices.end() || at->first != invoice) return {0, 0};
        const size_t last = at + 1 == invoices.end() ? lines.size() : (at + 1)->second;
        return {at->second, last};
    }
};

// Walks the lines of the invoices the documents' statement finds, in the
// lines' key order (one probe of their index an invoice, in number order, so
// each page of the lines is read once), instead of a probe a document in the
// order of the register. False when cancelled.
bool readAcquiredGoodsLines(const QString &folder, const journalsql::Statement &documents, const db::SqlTable &h,
                            AcquiredGoodsLines &out, core::WorkProgressScope &scope) {
    using namespace ddf;
    const db::SqlTable l(folder, QLatin1String(pirkim2::table_), QStringLiteral("pirkim2"));
    const db::SqlTable g(folder, QLatin1String(prekes::table_), QStringLiteral("prekes"));
    // The invoice numbers are never blank: the key column holds the number itself.
    const QString invoices = QStringLiteral("SELECT +CAST(%1 AS NUMERIC) FROM %2 WHERE %3")
                                 .arg(h.field(QStringLiteral("FaktNr")), documents.from, documents.where);
    const QString sql =
        QStringLiteral("SELECT pirkim2.FaktNr, pirkim2.PrSuma, pirkim2.VSuma, pirkim2.PVMsuma, pirkim2.PrKodas, "
                       "prekes.PrPav FROM ") +
        l.from() + QStringLiteral(" LEFT JOIN ") + g.from() + QStringLiteral(" ON ") +
        g.where(QStringLiteral("PrKodas"), QStringLiteral("="), l.field(QStringLiteral("PrKodas"))) +
        QStringLiteral(" WHERE ") + l.key(QStringLiteral("FaktNr")) + QStringLiteral(" IN (") + invoices +
        QStringLiteral(") ORDER BY ") +
        QStringList{l.key(QStringLiteral("FaktNr")), l.key(QStringLiteral("EilNr")), l.key(QStringLiteral("PrKodas"))}
            .join(QStringLiteral(", "));
    db::Query q(folder);
    q.prepare(sql);
    documents.bindTo(q);
    q.exec();
    QHash<qint64, int> byCode;
    const auto name = [&] {
        return (q.value(alGoodsName).isNull() ? QString() : q.value(alGoodsName).toString()).trimmed();
    };
    for (qint64 n = 0; !q.eof(); q.next(), ++n) {
        if ((n & 4095) == 0 && scope.cancelRequested()) return false;
        const qint64 invoice = q.integer(alInvoice);
        if (out.invoices.empty() || out.invoices.back().first != invoice)
            out.invoices.emplace_back(invoice, out.lines.size());
        AcquiredGoodsLine line;
        line.suma = number(q, alSuma);
        line.vSuma = number(q, alVSuma);
        line.vat = number(q, alVat);
        // A goods code that is a whole number finds its name once.
        if (q.kind(alGoods) == db::Query::Kind::Integer) {
            const qint64 code = q.integer(alGoods);
            auto known = byCode.constFind(code);
            if (known == byCode.constEnd()) {
                known = byCode.insert(code, int(out.names.size()));
                out.names.push_back(name());
            }
            line.goods = *known;
        } else {
            line.goods = int(out.names.size());
            out.names.push_back(name());
        }
        out.lines.push_back(line);
    }
    return true;
}

}  // namespace

QString acquiredGoodsIdentification(const QString &vatPayerCode, const QString &companyCode, const QString &clientCode) {
    if (!vatPayerCode.trimmed().isEmpty()) return vatPayerCode.trimmed();
    if (!companyCode.trimmed().isEmpty()) return companyCode.trimmed();
    return clientCode;
}

double acquiredGoodsCurrencyVat(double vat, int currencyCode, double rate, int units) {
    if (currencyCode == 0) return vat;
    return rate == 0 ? 0.0 : vat / rate * units;
}

AcquiredGoodsResult BuildAcquiredGoodsRegister(const AcquiredGoodsParams &p, core::WorkProgress *progress) {
    std::vector<AcquiredGoodsRow> rows;
    AcquiredGoodsResult r =
        BuildAcquiredGoodsRegister(p, [&](AcquiredGoodsRow &&row) { rows.push_back(std::move(row)); }, progress);
    r.rows = std::move(rows);
    return r;
}

AcquiredGoodsResult BuildAcquiredGoodsRegister(const AcquiredGoodsParams &p,
                                               const std::function<void(AcquiredGoodsRow &&)> &sink,
                                               core::WorkProgress *progress) {
    using namespace ddf;
    AcquiredGoodsResult r;
    const QString folder = p.dataFolder;
    const bool detailed = p.form == 1;
    const db::SqlTable b(folder, QLatin1String(pirknyg1::table_), QStringLiteral("pirknyg1"));
    const db::SqlTable c(folder, QLatin1String(Pirktiek::table_), QStringLiteral("pirktiek"));
    const db::SqlTable m(folder, QLatin1String(Mter::table_), QStringLiteral("mter"));
    const db::SqlTable v(folder, QLatin1String(valiuta::table_), QStringLiteral("valiuta"));
    const db::SqlTable h(folder, QLatin1String(pirkim1::table_), QStringLiteral("pirkim1"));
    journalsql::Statement st;
    QStringList cols(agCount);
    cols[agDate] = QStringLiteral("pirknyg1.FaktD");
    cols[agTFaktNr] = QStringLiteral("pirknyg1.TFaktNr");
    cols[agSuma] = QStringLiteral("pirknyg1.Suma");
    cols[agVat] = QStringLiteral("pirknyg1.PVMSu");
    cols[agVSuma] = QStringLiteral("pirknyg1.VSuma");
    cols[agRate] = QStringLiteral("pirknyg1.Vkursas");
    cols[agUnits] = QStringLiteral("pirknyg1.Vkiekis");
    cols[agCurrency] = QStringLiteral("pirknyg1.VKodas");
    cols[agIsKur] = QStringLiteral("pirknyg1.IsKur");
    cols[agVatPayer] = QStringLiteral("pirktiek.PVMMokKodas");
    cols[agCompanyCode] = QStringLiteral("pirktiek.IKodas");
    cols[agName] = QStringLiteral("pirktiek.TPav");
    cols[agTerm] = QStringLiteral("mter.Tipas");
    cols[agClient] = QStringLiteral("pirknyg1.TpKodas");
    cols[agBookNr] = QStringLiteral("pirknyg1.FaktNr");  // orders a day's documents
    cols[agSymbol] = QStringLiteral("valiuta.Zenklas");
    cols[agCurrencyKnown] = QStringLiteral("valiuta.Kodas");
    cols[agInvoice] = QStringLiteral("pirkim1.FaktNr");
    cols[agText] = QStringLiteral("pirkim1.Tekstas");
    st.select = cols.join(QStringLiteral(", "));
    // The purchase invoice behind a book document is the one that names it (its PKnyga).
    const QString documentsFrom =
        b.from() + QStringLiteral(" LEFT JOIN ") + c.from() + QStringLiteral(" ON ") +
        c.where(QStringLiteral("Tpkodas"), QStringLiteral("="),
                b.field(QStringLiteral("TpKodas"))) +
        QStringLiteral(" LEFT JOIN ") +
        core::PaymentTermJoin(folder, m.alias(), b.field(QStringLiteral("MTerm"))) +
        QStringLiteral(" LEFT JOIN ") + v.from() + QStringLiteral(" ON ") +
        v.where(QStringLiteral("Kodas"), QStringLiteral("="), b.field(QStringLiteral("VKodas")));
    st.from = documentsFrom + QStringLiteral(" LEFT JOIN ") + h.from() + QStringLiteral(" ON ") +
              h.where(QStringLiteral("PKnyga"), QStringLiteral("="), b.field(QStringLiteral("FaktNr")));
    st.where = b.between(QStringLiteral("FaktD"), QStringLiteral(":datap"), QStringLiteral(":datag")) +
               QStringLiteral(" AND (pirktiek.Poztp <> 11 OR pirktiek.Poztp IS NULL) AND pirknyg1.TPoz = 'T'");
    if (p.documents == 0) st.where += QStringLiteral(" AND (mter.Tipas <> 'G' OR mter.Tipas IS NULL)");
    else if (p.documents == 1) st.where += QStringLiteral(" AND mter.Tipas = 'G'");
    st.bind(QStringLiteral("datap"), p.dateFrom);
    st.bind(QStringLiteral("datag"), p.dateTo);
    st.addCondition(QStringLiteral("pirknyg1.TpKodas"), p.client, QString());
    st.addCondition(QStringLiteral("pirknyg1.VKodas"), p.currency, QString());
    st.addCondition(QStringLiteral("pirktiek.PTKat"), p.category, QString());
    // On the key columns, which order as the fields here (the date is never
    // blank; a document without invoice has one row): the date index then
    // gives the first part and only a day's rows are sorted, not all.
    st.order = QStringList{b.key(QStringLiteral("FaktD")), b.key(QStringLiteral("FaktNr")), h.key(QStringLiteral("FaktNr"))}
                   .join(QStringLiteral(", "));

    db::Query q(folder);
    // The progress goes by documents, counted without their invoices (the
    // conditions are all on the documents and their dictionaries).
    journalsql::Statement documents = st;
    documents.from = documentsFrom;
    const qint64 count = documents.count(q);
    core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), count);
    st.open(q);
    // The detailed form's goods lines of these documents, read while the
    // documents' statement holds the same state of the tables.
    AcquiredGoodsLines lines;
    if (detailed && !readAcquiredGoodsLines(folder, st, h, lines, scope)) {
        r.cancelled = true;
        return r;
    }
    const auto text = [&](int col) { return q.value(col).isNull() ? QString() : q.value(col).toString(); };
    const auto add = [&](const AcquiredGoodsRow &row) {
        r.vSuma += row.vSuma;
        r.pvmVSuma += row.pvmVSuma;
        r.suma += row.suma;
        r.pvmSuma += row.pvmSuma;
    };
    std::optional<QString> base;
    const auto baseSymbol = [&] {
        if (!base) base = KeyedNames(folder, QLatin1String(valiuta::table_), QStringLiteral("Zenklas"))
                              .find({QVariant(0)})
                              .value_or(QStringLiteral("Klaida"));
        return *base;
    };
    // The texts of the row before: a document's lines repeat its head.
    AcquiredGoodsRow prev;
    const auto shared = [](QString &s, const QString &before) {
        if (s.isNull() == before.isNull() && s == before) s = before;
    };
    const auto hand = [&](AcquiredGoodsRow &row, double sign) {
        row.suma *= sign;
        row.vSuma *= sign;
        row.pvmSuma *= sign;
        row.pvmVSuma *= sign;
        add(row);
        shared(row.faktNr, prev.faktNr);
        shared(row.faktD, prev.faktD);
        shared(row.tpKodas, prev.tpKodas);
        shared(row.tPav, prev.tPav);
        shared(row.valiuta, prev.valiuta);
        shared(row.tekstas, prev.tekstas);
        prev = row;
        sink(std::move(row));
    };
    qint64 step = 0, document = 0;
    for (; !q.eof(); q.next()) {
        // A document of two invoices has a row for each.
        const qint64 nr = q.integer(agBookNr);
        if ((step == 0 || nr != document) && scope.stepAndCancelled(++step)) {
            r.cancelled = true;
            return r;
        }
        document = nr;
        const int currency = q.value(agCurrency).toInt();
        const double rate = q.value(agRate).toDouble();
        const int units = q.value(agUnits).toInt();
        const double sign = text(agTerm).trimmed() == QLatin1String("G") ? -1.0 : 1.0;
        AcquiredGoodsRow head;
        head.faktNr = text(agTFaktNr).trimmed();
        head.faktD = text(agDate);
        head.tpKodas = acquiredGoodsIdentification(text(agVatPayer), text(agCompanyCode), text(agClient));
        head.tPav = text(agName).trimmed();
        // A document without a currency code is in the base currency (code 0).
        if (q.value(agCurrency).isNull())
            head.valiuta = baseSymbol();
        else
            head.valiuta = q.value(agCurrencyKnown).isNull() ? QStringLiteral("Klaida") : text(agSymbol).trimmed();
        // The invoice is a whole number, or blank without one.
        const bool invoice = detailed && q.kind(agInvoice) == db::Query::Kind::Integer;
        const auto [first, last] = invoice ? lines.of(q.integer(agInvoice)) : std::pair<size_t, size_t>{0, 0};
        if (first < last) {
            for (size_t i = first; i < last; ++i) {
                const AcquiredGoodsLine &l = lines.lines[i];
                AcquiredGoodsRow row = head;
                row.tekstas = lines.names[size_t(l.goods)];
                row.suma = l.suma;
                row.vSuma = l.vSuma;
                row.pvmSuma = l.vat;
                row.pvmVSuma = acquiredGoodsCurrencyVat(row.pvmSuma, currency, rate, units);
                hand(row, sign);
            }
            continue;
        }
        AcquiredGoodsRow &row = head;
        if (!detailed) row.tekstas = text(agText).trimmed();
        const double vat = q.value(agVat).toDouble();
        const double currencyVat = acquiredGoodsCurrencyVat(vat, currency, rate, units);
        const bool net = q.value(agIsKur).toInt() == 1;
        row.suma = q.value(agSuma).toDouble() - (net ? 0 : vat);
        row.vSuma = q.value(agVSuma).toDouble() - (net ? 0 : currencyVat);
        row.pvmSuma = vat;
        row.pvmVSuma = currencyVat;
        hand(row, sign);
    }
    return r;
}

}  // namespace trade
