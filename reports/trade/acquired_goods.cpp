#include "reports/trade/acquired_goods.h"

#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "reports/trade/journal_rows.h"
#include "reports/trade/journal_sql.h"

#include <QSet>

#include <optional>

namespace trade {

namespace {

enum AcquiredCol { agDate, agTFaktNr, agSuma, agVat, agVSuma, agRate, agUnits, agCurrency, agIsKur, agVatPayer,
                   agCompanyCode, agName, agTerm, agClient, agBookNr, agSymbol, agCurrencyKnown, agInvoice, agText,
                   agLineInvoice, agLineSuma, agLineVSuma, agLineVat, agGoodsName, agCount };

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
    const db::SqlTable l(folder, QLatin1String(pirkim2::table_), QStringLiteral("pirkim2"));
    const db::SqlTable g(folder, QLatin1String(prekes::table_), QStringLiteral("prekes"));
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
    if (detailed) {
        cols[agLineInvoice] = QStringLiteral("pirkim2.FaktNr");
        cols[agLineSuma] = QStringLiteral("pirkim2.PrSuma");
        cols[agLineVSuma] = QStringLiteral("pirkim2.VSuma");
        cols[agLineVat] = QStringLiteral("pirkim2.PVMsuma");
        cols[agGoodsName] = QStringLiteral("prekes.PrPav");
    } else {
        for (int i = agLineInvoice; i < agCount; ++i) cols[i] = QStringLiteral("NULL");
    }
    st.select = cols.join(QStringLiteral(", "));
    // The purchase invoice behind a book document is the one that names it
    // (its PKnyga); in the detailed form its lines in their key order.
    st.from = b.from() + QStringLiteral(" LEFT JOIN ") + c.from() + QStringLiteral(" ON ") +
              c.where(QStringLiteral("Tpkodas"), QStringLiteral("="), b.field(QStringLiteral("TpKodas"))) +
              QStringLiteral(" LEFT JOIN ") + m.from() + QStringLiteral(" ON ") +
              m.where(QStringLiteral("Kodas"), QStringLiteral("="), b.field(QStringLiteral("MTerm"))) +
              QStringLiteral(" LEFT JOIN ") + v.from() + QStringLiteral(" ON ") +
              v.where(QStringLiteral("Kodas"), QStringLiteral("="), b.field(QStringLiteral("VKodas"))) +
              QStringLiteral(" LEFT JOIN ") + h.from() + QStringLiteral(" ON ") +
              h.where(QStringLiteral("PKnyga"), QStringLiteral("="), b.field(QStringLiteral("FaktNr")));
    if (detailed)
        st.from += QStringLiteral(" LEFT JOIN ") + l.from() + QStringLiteral(" ON ") +
                   l.where(QStringLiteral("FaktNr"), QStringLiteral("="), h.field(QStringLiteral("FaktNr"))) +
                   QStringLiteral(" LEFT JOIN ") + g.from() + QStringLiteral(" ON ") +
                   g.where(QStringLiteral("PrKodas"), QStringLiteral("="), l.field(QStringLiteral("PrKodas")));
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
    // blank; a document without invoice or lines has one row): the date index
    // then gives the first part and only a day's rows are sorted, not all.
    QStringList order = {b.key(QStringLiteral("FaktD")), b.key(QStringLiteral("FaktNr"))};
    if (detailed)
        order << h.key(QStringLiteral("FaktNr")) << l.key(QStringLiteral("EilNr")) << l.key(QStringLiteral("PrKodas"));
    st.order = order.join(QStringLiteral(", "));

    db::Query q(folder);
    const qint64 count = st.count(q);
    st.open(q);
    core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), count);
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
    // The texts of the row before: a document's lines repeat its head, and the
    // detailed form's goods names repeat across documents.
    AcquiredGoodsRow prev;
    QSet<QString> goodsNames;
    const auto shared = [](QString &s, const QString &before) {
        if (s.isNull() == before.isNull() && s == before) s = before;
    };
    qint64 step = 0;
    for (; !q.eof(); q.next()) {
        if (scope.stepAndCancelled(++step)) {
            r.cancelled = true;
            return r;
        }
        const int currency = q.value(agCurrency).toInt();
        const double rate = q.value(agRate).toDouble();
        const int units = q.value(agUnits).toInt();
        const double sign = text(agTerm).trimmed() == QLatin1String("G") ? -1.0 : 1.0;
        AcquiredGoodsRow row;
        row.faktNr = text(agTFaktNr).trimmed();
        row.faktD = text(agDate);
        row.tpKodas = acquiredGoodsIdentification(text(agVatPayer), text(agCompanyCode), text(agClient));
        row.tPav = text(agName).trimmed();
        // A document without a currency code is in the base currency (code 0).
        if (q.value(agCurrency).isNull())
            row.valiuta = baseSymbol();
        else
            row.valiuta = q.value(agCurrencyKnown).isNull() ? QStringLiteral("Klaida") : text(agSymbol).trimmed();
        const bool hasLine = detailed && !q.value(agLineInvoice).isNull();
        if (hasLine) {
            const QString name = text(agGoodsName).trimmed();
            const auto known = goodsNames.constFind(name);
            row.tekstas = known != goodsNames.constEnd() ? *known : *goodsNames.insert(name);
            row.suma = q.value(agLineSuma).toDouble();
            row.vSuma = q.value(agLineVSuma).toDouble();
            row.pvmSuma = q.value(agLineVat).toDouble();
            row.pvmVSuma = acquiredGoodsCurrencyVat(row.pvmSuma, currency, rate, units);
        } else {
            if (!detailed) row.tekstas = text(agText).trimmed();
            const double vat = q.value(agVat).toDouble();
            const double currencyVat = acquiredGoodsCurrencyVat(vat, currency, rate, units);
            const bool net = q.value(agIsKur).toInt() == 1;
            row.suma = q.value(agSuma).toDouble() - (net ? 0 : vat);
            row.vSuma = q.value(agVSuma).toDouble() - (net ? 0 : currencyVat);
            row.pvmSuma = vat;
            row.pvmVSuma = currencyVat;
        }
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
    }
    return r;
}

}  // namespace trade
