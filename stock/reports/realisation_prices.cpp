#include "stock/reports/realisation_prices.h"

#include "core/error_messages.h"
#include "core/excel_handover.h"
#include "core/rounding.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"
#include "stock/reports/stock_shortages.h"

#include <QDate>
#include <QHash>

#include <cmath>

namespace stock {

namespace {

QString rpL(const char *s) { return QString::fromLatin1(s); }

constexpr qint64 kRpCodeEnd = 2147483640;
constexpr qint64 kRpSmallEnd = 32760;

db::TableDef rpWorkTableDef() {
    db::TableDef def;
    using T = db::FieldType;
    def.fields = {{QStringLiteral("Nr"), T::AutoInc},      {QStringLiteral("Prkodas"), T::Integer},
                  {QStringLiteral("Pavad"), T::Alpha, 50}, {QStringLiteral("Mvnt"), T::Alpha, 5},
                  {QStringLiteral("Kaina"), T::Number},    {QStringLiteral("Kiekis"), T::Number},
                  {QStringLiteral("PrSuma"), T::Number},   {QStringLiteral("PVMSuma"), T::Number},
                  {QStringLiteral("Suma"), T::Number}};
    db::IndexDef primary;
    primary.name = QStringLiteral("Nr");
    primary.fields = {QStringLiteral("Nr")};
    primary.primary = true;
    def.indexes = {primary};
    return def;
}

// A grouping: its caption, the dictionary it names its groups from.
struct RpGrouping {
    const char *caption;
    const char *table, *key, *name;
};
const RpGrouping kRpGroupings[] = {
    {"Grupė", ddf::Lentyna::table_, ddf::Lentyna::Lnr, ddf::Lentyna::LPav},
    {"Kliento kategorija", ddf::pirktiekkat::table_, ddf::pirktiekkat::Kodas, ddf::pirktiekkat::Pavadinimas},
    {"Klientas", ddf::Pirktiek::table_, ddf::Pirktiek::Tpkodas, ddf::Pirktiek::TPav},
    {"Padalinys", ddf::Padal::table_, ddf::Padal::Kodas, ddf::Padal::Pava},
    {"Agentas", ddf::asmenys::table_, ddf::asmenys::Kodas, ddf::asmenys::Pava},
};

const RpGrouping *rpGrouping(const QString &caption) {
    for (const RpGrouping &g : kRpGroupings)
        if (caption == QString::fromUtf8(g.caption))
            return &g;
    return nullptr;
}

// The columns of the statement.
enum RpColumn {
    RpGoods, RpPrice, RpNumber, RpDate, RpTerm, RpQuantity, RpAmount, RpVat, RpSecondRate, RpClientName, RpGoodsRow,
    RpGroupValue
};

struct RpSums {
    double quantity = 0, net = 0, vat = 0;
    void add(const RpSums &o) {
        quantity += o.quantity;
        net += o.net;
        vat += o.vat;
    }
};

}  // namespace

RealisationPrices::RealisationPrices(RealisationParams params) : p_(std::move(params)) {
    for (const QString &d : {p_.periodStart, p_.periodEnd})
        if (!QDate::fromString(d, QStringLiteral("yyyy.MM.dd")).isValid())
            throw core::ConvertError(("'" + d + "' is not a valid date").toStdString());
    LabelLaikotarpis = QStringLiteral("Laikotarpis:") + p_.periodText;
    if (!p_.goods.isEmpty())
        LabelPreke = QStringLiteral("Prekė:") + p_.goods;
    if (!p_.groups.isEmpty())
        LabelGrupe = QStringLiteral("Grupė:") + p_.groups;
    LabelKlientas = QStringLiteral("Klientas:  ") + (p_.clients.isEmpty() ? QStringLiteral("Visi") : p_.clients);
    if (!p_.workFolder.isEmpty())
        table_ = std::make_unique<ReportWorkTable>(p_.workFolder, QStringLiteral("PardPrekesRkaina"), rpWorkTableDef());
}

RealisationPrices::~RealisationPrices() = default;

QString RealisationPrices::tableName() const { return table_ ? table_->filledName() : QString(); }

QStringList RealisationPrices::titles() {
    return {QStringLiteral("Kodas"),  QStringLiteral("Pavadinimas"), QStringLiteral("Mvnt"),
            QStringLiteral("Kaina"),  QStringLiteral("Kiekis"),      QStringLiteral("Suma be PVM"),
            QStringLiteral("PVMsuma"), QStringLiteral("Bendra suma")};
}

QStringList RealisationPrices::cells(const RealisationRow &r) const {
    const auto num = [](const std::optional<double> &v, int decimals) {
        return v ? fixedText(*v, decimals) : QString();
    };
    return {r.Prkodas ? QString::number(*r.Prkodas) : QString(),
            r.Pavad,
            r.Mvnt,
            num(r.Kaina, maskDecimals(p_.decimals.salePrice)),
            num(r.Kiekis, maskDecimals(p_.decimals.quantity)),
            num(r.PrSuma, 2),
            num(r.PVMSuma, 2),
            num(r.Suma, 2)};
}

QString RealisationPrices::sql() const {
    const QString f = p_.dataFolder;
    db::Query reach(f);
    const db::SqlTable h(f, rpL(ddf::pard1::table_), QStringLiteral("h"));
    const db::SqlTable l(f, rpL(ddf::pard2::table_), QStringLiteral("l"));
    const db::SqlTable m(f, rpL(ddf::Mter::table_), QStringLiteral("m"));
    const db::SqlTable c(f, rpL(ddf::Pirktiek::table_), QStringLiteral("c"));
    const db::SqlTable v(f, rpL(ddf::pvm::table_), QStringLiteral("v"));
    const db::SqlTable g(f, rpL(ddf::prekes::table_), QStringLiteral("g"));
    // A line without its own department belongs to the invoice's.
    const QString department = QStringLiteral("coalesce(l.PKodas, h.PKodas)");
    QString group = QStringLiteral("NULL");
    if (const RpGrouping *gr = rpGrouping(p_.grouping)) {
        const QString caption = QString::fromUtf8(gr->caption);
        group = caption == QStringLiteral("Grupė")                ? QStringLiteral("g.LNr")
                : caption == QStringLiteral("Kliento kategorija") ? QStringLiteral("c.PtKat")
                : caption == QStringLiteral("Klientas")           ? QStringLiteral("h.TpKodas")
                : caption == QStringLiteral("Padalinys")          ? department
                                                                  : QStringLiteral("h.Agentas");
    }
    // The engine orders whole result rows: the invoice's number, date and
    // client go into its sort only for the form that shows them, the goods
    // item's texts never (read once an item by its row).
    const bool lines = p_.form == 1;
    QString s = QStringLiteral("SELECT l.PrKodas, l.Kaina, %11, m.Tipas, l.PrKiekis, l.PrSuma, "
                               "l.PVMsuma, v.PVMPr2, %12, %13, %1 FROM %2 JOIN %3 ON %4 "
                               "LEFT JOIN %5 ON %6 LEFT JOIN %7 ON %8 LEFT JOIN %9 ON %10 ")
                    .arg(group, h.from(), l.from(),
                         l.where(rpL(ddf::pard2::FaktNr), QStringLiteral("="), h.field(rpL(ddf::pard1::FaktNr))),
                         m.from(), m.where(rpL(ddf::Mter::Kodas), QStringLiteral("="), h.field(rpL(ddf::pard1::MTerm))),
                         c.from(),
                         c.where(rpL(ddf::Pirktiek::Tpkodas), QStringLiteral("="), h.field(rpL(ddf::pard1::TpKodas))),
                         v.from())
                    .arg(v.where(rpL(ddf::pvm::PVMKod), QStringLiteral("="), l.field(rpL(ddf::pard2::PVM))),
                         lines ? QStringLiteral("h.FaktNr, h.FaktD") : QStringLiteral("NULL, NULL"),
                         lines ? QStringLiteral("h.TPav") : QStringLiteral("NULL"), g.addedOrder());
    s += QStringLiteral("LEFT JOIN %1 ON %2 WHERE %3 >= ? AND %3 <= ? AND h.TPoz = 'T'")
             .arg(g.from(), g.where(rpL(ddf::prekes::PrKodas), QStringLiteral("="), l.field(rpL(ddf::pard2::PrKodas))),
                  h.key(rpL(ddf::pard1::FaktD)));
    // The ranges in the order the binds follow.
    if (!p_.agents.isEmpty())
        s += QStringLiteral(" AND h.Agentas >= ? AND h.Agentas <= ?");
    if (!p_.goods.isEmpty())
        s += QStringLiteral(" AND l.PrKodas >= ? AND l.PrKodas <= ?");
    if (!p_.groups.isEmpty())
        s += QStringLiteral(" AND g.LNr >= ? AND g.LNr <= ?");
    if (!p_.clients.isEmpty())
        s += QStringLiteral(" AND h.TpKodas >= ? AND h.TpKodas <= ?");
    if (!p_.departments.isEmpty())
        s += QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(department);
    if (!p_.categories.isEmpty())
        s += QStringLiteral(" AND c.PtKat >= ? AND c.PtKat <= ?");
    s += QStringLiteral(" ORDER BY ");
    if (group != QStringLiteral("NULL"))
        s += group + u',';
    s += p_.form == 1 ? QStringLiteral(" 1, 2, 4, 3") : QStringLiteral(" 1, 2");
    return s;
}

void RealisationPrices::Calculate(core::WorkProgress *progress) {
    // The last run's rows go; the table is empty until this run's are there.
    if (table_)
        table_->writeRowsOnDemand(0, {});
    rows_.clear();
    cancelled_ = false;
    totalQuantity = totalNet = totalVat = 0;
    core::WorkProgressScope scope(progress);
    const int form = p_.form;
    const RpGrouping *grouping = rpGrouping(p_.grouping);
    const int qd = maskDecimals(p_.decimals.quantity), pd = maskDecimals(p_.decimals.salePrice);
    // Every number as its display text shows it.
    const auto row = [&](RealisationRowKind kind, const std::optional<double> &price, const std::optional<RpSums> &s) {
        RealisationRow r;
        r.kind = kind;
        if (price)
            r.Kaina = core::RoundToDecimals(pd, *price);
        if (s) {
            r.Kiekis = core::RoundToDecimals(qd, s->quantity);
            r.PrSuma = r2(s->net);
            r.PVMSuma = r2(s->vat);
            r.Suma = r2(s->net + s->vat);
        }
        return r;
    };

    db::Query q(p_.dataFolder);
    q.prepare(sql());
    int b = 1;
    q.bind(b++, p_.periodStart);
    q.bind(b++, p_.periodEnd);
    const auto bindRange = [&](const QString &typed, qint64 end) {
        if (typed.isEmpty())
            return;
        const SplitRange r = SplitCodeRange(typed, end);
        q.bind(b++, r.from);
        q.bind(b++, r.to);
    };
    bindRange(p_.agents, kRpSmallEnd);
    bindRange(p_.goods, kRpCodeEnd);
    bindRange(p_.groups, kRpSmallEnd);
    bindRange(p_.clients, kRpCodeEnd);
    bindRange(p_.departments, kRpSmallEnd);
    bindRange(p_.categories, kRpSmallEnd);
    q.exec();

    // The group's name from its dictionary, read by its key.
    std::unique_ptr<db::Query> names;
    const auto groupName = [&](const QVariant &value) -> QString {
        if (!grouping || value.isNull())
            return QString();
        if (!names) {
            const db::SqlTable d(p_.dataFolder, rpL(grouping->table), QStringLiteral("d"));
            names = std::make_unique<db::Query>(p_.dataFolder);
            names->prepare(QStringLiteral("SELECT d.%1 FROM %2 WHERE %3")
                               .arg(rpL(grouping->name), d.from(),
                                    d.where(rpL(grouping->key), QStringLiteral("="), QStringLiteral(":k"))));
        }
        names->bind(QStringLiteral("k"), value);
        names->exec();
        return names->eof() ? QString() : names->value(0).toString();
    };

    // A goods item's name and unit, read once an item by its row.
    struct GoodsTexts {
        bool named = false;
        QString name, unit;
    };
    QHash<qint64, GoodsTexts> goodsTexts;
    std::unique_ptr<db::Query> goodsRead;
    const auto textsOf = [&]() -> GoodsTexts {
        if (q.kind(RpGoodsRow) == db::Query::Kind::Null)
            return {};
        const qint64 goodsRow = q.integer(RpGoodsRow);
        if (const auto it = goodsTexts.constFind(goodsRow); it != goodsTexts.cend())
            return *it;
        if (!goodsRead) {
            const db::SqlTable g(p_.dataFolder, rpL(ddf::prekes::table_), QStringLiteral("g"));
            goodsRead = std::make_unique<db::Query>(p_.dataFolder);
            goodsRead->prepare(
                QStringLiteral("SELECT g.PrPav, g.Vienet FROM %1 WHERE %2 = :r").arg(g.from(), g.addedOrder()));
        }
        goodsRead->bind(QStringLiteral("r"), goodsRow);
        goodsRead->exec();
        GoodsTexts t;
        if (!goodsRead->eof() && goodsRead->kind(0) != db::Query::Kind::Null) {
            t.named = true;
            t.name = goodsRead->value(0).toString();
            t.unit = goodsRead->value(1).toString().left(5);
        }
        return *goodsTexts.insert(goodsRow, t);
    };
    // The group's value as a text, compared as a number when it is a whole
    // one (no text made for every line).
    const auto sameGroupValue = [&](const QString &text, bool whole, qint64 number) {
        if (whole && q.kind(RpGroupValue) == db::Query::Kind::Integer)
            return q.integer(RpGroupValue) == number;
        return q.value(RpGroupValue).toString() == text;
    };
    // A return: payment term "G".
    const auto isReturn = [&] {
        switch (q.kind(RpTerm)) {
        case db::Query::Kind::Text:
            return q.utf8(RpTerm) == QByteArrayView("G");
        case db::Query::Kind::Blob:
            return q.value(RpTerm).toString() == QStringLiteral("G");
        default:
            return false;
        }
    };

    scope.progress().start(QStringLiteral("Prašom palaukti - skaičiuoju..."), 0);
    RpSums group, grand;
    QString groupValue;
    bool groupWhole = false;
    qint64 groupNumber = 0;
    const auto takeGroupValue = [&] {
        groupValue = q.value(RpGroupValue).toString();
        groupWhole = q.kind(RpGroupValue) == db::Query::Kind::Integer;
        groupNumber = groupWhole ? q.integer(RpGroupValue) : 0;
    };
    bool groupStart = false;
    std::optional<size_t> heading;  // the open group heading of the last form
    const auto finishGroup = [&](bool last) {
        if (form == 2) {
            const RealisationRow t = row(RealisationRowKind::GroupHeading, std::nullopt, group);
            if (!heading) {
                rows_.push_back(t);  // no rows at all: the group's row alone
            } else {
                RealisationRow &h = rows_[*heading];
                h.Kiekis = t.Kiekis;
                h.PrSuma = t.PrSuma;
                h.PVMSuma = t.PVMSuma;
                h.Suma = t.Suma;
            }
        } else {
            rows_.push_back(row(RealisationRowKind::Subtotal, std::nullopt, group));
            if (!last)
                rows_.push_back(RealisationRow{RealisationRowKind::Empty, {}, {}, {}, {}, {}, {}, {}, {}});
        }
        heading.reset();
    };
    if (grouping && !q.eof()) {
        takeGroupValue();
        groupStart = true;
    }
    qint64 done = 0;
    while (!q.eof()) {
        const qint64 code = q.integer(RpGoods);
        const double price = q.real(RpPrice);
        RpSums run;
        if (grouping && !sameGroupValue(groupValue, groupWhole, groupNumber)) {
            finishGroup(false);
            takeGroupValue();
            group = {};
            groupStart = true;
        }
        if (grouping && groupStart) {
            RealisationRow h;
            h.kind = RealisationRowKind::GroupHeading;
            const QVariant value = q.value(RpGroupValue);
            if (!value.isNull())
                h.Prkodas = value.toLongLong();
            h.Pavad = groupName(value);
            rows_.push_back(std::move(h));
            if (form == 2)
                heading = rows_.size() - 1;
            groupStart = false;
        }
        const GoodsTexts texts = textsOf();
        const bool named = texts.named;
        const QString name = named ? texts.name : QStringLiteral("Nerasta");
        const QString unit = named ? texts.unit : QString();
        bool first = true;
        while (!q.eof() && q.integer(RpGoods) == code && std::abs(q.real(RpPrice) - price) < 0.0000001 &&
               (!grouping || sameGroupValue(groupValue, groupWhole, groupNumber))) {
            if (scope.stepAndCancelled(++done)) {
                cancelled_ = true;
                break;
            }
            // AddSalesLine: a return (payment term "G") counts negatively; a
            // code with a rate included in the amount takes its VAT off.
            const double sign = isReturn() ? -1 : 1;
            const bool included = q.kind(RpSecondRate) != db::Query::Kind::Null && q.real(RpSecondRate) != 0;
            RpSums line;
            line.quantity = q.real(RpQuantity) * sign;
            line.net = (included ? q.real(RpAmount) - q.real(RpVat) : q.real(RpAmount)) * sign;
            line.vat = q.real(RpVat) * sign;
            run.add(line);
            if (form == 1) {
                if (first) {
                    RealisationRow g;
                    g.kind = RealisationRowKind::GoodsHeading;
                    g.Prkodas = code;
                    g.Pavad = name;
                    g.Mvnt = unit;
                    rows_.push_back(std::move(g));
                }
                RealisationRow i = row(RealisationRowKind::Invoice, price, line);
                i.Pavad = QString::number(q.integer(RpNumber)) + QStringLiteral("    ") + q.value(RpDate).toString() +
                          QStringLiteral("    ") + q.value(RpClientName).toString();
                rows_.push_back(std::move(i));
            }
            first = false;
            q.next();
        }
        if (cancelled_)
            break;
        // AddGoodsLine: a run of nothing leaves no row and adds nothing.
        if (std::abs(run.quantity) < 0.0000009 && std::abs(run.net) < 0.009)
            continue;
        if (form == 0) {
            RealisationRow g = row(RealisationRowKind::Goods, price, run);
            g.Prkodas = code;
            g.Pavad = name;
            g.Mvnt = unit;
            rows_.push_back(std::move(g));
        } else if (form == 1) {
            RealisationRow t = row(RealisationRowKind::GoodsTotal, price, run);
            t.Pavad = QStringLiteral("Iš viso: ") + name;
            rows_.push_back(std::move(t));
            rows_.push_back(RealisationRow{RealisationRowKind::Empty, {}, {}, {}, {}, {}, {}, {}, {}});
        }
        group.add(run);
        grand.add(run);
    }
    if (!cancelled_) {
        if (grouping)
            finishGroup(true);
        rows_.push_back(RealisationRow{RealisationRowKind::Empty, {}, {}, {}, {}, {}, {}, {}, {}});
        RealisationRow t = row(RealisationRowKind::Totals, std::nullopt, grand);
        t.Pavad = QStringLiteral("Iš viso:");
        rows_.push_back(t);
        totalQuantity = *t.Kiekis;
        totalNet = *t.PrSuma;
        totalVat = *t.PVMSuma;
    }
    q.close();
    if (table_) {
        table_->writeRowsOnDemand(qint64(rows_.size()), [this](qint64 i, WorkTableRow &v) {
            const RealisationRow &r = rows_[size_t(i)];
            v.integer(i + 1);
            if (r.Prkodas)
                v.integer(*r.Prkodas);
            else
                v.null();
            v.text(r.Pavad);
            v.text(r.Mvnt);
            for (const std::optional<double> *a : {&r.Kaina, &r.Kiekis, &r.PrSuma, &r.PVMSuma, &r.Suma})
                v.real(*a);
        });
    }
}

void writeRealisationSheet(excel::Sheet &s, const RealisationPrices &report) {
    s.setColumnWidth(QStringLiteral("A:A"), 8);
    s.setColumnWidth(QStringLiteral("B:B"), 30);
    s.setColumnWidth(QStringLiteral("C:C"), 6);
    s.setColumnWidth(QStringLiteral("D:H"), 10);
    s.setText(1, 1, report.params().heading);
    s.setText(2, 1, report.params().today);
    s.setText(2, 6, RealisationPrices::caption());
    const QStringList titles = RealisationPrices::titles();
    for (int c = 0; c < titles.size(); ++c)
        s.setText(3, c + 1, titles[c]);
    s.setVerticalAlignment(QStringLiteral("A3:H3"), excel::VerticalAlignment::Center);
    s.setRowHeight(3, 25);
    s.setBorders(QStringLiteral("A3:H3"), excel::Outline | excel::InsideVertical);
    s.setBold(QStringLiteral("A3:H3"));
    const auto format = [](int decimals) {
        return decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
    };
    const QString priceFormat = format(report.params().decimals.salePrice);
    const QString quantityFormat = format(report.params().decimals.quantity);
    int row = 4;
    for (const RealisationRow &r : report.rows()) {
        if (r.Prkodas)
            s.setNumber(row, 1, double(*r.Prkodas));
        if (!r.Pavad.isEmpty())
            s.setText(row, 2, r.Pavad);
        if (!r.Mvnt.isEmpty())
            s.setText(row, 3, r.Mvnt);
        const auto put = [&](int column, const QString &fmt, const std::optional<double> &v) {
            s.setNumberFormat(excel::Range(row, column), fmt);
            if (v)
                s.setNumber(row, column, *v);
        };
        put(4, priceFormat, r.Kaina);
        put(5, quantityFormat, r.Kiekis);
        put(6, QStringLiteral("0.00"), r.PrSuma);
        put(7, QStringLiteral("0.00"), r.PVMSuma);
        put(8, QStringLiteral("0.00"), r.Suma);
        ++row;
    }
}

QString ExportRealisationPricesToExcel(const RealisationPrices &report) {
    excel::Workbook book = core::StartExcel(QStringLiteral("Pardavimai"));
    writeRealisationSheet(book.activeSheet(), report);
    return core::FinishExcel(book, QStringLiteral("UzsakPrek"));
}

}  // namespace stock
