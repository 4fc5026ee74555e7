#include "stock/reports/goods_list.h"

#include "core/company_settings.h"
#include "core/rounding.h"
#include "core/vat_rates.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "stock/reports/joined_once.h"
#include "stock/reports/stock_report_common.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace stock {

namespace {

QString gcL(const char *s) { return QString::fromLatin1(s); }

db::TableDef gcWorkTableDef() {
    db::TableDef def;
    using T = db::FieldType;
    def.fields = {{QStringLiteral("Auto"), T::AutoInc},         {QStringLiteral("Kodas"), T::Alpha, 15},
                  {QStringLiteral("Pavadinimas"), T::Alpha, 100}, {QStringLiteral("Vnt"), T::Alpha, 8},
                  {QStringLiteral("Kiekis"), T::Number},         {QStringLiteral("KainaBePVM"), T::Number},
                  {QStringLiteral("KainaSuPVM"), T::Number},     {QStringLiteral("SumaBePVM"), T::Number},
                  {QStringLiteral("SumaSuPVM"), T::Number},      {QStringLiteral("PVMSuma"), T::Number},
                  {QStringLiteral("Antraste"), T::Short},        {QStringLiteral("SvorisNetto"), T::Number},
                  {QStringLiteral("SvorisBrutto"), T::Number},   {QStringLiteral("Fkiekis"), T::Number},
                  {QStringLiteral("Tekstas"), T::Alpha, 50},     {QStringLiteral("Litrazas"), T::Number},
                  {QStringLiteral("Artikulas"), T::Alpha, 20}};
    db::IndexDef primary;
    primary.name = QStringLiteral("Auto");
    primary.fields = {QStringLiteral("Auto")};
    primary.primary = true;
    def.indexes = {primary};
    return def;
}

double gcRound(int decimals, double v) { return core::RoundToDecimals(decimals < 0 ? 0 : decimals, v); }

// A key text as the value to look it up by: a whole number as a number.
QVariant gcKeyValue(const QString &key) {
    bool ok = false;
    const qint64 v = key.toLongLong(&ok);
    return ok ? QVariant(v) : QVariant(key);
}

// A column's number as QVariant::toDouble() reads it: a number as it is, a
// blank 0, a text parsed.
double gcReal(const db::Query &q, int c) {
    bool ok = false;
    const double v = q.real(c, &ok);
    return ok || q.kind(c) != db::Query::Kind::Text ? v : q.value(c).toDouble();
}

// A return's payment term kind.
bool gcIsG(const db::Query &q, int c) {
    return q.kind(c) == db::Query::Kind::Text && q.utf8(c) == QByteArrayView("G");
}

// The statement's column of a name, -1 when it has none. Each row's values
// are read by these numbers: finding a name walks every column's name, too
// slow for the tens of values of each of a year's lines.
int gcColumn(const db::Query &q, const QString &name) {
    for (int i = 0, n = q.fieldCount(); i < n; ++i)
        if (q.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// What the statement orders its lines by: the group's key(s) and the goods
// code only, or those and then the date (the order the lines are read in);
// anything else.
enum class GlOrder { Other, ByKeys, ByDate };

GlOrder glOrder(const core::SqlLines &sql, const GoodsListGroup &group) {
    const QString prefix = QStringLiteral(" ORDER BY ");
    if (sql.lines.isEmpty() || !sql.lines.last().startsWith(prefix))
        return GlOrder::Other;
    QStringList terms = sql.lines.last().mid(prefix.size()).split(u',');
    for (QString &t : terms)
        t = t.trimmed();
    QStringList expected;
    if (!group.key.isEmpty())
        expected << QStringLiteral("r.") + group.key;
    if (!group.key2.isEmpty())
        expected << QStringLiteral("r.") + group.key2;
    expected << QStringLiteral("r.PrKodas");
    if (terms == expected)
        return GlOrder::ByKeys;
    expected << QStringLiteral("r.FaktD");
    return terms == expected ? GlOrder::ByDate : GlOrder::Other;
}

// A value the summed lines are ordered by: NULL before any whole number.
struct GlValue {
    bool null = true;
    qint64 v = 0;
    bool operator==(const GlValue &) const = default;
    bool operator<(const GlValue &o) const { return null != o.null ? null : v < o.v; }
    QString text() const { return null ? QString() : QString::number(v); }
};

struct GlGroupValue {
    GlValue key, key2;
    bool operator==(const GlGroupValue &) const = default;
    bool operator<(const GlGroupValue &o) const { return key == o.key ? key2 < o.key2 : key < o.key; }
};
size_t qHash(const GlGroupValue &g, size_t seed = 0) {
    return qHashMulti(seed, g.key.null, g.key.v, g.key2.null, g.key2.v);
}

// A group's or goods code's value of the line; false for a value the engine
// orders otherwise than the blocks read it (a text, a fraction).
bool glValue(const db::Query &q, int c, GlValue &v) {
    if (c < 0)
        return true;
    switch (q.kind(c)) {
    case db::Query::Kind::Null:
        v = {};
        return true;
    case db::Query::Kind::Integer:
        v = {false, q.integer(c)};
        return true;
    default:
        return false;
    }
}

// The lines of a list without lines summed per group and goods code as
// read: a small entry a key (the group and goods as numbers into their own
// tables, and the sums), found in an open table; the entries then put in
// the statement's order in place and taken one by one, each block of them
// given back once taken, so the list's rows reuse their memory.
class GlSummed {
public:
    struct Key {
        quint32 group = 0, goods = 0;
        bool operator==(const Key &) const = default;
        quint64 hash() const { return MixBits(quint64(group) << 32 | goods); }
    };
    struct Entry {
        Key key;
        GoodsListSums sums;
    };

    // Every line of q through add(sums, first line of its goods code, the
    // code's goods row); false (the sums unusable) for a value not ordered
    // as a number, a blank code beside code 0, or (cDate >= 0) a line read
    // before an earlier date, and when stop() says so before a line.
    template <class Add, class Stop>
    bool read(db::Query &q, int cKey, int cKey2, int cGoods, int cDate, Add &&add, Stop &&stop) {
        std::string lastDate;
        GlGroupValue lastGroup;
        quint32 lastGroupId = 0;
        bool anyGroup = false, blankCode = false, codeZero = false;
        for (; !q.eof(); q.next()) {
            if (stop())
                return false;
            GlGroupValue g;
            GlValue code;
            if (!glValue(q, cKey, g.key) || !glValue(q, cKey2, g.key2) || !glValue(q, cGoods, code))
                return false;
            if (cDate >= 0) {
                if (q.kind(cDate) != db::Query::Kind::Text)
                    return false;
                const QByteArrayView d = q.utf8(cDate);
                const std::string_view date(d.data(), size_t(d.size()));
                if (date < lastDate)
                    return false;
                if (date != lastDate)
                    lastDate = date;
            }
            if (!anyGroup || !(g == lastGroup)) {
                const auto it = groupIds_.constFind(g);
                lastGroupId = it != groupIds_.cend() ? *it : *groupIds_.insert(g, quint32(groups_.size()));
                if (lastGroupId == groups_.size())
                    groups_.push_back(g);
                lastGroup = g;
                anyGroup = true;
            }
            quint32 goodsId = 0;
            bool firstOfCode = false;
            if (code.null) {
                blankCode = true;
                if (blankId_ == kNone) {
                    blankId_ = quint32(goods_.size());
                    goods_.push_back(Goods{code, std::nullopt, GoodsListText()});
                    firstOfCode = true;
                }
                goodsId = blankId_;
            } else {
                codeZero = codeZero || code.v == 0;
                if (const auto it = goodsIds_.constFind(code.v); it != goodsIds_.cend()) {
                    goodsId = *it;
                } else {
                    goodsId = quint32(goods_.size());
                    goodsIds_.insert(code.v, goodsId);
                    goods_.push_back(Goods{code, std::nullopt, GoodsListText(code.text())});
                    firstOfCode = true;
                }
            }
            add(at(Key{lastGroupId, goodsId}).sums, firstOfCode, goods_[goodsId].row);
        }
        if (blankCode && codeZero)
            return false;
        slots_ = std::vector<quint64>();
        putInOrder();
        return true;
    }

    bool more() const { return next_ < count_; }
    const Entry &current() const { return entry(next_); }
    // On to the next entry; a block wholly taken is given back.
    void advance() {
        ++next_;
        if (next_ % kBlock == 0 || next_ == count_)
            blocks_[(next_ - 1) / kBlock].reset();
    }
    const GoodsListText &goodsCode(const Key &k) const { return goods_[k.goods].text; }
    const std::optional<qint64> &goodsRow(const Key &k) const { return goods_[k.goods].row; }
    // The group's key (level 0) or second key (1) as the statement's text.
    QString groupText(const Key &k, int level) const {
        return level == 0 ? groups_[k.group].key.text() : groups_[k.group].key2.text();
    }

private:
    static constexpr size_t kBlock = 16384;
    static constexpr quint32 kNone = 0xffffffffu;
    struct Goods {
        GlValue code;
        std::optional<qint64> row;
        GoodsListText text;
    };

    Entry &entry(size_t i) { return blocks_[i / kBlock][i % kBlock]; }
    const Entry &entry(size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
    // A slot holds the entry's number (1 up; 0 empty) and the low half of
    // its key's hash, so that a key met for the first time (most of a year's
    // keys) is known new without reading any entry.
    size_t slot(quint64 hash) const { return size_t(hash >> (64 - bits_)); }
    static quint64 slotValue(quint64 hash, size_t n) { return (hash << 32) | quint64(n + 1); }
    Entry &at(const Key &key) {
        if ((count_ + 1) * 10 > slots_.size() * 7) {
            bits_ = slots_.empty() ? 12 : bits_ + 1;
            slots_.assign(size_t(1) << bits_, 0);
            for (size_t n = 0; n < count_; ++n) {
                const quint64 h = entry(n).key.hash();
                size_t i = slot(h);
                while (slots_[i] != 0)
                    i = (i + 1) & (slots_.size() - 1);
                slots_[i] = slotValue(h, n);
            }
        }
        const quint64 h = key.hash();
        const quint64 tag = h << 32;
        for (size_t i = slot(h);; i = (i + 1) & (slots_.size() - 1)) {
            const quint64 s = slots_[i];
            if (s == 0) {
                if (count_ % kBlock == 0)
                    blocks_.push_back(std::make_unique<Entry[]>(kBlock));
                Entry &e = entry(count_);
                e.key = key;
                slots_[i] = slotValue(h, count_++);
                return e;
            }
            if ((s & 0xffffffff00000000ULL) == tag) {
                Entry &e = entry(size_t(s & 0xffffffffULL) - 1);
                if (e.key == key)
                    return e;
            }
        }
    }
    // The entries in the statement's order (NULL first, then by number:
    // group, second key, goods code), moved in place along the cycles of
    // the order.
    void putInOrder() {
        std::vector<quint32> groupRank(groups_.size()), goodsRank(goods_.size());
        {
            std::vector<quint32> byValue(groups_.size());
            for (quint32 i = 0; i < byValue.size(); ++i)
                byValue[i] = i;
            std::sort(byValue.begin(), byValue.end(), [&](quint32 a, quint32 b) { return groups_[a] < groups_[b]; });
            for (quint32 r = 0; r < byValue.size(); ++r)
                groupRank[byValue[r]] = r;
            byValue.resize(goods_.size());
            for (quint32 i = 0; i < byValue.size(); ++i)
                byValue[i] = i;
            std::sort(byValue.begin(), byValue.end(),
                      [&](quint32 a, quint32 b) { return goods_[a].code < goods_[b].code; });
            for (quint32 r = 0; r < byValue.size(); ++r)
                goodsRank[byValue[r]] = r;
        }
        std::vector<std::pair<quint64, quint32>> ranked(count_);
        for (size_t i = 0; i < count_; ++i)
            ranked[i] = {quint64(groupRank[entry(i).key.group]) << 32 | goodsRank[entry(i).key.goods], quint32(i)};
        std::sort(ranked.begin(), ranked.end());
        // from[i]: the entry that belongs at i; kNone once placed.
        std::vector<quint32> from(count_);
        for (size_t i = 0; i < count_; ++i)
            from[i] = ranked[i].second;
        ranked = {};
        for (size_t i = 0; i < count_; ++i) {
            if (from[i] == kNone || from[i] == i) {
                from[i] = kNone;
                continue;
            }
            const Entry first = entry(i);
            size_t j = i;
            while (from[j] != i) {
                const size_t k = from[j];
                entry(j) = entry(k);
                from[j] = kNone;
                j = k;
            }
            entry(j) = first;
            from[j] = kNone;
        }
    }

    std::vector<std::unique_ptr<Entry[]>> blocks_;
    size_t count_ = 0, next_ = 0;
    std::vector<quint64> slots_;
    int bits_ = 0;
    std::vector<GlGroupValue> groups_;
    QHash<GlGroupValue, quint32> groupIds_;
    std::vector<Goods> goods_;
    QHash<qint64, quint32> goodsIds_;
    quint32 blankId_ = kNone;
};

// The code and name of a group row, looked up by the group's key.
class GroupNames {
public:
    GroupNames(const QString &folder, const GoodsListGroup &group, GoodsListKind kind, const QString &client)
        : folder_(folder), group_(group), kind_(kind), client_(client) {}

    void fill(GoodsListRow &row, const QString &key, const QString &key2, const db::Query &q) {
        const QString lookup = key.isEmpty() ? QStringLiteral("-999") : key;
        const QString &g = group_.grouping;
        row.Kodas = key.left(15);
        if (!group_.key2.isEmpty()) {
            if (!key2.isEmpty())
                row.Kodas = (key + QStringLiteral(" (") + key2 + u')').left(15);
            QString name = dictionaryName(names_, group_.names, lookup);
            const QString lookup2 = key2.isEmpty() ? QStringLiteral("-999") : key2;
            if (!department_) {
                const db::SqlTable t(folder_, gcL(ddf::tiekpadal::table_), QStringLiteral("t"));
                department_ = std::make_unique<db::Query>(folder_);
                department_->prepare(QStringLiteral("SELECT t.Pavadinimas FROM %1 WHERE %2 AND %3")
                                         .arg(t.from(), t.where(gcL(ddf::tiekpadal::TpKodas), QStringLiteral("="), QStringLiteral(":a")),
                                              t.where(gcL(ddf::tiekpadal::PadalKodas), QStringLiteral("="), QStringLiteral(":b"))));
            }
            department_->bind(QStringLiteral("a"), gcKeyValue(lookup));
            department_->bind(QStringLiteral("b"), gcKeyValue(lookup2));
            department_->exec();
            if (!department_->eof())
                name += QStringLiteral(" (") + department_->value(0).toString() + u')';
            row.Pavadinimas = name.left(100);
        } else if (g == QStringLiteral("Faktūros numeris")) {
            row.Pavadinimas = (q.value(QStringLiteral("FaktD")).toString() + QStringLiteral(" - ") +
                               q.value(QStringLiteral("TFaktNr")).toString())
                                  .left(100);
        } else if (g == QStringLiteral("Sutartis") || g == QStringLiteral("Užsakymas")) {
            const bool purchases = kind_ == GoodsListKind::Purchases;
            const int side = g == QStringLiteral("Sutartis") ? (purchases ? 1 : 0) : (purchases ? 3 : 2);
            if (!contract_) {
                const db::SqlTable k(folder_, gcL(ddf::sutart1::table_), QStringLiteral("k"));
                contract_ = std::make_unique<db::Query>(folder_);
                contract_->prepare(QStringLiteral("SELECT k.SutNumeris, k.Data FROM %1 WHERE %2 AND %3 AND k.Paskutinis = 1")
                                       .arg(k.from(), k.where(gcL(ddf::sutart1::PirkPard), QStringLiteral("="), QStringLiteral(":s")),
                                            k.where(gcL(ddf::sutart1::Numeris), QStringLiteral("="), QStringLiteral(":n"))));
            }
            contract_->bind(QStringLiteral("s"), side);
            contract_->bind(QStringLiteral("n"), gcKeyValue(lookup));
            contract_->exec();
            if (!contract_->eof())
                row.Pavadinimas = (contract_->value(0).toString() + QStringLiteral(" - ") + contract_->value(1).toString())
                                      .left(100);
        } else if (g == QStringLiteral("Sutarties numeris")) {
            row.Kodas.clear();
            row.Pavadinimas = key.left(100);
        } else {
            row.Pavadinimas = dictionaryName(names_, group_.names, lookup).left(100);
        }
    }

private:
    // The name of a code in a dictionary entry ("?" of its condition: the client).
    QString dictionaryName(std::unique_ptr<db::Query> &query, int entry, const QString &lookup) {
        const CaptionKind *kind = FilterCaptionKind(entry);
        if (!kind)
            return QString();
        const QString condition = kind->condition ? gcL(kind->condition) : QString();
        if (!query) {
            db::Query reach(folder_);
            QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :k")
                              .arg(gcL(kind->name), db::Folder::sqlName(folder_, gcL(kind->table)), gcL(kind->key));
            if (!condition.isEmpty())
                sql += QStringLiteral(" AND ") + QString(condition).replace(u'?', QStringLiteral(":c"));
            query = std::make_unique<db::Query>(folder_);
            query->prepare(sql);
        }
        query->bind(QStringLiteral("k"), gcKeyValue(lookup));
        if (condition.contains(u'?'))
            query->bind(QStringLiteral("c"), gcKeyValue(client_.trimmed()));
        query->exec();
        return query->eof() ? QString() : query->value(0).toString();
    }

    QString folder_;
    GoodsListGroup group_;
    GoodsListKind kind_;
    QString client_;
    std::unique_ptr<db::Query> names_, department_, contract_;
};

}  // namespace

const QString &GoodsListText::empty() {
    static const QString none;
    return none;
}

GoodsListDecimals GoodsListDecimals::company() {
    const core::CompanyRecord &c = core::companySettings().company;
    return {c.Pr_Kiek, c.Pirk_Kain, c.Pard_Kain, c.Svoris_Decm};
}

void GoodsListSums::add(const GoodsListSums &o) {
    quantity += o.quantity;
    physical += o.physical;
    net += o.net;
    gross += o.gross;
    vat += o.vat;
    netWeight += o.netWeight;
    grossWeight += o.grossWeight;
    litres += o.litres;
}

GoodsList::GoodsList(QString dataFolder, QString workFolder, TPrekiuSarasoParametrai params, GoodsListDecimals decimals)
    : folder_(std::move(dataFolder)), p_(std::move(params)), d_(decimals) {
    query_ = BuildGoodsListQuery(folder_, p_);
    if (!workFolder.isEmpty())
        table_ = std::make_unique<ReportWorkTable>(workFolder, QStringLiteral("UzsakPrek"), gcWorkTableDef());
}

GoodsList::~GoodsList() = default;

QString GoodsList::tableName() const { return table_ ? table_->filledName() : QString(); }

void GoodsList::dropCutShort() {
    rows_.clear();
    totals_ = {};
}

void GoodsList::Ataskaita(core::WorkProgress *progress) {
    // The last run's rows go; the table is empty until this run's are there.
    if (table_)
        table_->writeRowsOnDemand(0, {});
    rows_.clear();
    totals_ = {};
    cancelled_ = false;
    core::WorkProgressScope scope(progress);
    // "Nutraukti" is read before every line and goods block: a list cut
    // short keeps no rows, so that no part passes for the whole.
    scope.progress().start(QStringLiteral("Prašom palaukti - skaičiuoju..."), 0);
    qint64 done = 0;
    const auto stopped = [&] {
        cancelled_ = cancelled_ || scope.stepAndCancelled(++done);
        return cancelled_;
    };
    const bool purchases = p_.kind == GoodsListKind::Purchases, sales = p_.kind == GoodsListKind::Sales,
               orders = p_.kind == GoodsListKind::Orders;
    const bool currency = p_.inCurrency && !orders;
    const int qd = d_.quantity, wd = d_.weight, pd = purchases ? d_.purchasePrice : d_.salePrice;
    const GoodsListGroup &group = query_.group;
    const bool grouped = !group.key.isEmpty();

    // The VAT codes: the table that splits amounts, and each code's rate
    // included in the amount (none when blank).
    core::TPVMLentele vatTable;
    QHash<qint64, std::optional<double>> includedRates;
    {
        db::Table t(folder_, gcL(ddf::pvm::table_));
        vatTable.Load(t);
        db::Query q(folder_);
        q.prepare(QStringLiteral("SELECT PVMKod, PVMPr2 FROM %1").arg(db::SqlTable(folder_, gcL(ddf::pvm::table_), QStringLiteral("v")).from()));
        q.exec();
        for (; !q.eof(); q.next())
            if (!includedRates.contains(q.integer(0)))
                includedRates.insert(q.integer(0), q.kind(1) == db::Query::Kind::Null ? std::nullopt
                                                                                     : std::optional<double>(q.real(1)));
    }

    // Built again while this query holds the folder: its tables' names
    // are valid only so long.
    db::Query q(folder_);
    query_ = BuildGoodsListQuery(folder_, p_);
    // Without the dictionaries joined where nothing but this reading needs them.
    const core::SqlLines &statement = query_.lookupSql.lines.isEmpty() ? query_.sql : query_.lookupSql;
    core::PrepareWithBinds(q, statement);
    // The forms without lines of a sales or purchase list need only each
    // group and goods item's sums, and their lines come in the order read
    // (the date) within each: read unordered, summed as read, only the sums
    // ordered; a value the engine orders otherwise than as a number, a blank
    // goods code beside code 0 (one block), or lines read against the date
    // send them to the ordered statement.
    const GlOrder order = glOrder(statement, group);
    const bool summable = !orders && p_.form != 1 && group.grouping != QStringLiteral("Faktūros numeris") &&
                          order != GlOrder::Other;
    core::SqlLines sql = statement;
    {
        // The engine orders whole result rows: only the columns this kind,
        // form and currency read go into its sort, the goods items' texts
        // are read once an item.
        static const char *const read[] = {
            "Tipas",  "Tipas_1",      "Kiekis",      "PrKiekis",     "Suma",      "PrSuma",  "PVMKodas", "PVM",
            "Poztp",  "PVMsuma",      "Svoris",      "SvorisBrutto", "NettoSvoris", "BruttoSvoris", "MaxKiekis",
            "PrKodas", "GoodsRow"};
        // Read only for purchases, in currency, for the lines' rows, or for
        // the purchase contract kinds.
        static const char *const purchaseRead[] = {"FizinisKiekis", "PirkKaina", "Pisuma"};
        static const char *const currencyRead[] = {"Vkaina", "Vsuma", "Vkursas", "Vkiekis"};
        static const char *const lineRead[] = {"PrKaina", "Kaina", "TFaktNr", "Numeris",
                                               "FaktNr",  "Data",  "FaktD",   "TPav"};
        static const char *const purchaseLineRead[] = {"TekstoNr"};
        static const char *const contractRead[] = {"Sutartis", "TpKodas"};
        // The invoice grouping names its groups by the line's date and number.
        static const char *const invoiceGroupRead[] = {"FaktD", "TFaktNr"};
        const auto in = [](const QString &name, const auto &names) {
            for (const char *r : names)
                if (name.compare(QLatin1String(r), Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        };
        // Looked up once a value instead (the dictionaries are not joined);
        // read in their place: the rows and values they are looked up by.
        static const char *const lookedUp[] = {"Tipas", "Poztp", "Svoris", "SvorisBrutto", "MaxKiekis", "GoodsRow", "TPav"};
        static const char *const lookupRead[] = {"HeadRow", "LineRow", "Mterm", "TpKodas"};
        const bool lookups = !query_.lookupSql.lines.isEmpty();
        const auto wanted = [&](const QString &name) {
            if (lookups && in(name, lookedUp))
                return false;
            if (lookups && in(name, lookupRead))
                return true;
            if (summable && order == GlOrder::ByDate && name.compare(QLatin1String("FaktD"), Qt::CaseInsensitive) == 0)
                return true;
            if (in(name, read) || (purchases && in(name, purchaseRead)) || (currency && in(name, currencyRead)) ||
                (p_.form == 1 && in(name, lineRead)) || (purchases && p_.form == 1 && in(name, purchaseLineRead)) ||
                (purchases && query_.contractKinds && in(name, contractRead)) ||
                (group.grouping == QStringLiteral("Faktūros numeris") && in(name, invoiceGroupRead)))
                return true;
            return grouped && (name.compare(group.key, Qt::CaseInsensitive) == 0 ||
                               (!group.key2.isEmpty() && name.compare(group.key2, Qt::CaseInsensitive) == 0));
        };
        QStringList columns;
        for (int i = 0, n = q.fieldCount(); i < n; ++i)
            if (wanted(q.fieldName(i)))
                columns << QStringLiteral("r.") + q.fieldName(i);
        const QString all = QStringLiteral("SELECT * FROM (");
        if (!sql.lines.isEmpty() && sql.lines.first().startsWith(all) && !columns.isEmpty()) {
            sql.lines.first().replace(0, all.size(), QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ("));
            core::PrepareWithBinds(q, sql);
        }
    }
    if (summable) {
        core::SqlLines unordered = sql;
        unordered.lines.removeLast();
        core::PrepareWithBinds(q, unordered);
    }
    q.exec();
    // The columns read, found once (-1: not in this kind's statement).
    const auto column = [&](const char *name) { return gcColumn(q, gcL(name)); };
    const int cTipas = column("Tipas"), cTipas1 = column("Tipas_1"), cSutartis = column("Sutartis"),
              cTpKodas = column("TpKodas"), cQuantity = column(orders ? "Kiekis" : "PrKiekis"),
              cFizinisKiekis = column("FizinisKiekis"), cVkaina = column("Vkaina"),
              cPrice = column(purchases ? "PrKaina" : "Kaina"), cVsuma = column("Vsuma"),
              cAmount = column(orders ? "Suma" : "PrSuma"), cPrSuma = column("PrSuma"), cPirkKaina = column("PirkKaina"),
              cPisuma = column("Pisuma"), cVatCode = column(orders ? "PVMKodas" : "PVM"), cPoztp = column("Poztp"),
              cPVMsuma = column("PVMsuma"), cVkursas = column("Vkursas"), cVkiekis = column("Vkiekis"),
              cSvoris = column("Svoris"), cSvorisBrutto = column("SvorisBrutto"), cNettoSvoris = column("NettoSvoris"),
              cBruttoSvoris = column("BruttoSvoris"), cMaxKiekis = column("MaxKiekis"),
              cNumber = column(purchases && p_.supplierInvoiceNumbers ? "TFaktNr" : orders ? "Numeris" : "FaktNr"),
              cDate = column(orders ? "Data" : "FaktD"), cTPav = column("TPav"), cPrKodas = column("PrKodas"),
              cTekstoNr = column("TekstoNr"), cGoodsRow = column("GoodsRow"), cKey = grouped ? gcColumn(q, group.key) : -1,
              cKey2 = group.key2.isEmpty() ? -1 : gcColumn(q, group.key2);
    const auto text = [&](int c) { return q.value(c).toString(); };
    const auto real = [&](int c) { return gcReal(q, c); };
    const auto isNull = [&](int c) { return q.kind(c) == db::Query::Kind::Null; };
    const auto isG = [&](int c) { return gcIsG(q, c); };

    // The line's payment term kind, client's fields and goods item's fields:
    // from the statement, or looked up once a value (the term by the head's
    // payment term, the client by the head's client, the goods by the line's
    // goods code) joining the line's head or line as the statement would.
    const bool lookups = !query_.lookupSql.lines.isEmpty();
    const int cHeadRow = column("HeadRow"), cLineRow = column("LineRow"), cMterm = column("Mterm");
    struct GoodsFields {
        double weight = 0, grossWeight = 0, litres = 0;
        std::optional<qint64> row;
    };
    JoinedOnce<bool> returnTerms;
    JoinedOnce<int> clientKinds;
    JoinedOnce<QString> clientNames;
    JoinedOnce<GoodsFields> goodsFields;
    std::unique_ptr<db::Query> termRead, clientRead, goodsRead2;
    const auto returnTerm = [&] {
        if (!lookups)
            return isG(cTipas);
        return returnTerms.of(q, cMterm, [&] {
            return gcIsG(JoinedRow(folder_, termRead, q.integer(cHeadRow), [&] { return query_.termLookup; }), 0);
        });
    };
    const auto clientKind = [&] {
        if (!lookups)
            return q.value(cPoztp).toInt();
        return clientKinds.of(q, cTpKodas, [&] {
            return JoinedRow(folder_, clientRead, q.integer(cHeadRow), [&] { return query_.clientLookup; }).value(0).toInt();
        });
    };
    const auto clientName = [&] {
        if (!lookups)
            return text(cTPav);
        return clientNames.of(q, cTpKodas, [&] {
            return JoinedRow(folder_, clientRead, q.integer(cHeadRow), [&] { return query_.clientLookup; }).value(1).toString();
        });
    };
    const auto goodsItem = [&] {
        if (!lookups) {
            GoodsFields g{real(cSvoris), real(cSvorisBrutto), real(cMaxKiekis), std::nullopt};
            if (!isNull(cGoodsRow))
                g.row = q.integer(cGoodsRow);
            return g;
        }
        return goodsFields.of(q, cPrKodas, [&] {
            const db::Query &r = JoinedRow(folder_, goodsRead2, q.integer(cLineRow), [&] { return query_.goodsLookup; });
            GoodsFields g{gcReal(r, 0), gcReal(r, 1), gcReal(r, 2), std::nullopt};
            if (r.kind(3) != db::Query::Kind::Null)
                g.row = r.integer(3);
            return g;
        });
    };
    // A column's text equals a text read before (a whole number compared
    // as one: no text made for every line).
    struct KeyText {
        QString text;
        bool whole = false;
        qint64 number = 0;
    };
    const auto keyText = [&](int c) {
        KeyText k;
        k.text = text(c);
        if (q.kind(c) == db::Query::Kind::Integer) {
            k.whole = true;
            k.number = q.integer(c);
        }
        return k;
    };
    const auto sameText = [&](int c, const KeyText &k) {
        if (k.whole && q.kind(c) == db::Query::Kind::Integer)
            return q.integer(c) == k.number;
        return text(c) == k.text;
    };
    // A goods item's texts, read once an item by its row (none when the
    // line's goods code is missing from the goods).
    struct GoodsTexts {
        bool found = false;
        GoodsListText name, unit, article;
    };
    QHash<qint64, GoodsTexts> goodsTexts;
    std::unique_ptr<db::Query> goodsRead;
    const auto textsOf = [&](qint64 goodsRow) -> const GoodsTexts & {
        if (const auto it = goodsTexts.constFind(goodsRow); it != goodsTexts.cend())
            return *it;
        if (!goodsRead) {
            const db::SqlTable g(folder_, gcL(ddf::prekes::table_), QStringLiteral("g"));
            goodsRead = std::make_unique<db::Query>(folder_);
            goodsRead->prepare(QStringLiteral("SELECT g.PrPav, g.Vienet, g.Artikulas FROM %1 WHERE %2 = :r")
                                   .arg(g.from(), g.addedOrder()));
        }
        goodsRead->bind(QStringLiteral("r"), goodsRow);
        goodsRead->exec();
        GoodsTexts t;
        if (!goodsRead->eof() && goodsRead->kind(0) != db::Query::Kind::Null) {
            t.found = true;
            t.name = goodsRead->value(0).toString().left(100);
            t.unit = goodsRead->value(1).toString().left(8);
            t.article = goodsRead->value(2).toString().left(20);
        }
        return *goodsTexts.insert(goodsRow, t);
    };
    // A goods code's text, made once a code.
    QHash<qint64, GoodsListText> codeTexts;
    const auto codeText = [&](int c) -> GoodsListText {
        if (q.kind(c) != db::Query::Kind::Integer)
            return text(c);
        const qint64 code = q.integer(c);
        if (const auto it = codeTexts.constFind(code); it != codeTexts.cend())
            return *it;
        return *codeTexts.insert(code, text(c));
    };

    // The contract kind of a purchase row (its contract's purchase record of
    // the row's client, else a common sales one), read once per contract and
    // client.
    QHash<QPair<qint64, qint64>, qint64> kinds;
    std::unique_ptr<db::Query> contracts;
    const auto contractKind = [&](qint64 contract, qint64 client) -> qint64 {
        const auto key = qMakePair(contract, client);
        if (const auto it = kinds.constFind(key); it != kinds.cend())
            return *it;
        if (!contracts) {
            const db::SqlTable k(folder_, gcL(ddf::sutart1::table_), QStringLiteral("k"));
            contracts = std::make_unique<db::Query>(folder_);
            contracts->prepare(QStringLiteral("SELECT k.Rusis FROM %1 WHERE %2 AND (k.PirkPard = 1 OR "
                                              "(k.PirkPard = 0 AND k.PozymisBendra = 1)) AND k.Klientas = :c AND "
                                              "k.Paskutinis = 1 ORDER BY CASE WHEN k.PirkPard = 1 THEN 0 ELSE 1 END "
                                              "LIMIT 1")
                                   .arg(k.from(), k.where(gcL(ddf::sutart1::Numeris), QStringLiteral("="), QStringLiteral(":n"))));
        }
        contracts->bind(QStringLiteral("n"), contract);
        contracts->bind(QStringLiteral("c"), client);
        contracts->exec();
        const qint64 kind = contracts->eof() || contracts->value(0).isNull() ? -1 : contracts->integer(0);
        kinds.insert(key, kind);
        return kind;
    };
    // The additional goods text of a purchase line.
    std::unique_ptr<db::Query> texts;
    const auto goodsText = [&](qint64 goods, const QVariant &number) -> QString {
        if (number.isNull())
            return QString();
        if (!texts) {
            const db::SqlTable t(folder_, gcL(ddf::prekinfo::table_), QStringLiteral("t"));
            texts = std::make_unique<db::Query>(folder_);
            texts->prepare(QStringLiteral("SELECT t.Tekstas FROM %1 WHERE %2 AND %3")
                               .arg(t.from(), t.where(gcL(ddf::prekinfo::PrKodas), QStringLiteral("="), QStringLiteral(":g")),
                                    t.where(gcL(ddf::prekinfo::TekstoNr), QStringLiteral("="), QStringLiteral(":n"))));
        }
        texts->bind(QStringLiteral("g"), goods);
        texts->bind(QStringLiteral("n"), number);
        texts->exec();
        return texts->eof() ? QString() : texts->value(0).toString().left(50);
    };

    const auto putSums = [&](GoodsListRow &r, const GoodsListSums &s, std::optional<double> price,
                             std::optional<double> priceWithVat) {
        r.Litrazas = gcRound(wd, s.litres);
        r.Fkiekis = gcRound(qd, s.physical);
        r.SvorisBrutto = gcRound(wd, s.grossWeight);
        r.SvorisNetto = gcRound(wd, s.netWeight);
        r.PVMSuma = r2(s.vat);
        r.SumaSuPVM = r2(s.gross);
        r.SumaBePVM = r2(s.net);
        if (priceWithVat)
            r.KainaSuPVM = gcRound(pd, *priceWithVat);
        if (price)
            r.KainaBePVM = gcRound(pd, *price);
        r.Kiekis = gcRound(qd, s.quantity);
    };
    const auto average = [](double amount, double quantity) {
        return std::abs(quantity) <= 0.0000001 ? 0.0 : amount / quantity;
    };

    // One row of the statement into the block: false when a contract-kind
    // range leaves it out.
    const auto addLine = [&](GoodsListSums &block, int &details) -> bool {
        const bool R = !orders && (returnTerm() || (sales && isG(cTipas1)));
        if (purchases && query_.contractKinds) {
            const qint64 kind =
                isNull(cSutartis) ? -1 : contractKind(q.value(cSutartis).toLongLong(), q.value(cTpKodas).toLongLong());
            if (kind < query_.contractKindFrom || kind > query_.contractKindTo)
                return false;
        }
        const double sign = R ? -1 : 1;
        const double quantity = real(cQuantity);
        const double q1 = quantity * sign;
        const double physical = purchases ? real(cFizinisKiekis) * sign : 0;
        double price = currency ? real(cVkaina) : real(cPrice);
        const double amountField = currency ? real(cVsuma) : real(cAmount);
        double a = 0;
        if (orders) {
            a = amountField;
        } else if (R) {
            a = purchases && p_.purchasePrice == 1 && !currency ? -(quantity * real(cPirkKaina)) : -amountField;
        } else if (purchases) {
            const bool costs = std::abs(real(cPisuma)) > 0.01;
            if (p_.purchasePrice == 0) {
                if (!currency) {
                    a = real(cPrSuma) + real(cPisuma);
                } else {
                    a = real(cVsuma);
                    if (costs && std::abs(quantity) > 0.000001)
                        price = gcRound(d_.purchasePrice, real(cVsuma) / quantity);
                }
            } else if (!currency) {
                a = real(cPrSuma);
                if (costs)
                    price = real(cPirkKaina);
            } else {
                a = costs ? gcRound(d_.purchasePrice, real(cVkaina) * quantity) : real(cVsuma);
            }
        } else {
            a = currency ? gcRound(d_.purchasePrice, real(cVkaina) * quantity) : real(cPrSuma);
        }
        double h = 0;
        const qint64 code = q.value(cVatCode).toLongLong();
        if (orders) {
            double base = a;
            h = vatTable.CalculateVat(qint16(code), base, a);
            a = base;
        } else {
            const int poztp = clientKind();
            const auto rate = includedRates.constFind(code);
            const bool included = rate != includedRates.cend() && rate->has_value();
            if (!isNull(cPVMsuma) && poztp != 7 && std::abs(a) > 0.009) {
                if (sales && R && included && (grouped || poztp != 11)) {
                    h = core::RoundToDecimals(2, **rate * a / (**rate + 100));
                    a -= h;
                } else {
                    h = real(cPVMsuma) * sign;
                    if (currency && std::abs(real(cVkursas)) > 0.000001)
                        h = core::RoundToDecimals(2, h / real(cVkursas) * real(cVkiekis));
                    if (sales && included)
                        a -= h;
                }
            } else if (poztp != 7) {
                double base = 0;
                h = vatTable.CalculateVat(qint16(code), base,
                                          R && purchases ? -(quantity * real(cPirkKaina)) : a);
            }
        }
        const double s = a + h;
        GoodsListSums line;
        line.quantity = q1;
        line.physical = physical;
        line.net = a;
        line.gross = s;
        line.vat = h;
        const GoodsFields item = goodsItem();
        if (orders) {
            line.netWeight = item.weight * q1;
            line.grossWeight = item.grossWeight * q1;
        } else {
            line.netWeight = std::abs(real(cNettoSvoris)) > 0.0000001 ? real(cNettoSvoris) : item.weight * q1;
            line.grossWeight =
                std::abs(real(cBruttoSvoris)) > 0.0000001 ? real(cBruttoSvoris) : item.grossWeight * q1;
        }
        line.litres = item.litres * q1;
        if (p_.form == 1) {
            GoodsListRow r;
            r.Pavadinimas =
                (text(cDate) + QStringLiteral("  ") + text(cNumber) + QStringLiteral("  ") + clientName()).left(100);
            putSums(r, line, price, average(s, q1));
            if (purchases)
                r.Tekstas = goodsText(q.value(cPrKodas).toLongLong(), q.value(cTekstoNr));
            rows_.push_back(std::move(r));
            ++details;
        }
        block.add(line);
        return true;
    };

    int blocks = 0;
    // A goods block's heading row (not in the totals-only form).
    const auto goodsHeading = [&](const GoodsListText &code, const std::optional<qint64> &goodsRow) -> std::optional<size_t> {
        if (p_.form == 2)
            return std::nullopt;
        GoodsListRow r;
        r.Kodas = code;
        if (goodsRow) {
            const GoodsTexts &t = textsOf(*goodsRow);
            if (t.found) {
                r.Pavadinimas = t.name;
                r.Vnt = t.unit;
                r.Artikulas = t.article;
                r.Antraste = 1;
            }
        }
        rows_.push_back(std::move(r));
        return rows_.size() - 1;
    };
    const auto finishGoodsBlock = [&](const std::optional<size_t> &goodsRow, const GoodsListSums &block, int details) {
        ++blocks;
        if (p_.form == 0) {
            putSums(rows_[*goodsRow], block, average(block.net, block.quantity), average(block.gross, block.quantity));
        } else if (p_.form == 1 && details > 1) {
            GoodsListRow r;
            putSums(r, block, average(block.net, block.quantity), average(block.gross, block.quantity));
            rows_.push_back(std::move(r));
        }
    };
    // One goods block: the rows of one goods code (within the group).
    const auto goodsBlock = [&](const std::function<bool()> &sameGroup) -> GoodsListSums {
        const qint64 goods = q.value(cPrKodas).toLongLong();
        const std::optional<size_t> goodsRow = goodsHeading(codeText(cPrKodas), goodsItem().row);
        GoodsListSums block;
        int details = 0;
        while (!q.eof() && q.value(cPrKodas).toLongLong() == goods && sameGroup() && !stopped()) {
            addLine(block, details);
            q.next();
        }
        finishGoodsBlock(goodsRow, block, details);
        return block;
    };

    // The summed lines: each group's and goods code's sums in the order read,
    // the keys ordered as the statement would order them.
    GlSummed summed;
    bool useSummed = summable;
    if (summable) {
        useSummed = summed.read(q, cKey, cKey2, cPrKodas, order == GlOrder::ByDate ? column("FaktD") : -1,
                                [&](GoodsListSums &sums, bool first, std::optional<qint64> &goodsRow) {
                                    if (first)
                                        goodsRow = goodsItem().row;
                                    int details = 0;
                                    addLine(sums, details);
                                },
                                stopped);
        if (cancelled_)
            return dropCutShort();
        if (!useSummed) {
            summed = GlSummed();
            q.close();
            core::PrepareWithBinds(q, sql);
            q.exec();
        }
    }
    const auto summedBlock = [&]() -> GoodsListSums {
        const GlSummed::Entry &e = summed.current();
        finishGoodsBlock(goodsHeading(summed.goodsCode(e.key), summed.goodsRow(e.key)), e.sums, 0);
        const GoodsListSums sums = e.sums;
        summed.advance();
        return sums;
    };
    const auto more = [&] { return !stopped() && (useSummed ? summed.more() : !q.eof()); };

    if (!grouped) {
        while (more())
            totals_.add(useSummed ? summedBlock() : goodsBlock([] { return true; }));
    } else {
        GroupNames names(folder_, group, p_.kind, p_.EditKlientas);
        KeyText current, current2;
        while (more()) {
            if (useSummed) {
                current.text = summed.groupText(summed.current().key, 0);
                current2.text = cKey2 < 0 ? QString() : summed.groupText(summed.current().key, 1);
            } else {
                current = keyText(cKey);
                current2 = cKey2 < 0 ? KeyText() : keyText(cKey2);
            }
            GoodsListRow g;
            names.fill(g, current.text, current2.text, q);
            if (group.grouping == QStringLiteral("Klientas"))
                g.Antraste = 2;
            rows_.push_back(std::move(g));
            const size_t groupRow = rows_.size() - 1;
            GoodsListSums sums;
            if (useSummed) {
                const quint32 first = summed.current().key.group;
                while (summed.more() && summed.current().key.group == first && !stopped())
                    sums.add(summedBlock());
            } else {
                const auto same = [&] { return sameText(cKey, current) && (cKey2 < 0 || sameText(cKey2, current2)); };
                while (!q.eof() && same() && !cancelled_)
                    sums.add(goodsBlock(same));
            }
            GoodsListRow t;
            GoodsListRow &target = p_.form == 2 ? rows_[groupRow] : t;
            putSums(target, sums, std::nullopt, std::nullopt);
            if (std::abs(sums.quantity) > 0.0000001)
                target.KainaBePVM = gcRound(d_.salePrice, sums.net / sums.quantity);
            if (p_.form != 2)
                rows_.push_back(std::move(t));
            totals_.add(sums);
        }
    }
    q.close();
    if (cancelled_)
        return dropCutShort();
    // The grand total; the totals-only form writes it whatever the blocks.
    if (blocks > 1 || (p_.form == 2 && blocks > 0)) {
        GoodsListRow mark;
        mark.Antraste = 10;
        rows_.push_back(mark);
        GoodsListRow t;
        t.Pavadinimas = QStringLiteral("IŠ VISO:");
        putSums(t, totals_, std::nullopt, std::nullopt);
        t.Antraste = 10;
        rows_.push_back(t);
    }
    if (table_) {
        table_->writeRowsOnDemand(qint64(rows_.size()), [this](qint64 i, WorkTableRow &v) {
            const GoodsListRow &r = rows_[size_t(i)];
            const auto amount = [&v](const GoodsListAmount &a) {
                if (a)
                    v.real(*a);
                else
                    v.null();
            };
            v.integer(i + 1);
            v.text(r.Kodas);
            v.text(r.Pavadinimas);
            v.text(r.Vnt);
            for (const GoodsListAmount *a : {&r.Kiekis, &r.KainaBePVM, &r.KainaSuPVM, &r.SumaBePVM, &r.SumaSuPVM, &r.PVMSuma})
                amount(*a);
            if (r.Antraste)
                v.integer(*r.Antraste);
            else
                v.null();
            for (const GoodsListAmount *a : {&r.SvorisNetto, &r.SvorisBrutto, &r.Fkiekis})
                amount(*a);
            v.text(r.Tekstas);
            amount(r.Litrazas);
            v.text(r.Artikulas);
        });
    }
}

}  // namespace stock
