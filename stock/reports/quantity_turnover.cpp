#include "stock/reports/quantity_turnover.h"

#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <cmath>

namespace stock {

namespace {

QString qtT(const char *name) { return QString::fromLatin1(name); }

constexpr double kEpsilon = 0.00001;

bool confirmed(const QVariant &mark) { return mark.toString().trimmed() == QLatin1String("T"); }

db::TableDef padJudDef() {
    using T = db::FieldType;
    db::TableDef def;
    def.fields = {{QStringLiteral("Einr"), T::AutoInc},         {QStringLiteral("Kod"), T::Integer},
                  {QStringLiteral("Kodas"), T::Integer},        {QStringLiteral("Kain"), T::Number},
                  {QStringLiteral("EilPoz"), T::Short},         {QStringLiteral("Pavadinimas"), T::Alpha, 50},
                  {QStringLiteral("M.Vnt."), T::Alpha, 5},      {QStringLiteral("Kaina"), T::Number},
                  {QStringLiteral("Plikut"), T::Number},        {QStringLiteral("Pajam"), T::Number},
                  {QStringLiteral("Islai"), T::Number},         {QStringLiteral("Glikut"), T::Number},
                  {QStringLiteral("Pavad"), T::Alpha, 50},      {QStringLiteral("Grupe"), T::Short}};
    const auto index = [](const QString &name, const QString &fields, bool primary) {
        db::IndexDef i;
        i.name = name;
        i.fields = fields.split(u';');
        i.primary = primary;
        i.caseInsensitive = !primary;
        return i;
    };
    def.indexes = {index(QStringLiteral("Einr"), QStringLiteral("Einr"), true),
                   index(QStringLiteral("Kod;Kain;EilPoz"), QStringLiteral("Kod;Kain;EilPoz"), false),
                   index(QStringLiteral("Pavad;Kod;Kain;EilPoz"), QStringLiteral("Pavad;Kod;Kain;EilPoz"), false),
                   index(QStringLiteral("Grupe;Pavad;EilPoz"), QStringLiteral("Grupe;Pavad;Kod;Kain;EilPoz"), false)};
    return def;
}

std::optional<double> optionalNumber(const QVariant &v) {
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

}  // namespace

QString turnoverGroupSortName() { return QStringLiteral("ŽŽZZ"); }

struct QuantityTurnover::Goods {
    bool found = false;
    QString name, unit;
    int group = 0;
    qint64 supplier = 0;
};

struct QuantityTurnover::MovementHead {
    int date = 0;
    int sender = 0;
    bool confirmed = false;
    bool carriedForward = false;  // Rpoz -99: no sending department
    std::vector<std::tuple<int, double, double, double>> lines;  // goods, Kaina, Prkiekis, Prsuma
};

QuantityTurnover::QuantityTurnover(QuantityTurnoverParams params) : p_(std::move(params)) {
    departments_ = parseCodeRange(p_.departments, 0, 999999);
    groups_ = parseCodeRange(p_.groups, 0, 99999);
    goodsRange_ = parseCodeRange(p_.goods, 0, kTurnoverGroupTotalCode);
    suppliers_ = parseCodeRange(p_.suppliers, 0, kTurnoverGroupTotalCode);
    start_ = dateNumber(p_.periodStart);
    end_ = dateNumber(p_.periodEnd);
    table_ = std::make_unique<ReportWorkTable>(p_.workFolder, QStringLiteral("PadJud"), padJudDef());
}

QuantityTurnover::~QuantityTurnover() = default;

QString QuantityTurnover::tableName() const { return table_->name(); }

QString QuantityTurnover::totalText() const {
    if (!totals_)
        return QString();
    const auto pad = [](double v) { return core::PadNumberLeft(fixedText(v, 2), 15); };
    return pad(totals_->opening) + pad(totals_->receipts) + pad(totals_->issues) +
           pad(totals_->opening + totals_->receipts - totals_->issues);
}

bool QuantityTurnover::departmentCounts(int &department) const {
    if (!departments_.contains(department) && p_.rollUp) {
        const auto it = mainDepartment_.constFind(department);
        if (it != mainDepartment_.constEnd())
            department = *it;
    }
    return departments_.contains(department);
}

const QuantityTurnover::Goods &QuantityTurnover::goodsOf(int code) {
    static const Goods missing;
    const auto it = goods_.constFind(code);
    return it == goods_.constEnd() ? missing : **it;
}

void QuantityTurnover::AddRow(int kind, double opening, double receipts, double issues) {
    if (kind == PjQuantity)
        current_ = &goodsOf(line_.goods);
    if (!current_)
        return;
    const Goods &g = *current_;
    if (!groups_.contains(g.group) || !suppliers_.contains(g.supplier))
        return;
    if (p_.order == TurnoverOrder::Group && !groupTotals_.count(g.group)) {
        PadJudRow t;
        t.Kod = kTurnoverGroupTotalCode;
        t.Grupe = g.group;
        t.Pavad = turnoverGroupSortName();
        t.EilPoz = PjGroupTotal;
        groupTotals_.emplace(g.group, t);
    }
    auto [it, made] = byKey_.try_emplace(Key{line_.goods, line_.priceText, kind});
    PadJudRow &r = it->second;
    if (made) {
        r.Kod = line_.goods;
        r.Grupe = g.group;
        r.Kain = line_.priceText.isEmpty() ? std::nullopt : std::optional<double>(line_.priceText.toDouble());
        r.Pavad = g.name;
        r.EilPoz = kind;
        if (kind == PjQuantity) {
            r.Pavadinimas = g.name;
            r.MVnt = g.unit.left(5);
            r.Kodas = line_.goods;
            r.Kaina = r.Kain;
        }
    }
    r.Plikut += opening;
    r.Pajam += receipts;
    r.Islai += issues;
}

void QuantityTurnover::addLine(int goods, double price, int date, double quantity, double value, bool issue) {
    line_.goods = goods;
    line_.priceText = p_.quantityAndValueOnly ? QString() : fixedText(price, p_.decimals.purchasePrice);
    const bool opening = date < start_;
    const double sign = issue ? -1 : 1;
    if (opening) {
        AddRow(PjQuantity, sign * quantity, 0, 0);
        AddRow(PjValue, sign * value, 0, 0);
    } else if (issue) {
        AddRow(PjQuantity, 0, 0, quantity);
        AddRow(PjValue, 0, 0, value);
    } else {
        AddRow(PjQuantity, 0, quantity, 0);
        AddRow(PjValue, 0, value, 0);
    }
}

void QuantityTurnover::AddSenderLines(const MovementHead &head) {
    if (!head.confirmed || head.carriedForward || head.date > end_)
        return;
    for (const auto &[goods, price, quantity, value] : head.lines)
        if (goodsRange_.contains(goods))
            addLine(goods, price, head.date, quantity, value, true);
}

void QuantityTurnover::Calculate(core::WorkProgress *progress) {
    byKey_.clear();
    groupTotals_.clear();
    rows_.clear();
    totals_.reset();
    cancelled_ = false;
    current_ = nullptr;
    const QString f = p_.dataFolder;
    core::WorkProgressScope scope(progress);
    db::Query q(f);

    // The dictionaries, each read once.
    goods_.clear();
    goodsStore_.clear();
    QSet<int> stocked;
    {
        const db::SqlTable t(f, qtT(ddf::Lentyna::table_), QStringLiteral("t"));
        q.prepare(QStringLiteral("SELECT %1, %2 FROM %3")
                      .arg(t.field(qtT(ddf::Lentyna::Lnr)), t.field(qtT(ddf::Lentyna::Poz)), t.from()));
        q.exec();
        for (; !q.eof(); q.next())
            if (q.value(1).toString().trimmed() == QLatin1String("S"))
                stocked.insert(int(q.integer(0)));
        const db::SqlTable g(f, qtT(ddf::prekes::table_), QStringLiteral("g"));
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6")
                      .arg(g.field(qtT(ddf::prekes::PrKodas)), g.field(qtT(ddf::prekes::PrPav)),
                           g.field(qtT(ddf::prekes::Vienet)), g.field(qtT(ddf::prekes::LNr)),
                           g.field(qtT(ddf::prekes::Tiekejas)), g.from()));
        q.exec();
        for (; !q.eof(); q.next()) {
            auto item = std::make_unique<Goods>();
            item->found = true;
            item->name = q.value(1).toString();
            item->unit = q.value(2).toString();
            item->group = int(q.integer(3));
            item->supplier = q.integer(4);
            goods_.insert(int(q.integer(0)), item.get());
            goodsStore_.push_back(std::move(item));
        }
        mainDepartment_.clear();
        const db::SqlTable d(f, qtT(ddf::Padal::table_), QStringLiteral("d"));
        q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IS NOT NULL")
                      .arg(d.field(qtT(ddf::Padal::Kodas)), d.field(qtT(ddf::Padal::PagrPadalinys)), d.from()));
        q.exec();
        for (; !q.eof(); q.next())
            mainDepartment_.insert(int(q.integer(0)), int(q.integer(1)));
    }
    const auto groupOf = [this](int code) { return goodsOf(code).group; };
    const auto inRanges = [&](int code) { return goodsRange_.contains(code) && groups_.contains(groupOf(code)); };
    // Header dates compared as their texts: a blank date comes first.
    const auto dateColumn = [](const QString &field) {
        return QStringLiteral("CAST(substr(ifnull(%1, ''), 1, 4) || substr(ifnull(%1, ''), 6, 2) || "
                              "substr(ifnull(%1, ''), 9, 2) AS INTEGER)")
            .arg(field);
    };
    // Steps per header met; true when a cancel is asked.
    qint64 headers = 0;
    QVariant lastHead;
    const auto stepHeader = [&](const QVariant &number) {
        if (number == lastHead && headers > 0)
            return false;
        lastHead = number;
        return scope.stepAndCancelled(++headers);
    };
    const auto count = [&](const db::SqlTable &h) {
        db::Query c(f);
        c.prepare(QStringLiteral("SELECT count(*) FROM %1").arg(h.from()));
        c.exec();
        return c.integer(0);
    };
    const auto beginPass = [&](const QString &caption, const db::SqlTable &h) {
        scope.progress().start(caption, count(h));
        headers = 0;
        lastHead = QVariant();
    };
    const auto stop = [&] {
        cancelled_ = true;
        writeAndRead();
    };

    // Pass 1: purchases; a return (its own kind or its payment term's) is an
    // issue at PrSuma, any other line a receipt at PrSuma + PiSuma.
    {
        const db::SqlTable h(f, qtT(ddf::pirkim1::table_), QStringLiteral("h"));
        const db::SqlTable l(f, qtT(ddf::pirkim2::table_), QStringLiteral("l"));
        const db::SqlTable m(f, qtT(ddf::Mter::table_), QStringLiteral("m"));
        beginPass(QStringLiteral("Prašom palaukti - skaičiuoju pirkimus..."), h);
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12 FROM %13 JOIN %14 ON %15 "
                                 "LEFT JOIN %16 ON %17 WHERE %2 <= ?")
                      .arg(h.field(qtT(ddf::pirkim1::FaktNr)), dateColumn(h.field(qtT(ddf::pirkim1::FaktD))),
                           h.field(qtT(ddf::pirkim1::TPoz)), h.field(qtT(ddf::pirkim1::Tipas)),
                           m.field(qtT(ddf::Mter::Tipas)), h.field(qtT(ddf::pirkim1::PKodas)),
                           l.field(qtT(ddf::pirkim2::Pkodas)), l.field(qtT(ddf::pirkim2::PrKodas)),
                           l.field(qtT(ddf::pirkim2::PrKaina)))
                      .arg(l.field(qtT(ddf::pirkim2::PrKiekis)), l.field(qtT(ddf::pirkim2::PrSuma)),
                           l.field(qtT(ddf::pirkim2::PiSuma)), h.from(), l.from(),
                           l.where(qtT(ddf::pirkim2::FaktNr), QStringLiteral("="), h.field(qtT(ddf::pirkim1::FaktNr))),
                           m.from(),
                           m.where(qtT(ddf::Mter::Kodas), QStringLiteral("="), h.field(qtT(ddf::pirkim1::MTerm)))));
        q.bind(1, end_);
        q.exec();
        for (; !q.eof(); q.next()) {
            if (stepHeader(q.value(0)))
                return stop();
            if (!confirmed(q.value(2)))
                continue;
            const bool isReturn = q.value(3).toString().trimmed() == QLatin1String("G") ||
                                  q.value(4).toString().trimmed() == QLatin1String("G");
            int department = q.kind(6) == db::Query::Kind::Null ? int(q.integer(5)) : int(q.integer(6));
            if (!departmentCounts(department))
                continue;
            const int code = int(q.integer(7));
            if (!stocked.contains(groupOf(code)) || !inRanges(code))
                continue;
            addLine(code, q.real(8), int(q.integer(1)), q.real(9), q.real(10) + (isReturn ? 0 : q.real(11)), isReturn);
        }
    }

    // Passes 2 and 4 read the movements once: the receiving side of every
    // line (carried-forward balances too), then the sending side by header.
    std::vector<MovementHead> movements;
    {
        const db::SqlTable h(f, qtT(ddf::Pvid1::table_), QStringLiteral("h"));
        const db::SqlTable l(f, qtT(ddf::pvid2::table_), QStringLiteral("l"));
        beginPass(QStringLiteral("Prašom palaukti - skaičiuoju vidinius judėjimus..."), h);
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10 FROM %11 JOIN %12 ON %13 WHERE %2 <= ?")
                      .arg(h.field(qtT(ddf::Pvid1::Nr)), dateColumn(h.field(qtT(ddf::Pvid1::Data))),
                           h.field(qtT(ddf::Pvid1::Tpoz)), h.field(qtT(ddf::Pvid1::Rpoz)),
                           h.field(qtT(ddf::Pvid1::Gavejas)), h.field(qtT(ddf::Pvid1::Siuntejas)),
                           l.field(qtT(ddf::pvid2::Prkodas)), l.field(qtT(ddf::pvid2::Kaina)),
                           l.field(qtT(ddf::pvid2::Prkiekis)))
                      .arg(l.field(qtT(ddf::pvid2::Prsuma)), h.from(), l.from(),
                           l.where(qtT(ddf::pvid2::Nr), QStringLiteral("="), h.field(qtT(ddf::Pvid1::Nr)))));
        q.bind(1, end_);
        q.exec();
        for (; !q.eof(); q.next()) {
            const bool newHead = q.value(0) != lastHead || headers == 0;
            if (stepHeader(q.value(0)))
                return stop();
            if (newHead) {
                MovementHead head;
                head.date = int(q.integer(1));
                head.confirmed = confirmed(q.value(2));
                head.carriedForward = q.kind(3) != db::Query::Kind::Null && q.integer(3) == -99;
                head.sender = int(q.integer(5));
                movements.push_back(std::move(head));
            }
            MovementHead &head = movements.back();
            const int code = int(q.integer(6));
            const double price = q.real(7), quantity = q.real(8), value = q.real(9);
            head.lines.emplace_back(code, price, quantity, value);
            if (!head.confirmed)
                continue;
            int receiver = int(q.integer(4));
            if (!departmentCounts(receiver) || !inRanges(code))
                continue;
            addLine(code, price, head.date, quantity, value, false);
        }
    }

    // Pass 3: sales at cost, through their links to the lots they consumed:
    // the lot's department and price; a lot missing (or its key shared by
    // several lots) counts for every department at the link's own price.
    {
        struct LotAt {
            int department = 0;
            double price = 0;
            int count = 0;
        };
        std::map<std::tuple<qint64, qint64, qint64, qint64>, LotAt> lots;
        {
            const db::SqlTable j(f, qtT(ddf::PrekJud::table_), QStringLiteral("j"));
            q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 WHERE %4 >= ? AND %4 <= ?")
                          .arg(j.field(qtT(ddf::PrekJud::Dtipas)), j.field(qtT(ddf::PrekJud::Dnum)),
                               j.field(qtT(ddf::PrekJud::Eilnr)), j.field(qtT(ddf::PrekJud::PrKodas)),
                               j.field(qtT(ddf::PrekJud::Pkodas)), j.field(qtT(ddf::PrekJud::Kaina)), j.from()));
            q.bind(1, goodsRange_.from);
            q.bind(2, goodsRange_.to);
            q.exec();
            for (; !q.eof(); q.next()) {
                LotAt &lot = lots[{q.integer(0), q.integer(1), q.integer(2), q.integer(3)}];
                lot.department = int(q.integer(4));
                lot.price = q.real(5);
                ++lot.count;
            }
        }
        const db::SqlTable h(f, qtT(ddf::pard1::table_), QStringLiteral("h"));
        const db::SqlTable k(f, qtT(ddf::pard4::table_), QStringLiteral("k"));
        beginPass(QStringLiteral("Prašom palaukti - skaičiuoju pardavimus..."), h);
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9 FROM %10 JOIN %11 ON %12 WHERE %2 <= ?")
                      .arg(h.field(qtT(ddf::pard1::FaktNr)), dateColumn(h.field(qtT(ddf::pard1::FaktD))),
                           h.field(qtT(ddf::pard1::TPoz)), k.field(qtT(ddf::pard4::Dtipas)),
                           k.field(qtT(ddf::pard4::Pirknr)), k.field(qtT(ddf::pard4::Eilnr)),
                           k.field(qtT(ddf::pard4::Prkodas)), k.field(qtT(ddf::pard4::Prkiekis)),
                           k.field(qtT(ddf::pard4::Prsuma)))
                      .arg(h.from(), k.from(),
                           k.where(qtT(ddf::pard4::Faktnr), QStringLiteral("="), h.field(qtT(ddf::pard1::FaktNr)))));
        q.bind(1, end_);
        q.exec();
        for (; !q.eof(); q.next()) {
            if (stepHeader(q.value(0)))
                return stop();
            if (!confirmed(q.value(2)))
                continue;
            const int code = int(q.integer(6));
            if (!goodsRange_.contains(code))
                continue;
            const double quantity = q.real(7), value = q.real(8);
            const auto it = lots.find({q.integer(3), q.integer(4), q.integer(5), code});
            double price = quantity == 0 ? 0 : value / quantity;
            if (it != lots.end() && it->second.count == 1) {
                int department = it->second.department;
                if (!departmentCounts(department))
                    continue;
                price = it->second.price;
            }
            addLine(code, price, int(q.integer(1)), quantity, value, true);
        }
    }

    // Pass 4: the sending side, by sending department.
    for (const MovementHead &head : movements) {
        int sender = head.sender;
        if (departmentCounts(sender))
            AddSenderLines(head);
    }

    // Pass 5: write-offs.
    {
        const db::SqlTable h(f, qtT(ddf::Atsnur1::table_), QStringLiteral("h"));
        const db::SqlTable l(f, qtT(ddf::atsnur2::table_), QStringLiteral("l"));
        beginPass(QStringLiteral("Prašom palaukti - skaičiuoju nurašymus..."), h);
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8 FROM %9 JOIN %10 ON %11 WHERE %2 <= ?")
                      .arg(h.field(qtT(ddf::Atsnur1::Nr)), dateColumn(h.field(qtT(ddf::Atsnur1::Data))),
                           h.field(qtT(ddf::Atsnur1::Tpoz)), h.field(qtT(ddf::Atsnur1::Pkodas)),
                           l.field(qtT(ddf::atsnur2::Prkodas)), l.field(qtT(ddf::atsnur2::PrKaina)),
                           l.field(qtT(ddf::atsnur2::Prkiekis)), l.field(qtT(ddf::atsnur2::PrSuma)))
                      .arg(h.from(), l.from(),
                           l.where(qtT(ddf::atsnur2::Nr), QStringLiteral("="), h.field(qtT(ddf::Atsnur1::Nr)))));
        q.bind(1, end_);
        q.exec();
        for (; !q.eof(); q.next()) {
            if (stepHeader(q.value(0)))
                return stop();
            int department = int(q.integer(3));
            if (!departmentCounts(department) || !confirmed(q.value(2)))
                continue;
            const int code = int(q.integer(4));
            if (!goodsRange_.contains(code))
                continue;
            addLine(code, q.real(5), int(q.integer(1)), q.real(6), q.real(7), true);
        }
    }

    removeAndTotal();
    writeAndRead();
}

// Rows with nothing (or, as chosen, without or with movement) go, a quantity
// row taking its value row along; group totals get their groups' value sums
// or go when these are all within 0.009; then the closing balances.
void QuantityTurnover::removeAndTotal() {
    const auto empty = [](const PadJudRow &r) {
        return std::fabs(r.Plikut) < kEpsilon && std::fabs(r.Pajam) < kEpsilon && std::fabs(r.Islai) < kEpsilon;
    };
    const auto unmoved = [](const PadJudRow &r) { return std::fabs(r.Pajam) < kEpsilon && std::fabs(r.Islai) < kEpsilon; };
    const auto moved = [](const PadJudRow &r) { return std::fabs(r.Pajam) > kEpsilon || std::fabs(r.Islai) > kEpsilon; };
    const auto goes = [&](const PadJudRow &r) {
        return empty(r) || (p_.which == TurnoverGoods::Used && unmoved(r)) ||
               (p_.which == TurnoverGoods::Unused && moved(r));
    };
    std::map<int, Totals> groupSums;
    for (auto it = byKey_.begin(); it != byKey_.end();) {
        if (goes(it->second)) {
            const bool quantityRow = it->second.EilPoz == PjQuantity;
            it = byKey_.erase(it);
            if (quantityRow && it != byKey_.end() && it->second.EilPoz == PjValue)
                it = byKey_.erase(it);
            continue;
        }
        if (it->second.EilPoz == PjValue) {
            Totals &t = groupSums[it->second.Grupe];
            t.opening += it->second.Plikut;
            t.receipts += it->second.Pajam;
            t.issues += it->second.Islai;
        }
        ++it;
    }
    for (auto it = groupTotals_.begin(); it != groupTotals_.end();) {
        const Totals t = groupSums[it->first];
        if (p_.which == TurnoverGoods::Unused && moved(it->second)) {
            it = groupTotals_.erase(it);
            continue;
        }
        if (std::fabs(t.opening) > 0.009 || std::fabs(t.receipts) > 0.009 || std::fabs(t.issues) > 0.009) {
            it->second.Pavadinimas = QStringLiteral("Iš viso:") + QString::number(it->first);
            it->second.Plikut = t.opening;
            it->second.Pajam = t.receipts;
            it->second.Islai = t.issues;
            ++it;
        } else {
            it = groupTotals_.erase(it);
        }
    }
    Totals grand;
    const auto close = [](PadJudRow &r) { r.Glikut = r.Plikut + r.Pajam - r.Islai; };
    for (auto &[key, r] : byKey_) {
        close(r);
        if (r.EilPoz == PjValue) {
            grand.opening += r.Plikut;
            grand.receipts += r.Pajam;
            grand.issues += r.Islai;
        }
    }
    for (auto &[group, r] : groupTotals_)
        close(r);
    totals_ = grand;
}

// PadJud written in one transaction, then read back in the order chosen
// (the name orders are the table's Lithuanian ones).
void QuantityTurnover::writeAndRead() {
    std::vector<const PadJudRow *> all;
    all.reserve(byKey_.size() + groupTotals_.size());
    for (const auto &[key, r] : byKey_)
        all.push_back(&r);
    for (const auto &[group, r] : groupTotals_)
        all.push_back(&r);
    const auto opt = [](const auto &v) { return v ? QVariant(*v) : QVariant(); };
    const auto text = [](const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    table_->replaceRows(qint64(all.size()), [&](qint64 i, QVariantList &v) {
        const PadJudRow &r = *all[size_t(i)];
        v << i + 1 << r.Kod << opt(r.Kodas) << opt(r.Kain) << r.EilPoz << text(r.Pavadinimas) << text(r.MVnt)
          << opt(r.Kaina) << r.Plikut << r.Pajam << r.Islai << (cancelled_ ? QVariant() : QVariant(r.Glikut))
          << text(r.Pavad) << r.Grupe;
    });
    byKey_.clear();
    groupTotals_.clear();

    db::Query q(p_.workFolder);
    const db::SqlTable t(p_.workFolder, table_->name(), QStringLiteral("t"));
    const auto fld = [&t](const char *name) { return t.field(QString::fromUtf8(name)); };
    const QString code = fld("Kod") + u',' + fld("Kain") + u',' + fld("EilPoz");
    QString order = code;
    if (!cancelled_ && p_.order == TurnoverOrder::Name)
        order = t.key(QStringLiteral("Pavad")) + u',' + code;
    else if (!cancelled_ && p_.order == TurnoverOrder::Group)
        order = fld("Grupe") + u',' + t.key(QStringLiteral("Pavad")) + u',' + code;
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13 FROM %14 ORDER BY %15")
                  .arg(fld("Kod"), fld("Kodas"), fld("Kain"), fld("EilPoz"), fld("Pavadinimas"), fld("M.Vnt."),
                       fld("Kaina"), fld("Plikut"), fld("Pajam"))
                  .arg(fld("Islai"), fld("Glikut"), fld("Pavad"), fld("Grupe"), t.from(), order));
    q.exec();
    for (; !q.eof(); q.next()) {
        PadJudRow r;
        r.Kod = q.integer(0);
        if (q.kind(1) != db::Query::Kind::Null)
            r.Kodas = q.integer(1);
        r.Kain = optionalNumber(q.value(2));
        r.EilPoz = int(q.integer(3));
        r.Pavadinimas = q.value(4).toString();
        r.MVnt = q.value(5).toString();
        r.Kaina = optionalNumber(q.value(6));
        r.Plikut = q.real(7);
        r.Pajam = q.real(8);
        r.Islai = q.real(9);
        r.Glikut = q.real(10);
        r.Pavad = q.value(11).toString();
        r.Grupe = int(q.integer(12));
        rows_.push_back(std::move(r));
    }
}

}  // namespace stock
