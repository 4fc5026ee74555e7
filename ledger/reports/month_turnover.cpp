#include "ledger/reports/month_turnover.h"

#include "core/dates.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/db.h"
#include "platform/db/sql_keys.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>

namespace ledger {

namespace {

constexpr double kMonthPairEpsilon = 0.001;
constexpr double kMonthShownEpsilon = 0.009;
// Pair sums held in memory at most; a larger set is added into the indexed
// pair table in batches of this size.
constexpr size_t kMonthPairFlushSize = 500000;

QString monthTextAccount(const QString &text) { return text.trimmed().left(10); }

int monthIntOf(const QVariant &v) {
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

void setMonthBalance(MonthTurnoverRow &row, double balance) {
    if (balance > 0)
        row.DLikutis = balance;
    else
        row.KLikutis = std::fabs(balance);
}

struct MonthSums {
    double d = 0, k = 0;
    void add(double dd, double kk) {
        d += dd;
        k += kk;
    }
};

}  // namespace

// ---------------------------------------------------------------- pairing

std::vector<PairRecord> pairOperationLines(int dtip, const std::vector<PairingLine> &debit,
                                           const std::vector<PairingLine> &credit, const QString &rangeFrom) {
    std::vector<PairRecord> out;
    auto put = [&out](const QString &account, const QString &corr, bool isDebit, double amount,
                      const PairingLine &from) {
        out.push_back({account, corr, isDebit, amount, from.department, from.project, from.object, from.date});
    };
    auto alone = [&](const std::vector<PairingLine> &lines, bool isDebit, size_t fromIndex) {
        for (size_t i = fromIndex; i < lines.size(); ++i)
            put(lines[i].account, QString(), isDebit, lines[i].amount, lines[i]);
    };
    auto hasText = [](const std::vector<PairingLine> &lines) {
        for (const PairingLine &l : lines)
            if (!l.text.isEmpty())
                return true;
        return false;
    };

    // 1: imports and purchase returns, one side by position, for the account asked.
    if ((dtip == 6 || dtip == 8) && debit.size() > 1 && credit.size() > 1 &&
        (rangeFrom == debit.front().account || rangeFrom == credit.front().account)) {
        const bool onDebit = rangeFrom == debit.front().account;
        const std::vector<PairingLine> &own = onDebit ? debit : credit;
        const std::vector<PairingLine> &other = onDebit ? credit : debit;
        for (size_t i = 0; i < own.size(); ++i)
            put(own[i].account, i < other.size() ? other[i].account : QString(), onDebit, own[i].amount, own[i]);
        return out;
    }
    // 2, 3: one line against many; one line against none writes nothing.
    if (debit.size() == 1) {
        for (const PairingLine &c : credit) {
            put(debit.front().account, c.account, true, c.amount, debit.front());
            put(c.account, debit.front().account, false, c.amount, c);
        }
        return out;
    }
    if (credit.size() == 1) {
        for (const PairingLine &dl : debit) {
            put(dl.account, credit.front().account, true, dl.amount, dl);
            put(credit.front().account, dl.account, false, dl.amount, credit.front());
        }
        return out;
    }
    // 4, 5: the correspondent written in the line's text.
    if (hasText(debit) || hasText(credit)) {
        const bool onDebit = hasText(debit);
        for (const PairingLine &l : onDebit ? debit : credit) {
            const QString corr = monthTextAccount(l.text);
            put(l.account, corr, onDebit, l.amount, l);
            if (!corr.isEmpty())
                put(corr, l.account, !onDebit, l.amount, l);
        }
        return out;
    }
    // 6: line by line.
    if (debit.size() == credit.size()) {
        for (size_t i = 0; i < debit.size(); ++i) {
            put(debit[i].account, credit[i].account, true, debit[i].amount, debit[i]);
            put(credit[i].account, debit[i].account, false, credit[i].amount, credit[i]);
        }
        return out;
    }
    // 7
    alone(debit, true, 0);
    alone(credit, false, 0);
    return out;
}

QString quarterLabel(int quarter) {
    static const char *const labels[] = {"I ketvirtis", "II ketvirtis", "III ketvirtis", "IV ketvirtis"};
    return QString::fromLatin1(labels[(quarter - 1) & 3]);
}

// ---------------------------------------------------------------- the report

struct MonthTurnoverReport::Impl {
    AccountRange accounts;
    IntRange departments, projects, objects;
    QString data, work;
    QString pairSql, rowSql;
    bool pairTableMade = false, rowTableMade = false;
    // Account and correspondent names, read once for the accounts of the pairs.
    QHash<QString, QString> names;
};

MonthTurnoverReport::MonthTurnoverReport(MonthTurnoverParams params) : p_(std::move(params)), d_(new Impl) {
    const QString tag = core::TimeTag();
    pairTable_ = QStringLiteral("TarpSaskApyv") + tag + QStringLiteral(".db");
    rowTable_ = QStringLiteral("SaskApyv") + tag + QStringLiteral(".db");
}

MonthTurnoverReport::~MonthTurnoverReport() {
    try {
        if (d_->pairTableMade)
            db::Folder::dropTable(p_.workFolder, pairTable_);
        if (d_->rowTableMade)
            db::Folder::dropTable(p_.workFolder, rowTable_);
    } catch (const db::DbError &) {
        // A work table another open still holds is left to the work folder's cleanup.
    }
}

namespace {

// Binds both ends of the range, also of one not typed (whose ends take everything).
template <class Range>
void bindBothEnds(db::Query &q, const QString &fromName, const QString &toName, const Range &range) {
    q.bind(fromName, range.from);
    q.bind(toName, range.to);
}

db::TableDef monthPairTableDef() {
    using db::FieldType;
    db::TableDef def;
    def.fields = {{QStringLiteral("Bsask"), FieldType::Alpha, 10},  {QStringLiteral("Data"), FieldType::Alpha, 7},
                  {QStringLiteral("Ksask"), FieldType::Alpha, 10},  {QStringLiteral("Pkodas"), FieldType::Integer},
                  {QStringLiteral("Projektas"), FieldType::Integer}, {QStringLiteral("Objektas"), FieldType::Integer},
                  {QStringLiteral("DSuma"), FieldType::Number},      {QStringLiteral("KSuma"), FieldType::Number},
                  {QStringLiteral("Menuo"), FieldType::Short}};
    db::IndexDef primary;
    primary.name = QStringLiteral("Bsask;Data;Ksask;Pkodas;Projektas;Objektas");
    primary.fields = primary.name.split(QLatin1Char(';'));
    primary.primary = true;
    def.indexes = {primary};
    return def;
}

db::TableDef monthRowTableDef() {
    using db::FieldType;
    db::TableDef def;
    def.fields = {{QStringLiteral("Nr"), FieldType::AutoInc},       {QStringLiteral("Data"), FieldType::Alpha, 10},
                  {QStringLiteral("Turinys"), FieldType::Alpha, 50}, {QStringLiteral("Ksask"), FieldType::Alpha, 10},
                  {QStringLiteral("DSuma"), FieldType::Number},      {QStringLiteral("KSuma"), FieldType::Number},
                  {QStringLiteral("DLikutis"), FieldType::Number},   {QStringLiteral("KLikutis"), FieldType::Number},
                  {QStringLiteral("Pozymis"), FieldType::Short},     {QStringLiteral("Data7"), FieldType::Alpha, 7},
                  {QStringLiteral("Sask"), FieldType::Alpha, 10}};
    db::IndexDef primary;
    primary.name = QStringLiteral("Nr");
    primary.fields = {QStringLiteral("Nr")};
    primary.primary = true;
    db::IndexDef second;
    second.name = QStringLiteral("SaskData7");
    second.fields = {QStringLiteral("Sask"), QStringLiteral("Data7"), QStringLiteral("Ksask")};
    def.indexes = {primary, second};
    return def;
}

// The key of a pair sum: account, month ("yyyy.mm") and correspondent by
// their number in the writer's list of texts.
struct MonthPairKey {
    int account, correspondent, month, department, project, object;
    bool operator==(const MonthPairKey &) const = default;
};

struct MonthPairKeyHash {
    size_t operator()(const MonthPairKey &k) const {
        quint64 h = quint64(quint32(k.account)) * 0x9E3779B97F4A7C15ull;
        for (int v : {k.correspondent, k.month, k.department, k.project, k.object})
            h = (h ^ quint32(v)) * 0x100000001B3ull + (h >> 29);
        return size_t(h);
    }
};

// Sums the pairs in a hash and writes them into the pair table once, in key
// order. Each key's sum takes its records in the order they come. A very
// large set of keys is added into the table in batches instead, so memory
// stays bounded for any number of accounts.
class MonthPairWriter {
public:
    // Without the breakdown by correspondents the correspondent is not
    // kept: the sums per account, month and dimensions are all the rows need.
    MonthPairWriter(const QString &work, const QString &table, bool keepCorrespondents)
        : q_(work), keepCorrespondents_(keepCorrespondents) {
        const QString t = db::Folder::sqlName(work, table);
        sql_ = QStringLiteral(
                   "INSERT INTO %1 (Bsask, Data, Ksask, Pkodas, Projektas, Objektas, DSuma, KSuma, Menuo) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) ON CONFLICT DO UPDATE SET "
                   "DSuma = DSuma + excluded.DSuma, KSuma = KSuma + excluded.KSuma")
                   .arg(t);
        texts_.push_back(QString());
        textIds_.emplace(QString(), 0);
    }
    void add(const PairRecord &r) {
        const MonthPairKey key{textId(r.account), keepCorrespondents_ ? textId(r.correspondent) : 0,
                               monthId(r.date), r.department, r.project, r.object};
        MonthSums &s = pending_[key];
        if (std::fabs(r.amount) > kMonthPairEpsilon)
            (r.debit ? s.d : s.k) += r.amount;
        if (pending_.size() >= kMonthPairFlushSize)
            flush();
    }
    void flush() {
        if (pending_.empty())
            return;
        // In the table's key order: the index grows at its end.
        std::vector<int> rank(texts_.size());
        {
            std::vector<int> byText(texts_.size());
            for (size_t i = 0; i < byText.size(); ++i)
                byText[i] = int(i);
            std::sort(byText.begin(), byText.end(), [this](int a, int b) { return texts_[a] < texts_[b]; });
            for (size_t i = 0; i < byText.size(); ++i)
                rank[size_t(byText[i])] = int(i);
        }
        std::vector<std::pair<MonthPairKey, MonthSums>> sorted(pending_.begin(), pending_.end());
        pending_.clear();
        auto order = [&rank](const MonthPairKey &k) {
            return std::tuple(rank[size_t(k.account)], rank[size_t(k.month)], rank[size_t(k.correspondent)], k.department,
                              k.project, k.object);
        };
        std::sort(sorted.begin(), sorted.end(),
                  [&order](const auto &a, const auto &b) { return order(a.first) < order(b.first); });
        db::Transaction tr;
        q_.prepare(sql_);  // once: a parse per pair cost more than the insert
        for (const auto &[key, s] : sorted) {
            const QString &corr = texts_[size_t(key.correspondent)];
            q_.bind(1, texts_[size_t(key.account)]);
            const QString &month = texts_[size_t(key.month)];
            q_.bind(2, month);
            q_.bind(3, corr.isEmpty() ? QVariant() : QVariant(corr));
            q_.bind(4, key.department);
            q_.bind(5, key.project);
            q_.bind(6, key.object);
            q_.bind(7, s.d);
            q_.bind(8, s.k);
            q_.bind(9, month.mid(5, 2).toInt());
            q_.exec();
        }
        tr.commit();
    }

private:
    // The records of an operation mostly share their month: the last one is
    // kept without making its text again.
    int monthId(const QString &date) {
        const QStringView month = QStringView(date).left(7);
        if (lastMonth_ < 0 || month != QStringView(texts_[size_t(lastMonth_)]))
            lastMonth_ = textId(month.toString());
        return lastMonth_;
    }
    int textId(const QString &text) {
        const auto it = textIds_.find(text);
        if (it != textIds_.end())
            return it->second;
        const int id = int(texts_.size());
        texts_.push_back(text);
        textIds_.emplace(text, id);
        return id;
    }

    db::Query q_;
    bool keepCorrespondents_ = true;
    QString sql_;
    // Account codes and months are short: a plain hash of their letters
    // costs far less than the seeded one of QHash, and they come in millions.
    struct ShortTextHash {
        size_t operator()(const QString &t) const {
            quint64 h = 0xcbf29ce484222325ull;
            for (QChar c : t)
                h = (h ^ c.unicode()) * 0x100000001b3ull;
            return size_t(h);
        }
    };
    std::vector<QString> texts_;
    std::unordered_map<QString, int, ShortTextHash> textIds_;
    int lastMonth_ = -1;
    std::unordered_map<MonthPairKey, MonthSums, MonthPairKeyHash> pending_;
};

}  // namespace

MonthTurnoverLabels MonthTurnoverReport::labels() const {
    MonthTurnoverLabels l;
    l.period = QStringLiteral("Ataskaitinis laikotarpis: ") + p_.firstDate + QLatin1Char('-') + p_.lastDate;
    const QString dep = p_.departmentRange.trimmed();
    if (!dep.isEmpty()) {
        l.department = QStringLiteral("Padalinys:") + dep + QStringLiteral("  ");
        const IntRange r = parseIntRange(dep);
        bool found = false;
        const QString name = r.from == r.to ? departmentName(p_.dataFolder, r.from, &found) : QString();
        if (found)
            l.department += name + QStringLiteral("    ");
    }
    const QString acc = p_.accountRange.trimmed();
    if (!acc.isEmpty()) {
        l.account = QStringLiteral("Sąskaita: ") + acc;
        bool found = false;
        const QString name = acc.contains(QLatin1Char('-')) ? QString() : accountName(p_.dataFolder, acc, &found);
        if (found)
            l.account += QStringLiteral("  ") + name;
    }
    if (!p_.projectRange.trimmed().isEmpty())
        l.project = QStringLiteral("Projektas:") + p_.projectRange.trimmed();
    if (!p_.objectRange.trimmed().isEmpty())
        l.object = QStringLiteral("Objektas:") + p_.objectRange.trimmed();
    return l;
}

MonthTurnoverResult MonthTurnoverReport::build(WorkProgress *progress) {
    MonthTurnoverResult result;
    WorkProgressScope walk(progress, QString::fromUtf8(kReportBusyCaption), 0);
    Impl &d = *d_;
    d.data = p_.dataFolder;
    d.work = p_.workFolder;
    d.accounts = parseAccountRange(p_.accountRange, d.data);
    d.departments = parseIntRange(p_.departmentRange);
    d.projects = parseIntRange(p_.projectRange);
    d.objects = parseIntRange(p_.objectRange);

    if (!d.pairTableMade) {
        db::Folder::createTable(d.work, pairTable_, monthPairTableDef());
        d.pairTableMade = true;
    } else {
        db::Folder::emptyTable(d.work, pairTable_);
    }
    if (p_.firstDate > p_.lastDate)
        return result;  // a period typed backwards

    const QString firstMonth = p_.firstDate.left(7);
    const QString lastMonth = p_.lastDate.left(7);
    const QString buh2 = db::Folder::sqlName(d.data, ddf::buh2::table_);
    const QString kDtip = indexedColumn(d.data, ddf::buh2::table_, ddf::buh2::Dtip);
    const QString kDnum = indexedColumn(d.data, ddf::buh2::table_, ddf::buh2::Dnum);
    const QString kBsask = indexedColumn(d.data, ddf::buh2::table_, ddf::buh2::Bsask);
    const QString kRdata = indexedColumn(d.data, ddf::buh2::table_, ddf::buh2::Rdata);

    // ---- 1. pairing: the operations that can make records of the range
    {
        // The condition under which a line brings its operation into the walk.
        const QString counts =
            p_.walkAllOperations
                ? QStringLiteral("l.Rdata <= :last")
                : QStringLiteral("(l.%1 >= :lo AND l.%1 <= :hi AND l.%2 <= :last) OR (trim(l.Tekstas) >= :lo "
                                 "AND substr(trim(l.Tekstas), 1, 10) <= :hi AND l.Rdata <= :last)")
                      .arg(kBsask, kRdata);
        // Without a range nearly every operation is walked: one pass over the
        // lines in Dtip;Dnum order costs far less than a look-up per
        // operation. With a range the few operations are looked up.
        const bool oneWalk = p_.walkAllOperations || !d.accounts.set;
        const QString columns = QStringLiteral("l.Dtip, l.Dnum, l.Sapoz, l.Bsask, l.Tekstas, l.Suma, l.Pkodas, "
                                               "l.Projekt, l.Objekt, l.Rdata, l._rid, ");
        db::Query q(d.data);
        if (oneWalk) {
            q.prepare(QStringLiteral("SELECT %1ifnull(%2, 0) FROM %3 l WHERE l.Dtip IS NOT NULL AND l.Dnum IS NOT NULL "
                                     "ORDER BY l.%4, l.%5")
                          .arg(columns, counts, buh2, kDtip, kDnum));
        } else {
            // CROSS JOIN keeps the few operations outside: their lines are
            // found through the index, never by a walk of every line, and
            // come together per operation (sorted into line order here: a
            // sort of the whole result costs more than the walk). Numeric key
            // columns carry no affinity: '+' keeps the other side's from
            // hiding the index.
            // The lines naming an account of the range in their text are
            // found through the index on the text when the range's ends
            // begin with digits (account codes do).
            const db::SqlTable t(d.data, QString::fromLatin1(ddf::buh2::table_), QStringLiteral("x"));
            const QString byText =
                t.leadingDigits(QString::fromLatin1(ddf::buh2::Tekstas), d.accounts.from, d.accounts.to);
            const QString ops = QStringLiteral("SELECT Dtip AS t, Dnum AS n FROM %1 WHERE %2 >= :lo AND %2 <= :hi "
                                               "AND %3 <= :last UNION SELECT x.Dtip, x.Dnum FROM %4 WHERE %5trim(x.Tekstas) "
                                               ">= :lo AND substr(trim(x.Tekstas), 1, 10) <= :hi AND x.Rdata <= :last")
                                    .arg(buh2, kBsask, kRdata, t.from(),
                                         byText.isEmpty() ? QString() : byText + QStringLiteral(" AND "));
            q.prepare(QStringLiteral("SELECT %1 1 FROM (%2) o CROSS JOIN %3 l ON l.%4 = +o.t AND l.%5 = +o.n")
                          .arg(columns, ops, buh2, kDtip, kDnum));
        }
        q.bind(QStringLiteral(":last"), p_.lastDate);
        if (!p_.walkAllOperations) {
            bindBothEnds(q, QStringLiteral(":lo"), QStringLiteral(":hi"), d.accounts);
        }
        q.exec();

        MonthPairWriter writer(d.work, pairTable_, p_.byCorrespondents);
        std::vector<std::pair<qint64, PairingLine>> debitRows, creditRows;
        std::vector<PairingLine> debit, credit;
        int curT = -1, curN = 0;
        bool curCounts = false;  // a line of the operation brings it into the walk
        auto inLineOrder = [](std::vector<std::pair<qint64, PairingLine>> &rows, std::vector<PairingLine> &out) {
            std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
            out.clear();
            for (auto &r : rows)
                out.push_back(std::move(r.second));
            rows.clear();
        };
        auto pairCurrent = [&]() {
            if (!curCounts) {
                debitRows.clear();
                creditRows.clear();
                return;
            }
            curCounts = false;
            inLineOrder(debitRows, debit);
            inLineOrder(creditRows, credit);
            for (const PairRecord &r : pairOperationLines(curT, debit, credit, d.accounts.from))
                if (d.accounts.contains(r.account) && r.date <= p_.lastDate)
                    writer.add(r);
            debit.clear();
            credit.clear();
            ++result.operationsWalked;
        };
        for (; !q.eof(); q.next()) {
            const int t = q.value(0).toInt(), n = q.value(1).toInt();
            if (t != curT || n != curN) {
                pairCurrent();
                curT = t;
                curN = n;
                if (walk.stepAndCancelled(result.operationsWalked)) {
                    result.cancelled = true;
                    break;
                }
            }
            PairingLine l;
            l.account = q.value(3).toString().trimmed();
            l.text = q.value(4).toString().trimmed();
            l.amount = q.value(5).toDouble();
            l.department = q.value(6).toInt();
            l.project = monthIntOf(q.value(7));
            l.object = monthIntOf(q.value(8));
            l.date = q.value(9).toString();
            (q.value(2).toInt() == 1 ? debitRows : creditRows).push_back({q.value(10).toLongLong(), l});
            if (q.value(11).toInt() != 0)
                curCounts = true;
        }
        if (!result.cancelled)
            pairCurrent();
        writer.flush();
        if (result.cancelled)
            return result;  // nothing half paired is shown
    }

    // ---- 2. the report rows
    const QString pairs = db::Folder::sqlName(d.work, pairTable_);
    const QString padal = db::Folder::sqlName(d.data, ddf::Padal::table_);
    const QString kPadal = indexedColumn(d.data, ddf::Padal::table_, ddf::Padal::Kodas);
    // The department a filter sees: with mainDepartments the main one when it has one.
    const QString depExpr = QStringLiteral("CASE WHEN :main = 1 AND ifnull(p.PagrPadalinys, 0) <> 0 "
                                           "THEN p.PagrPadalinys ELSE ifnull(%1, 0) END");
    {
        db::Query q(d.work);
        q.addFolder(d.data);
        const QString sask = db::Folder::sqlName(d.data, ddf::SASK::table_);
        q.prepare(QStringLiteral("SELECT s.BSASK, s.SAPAV FROM %1 s WHERE s.%2 IN "
                                 "(SELECT Bsask FROM %3 UNION SELECT Ksask FROM %3)")
                      .arg(sask, indexedColumn(d.data, ddf::SASK::table_, ddf::SASK::BSASK), pairs));
        q.exec();
        for (; !q.eof(); q.next())
            d.names.insert(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
    }
    QHash<QString, double> opening;
    {
        db::Query q(d.data);
        q.prepare(QStringLiteral("SELECT k.Bsask, sum(ifnull(k.Dsuma, 0) - ifnull(k.Ksuma, 0)) FROM %1 k "
                                 "LEFT JOIN %2 p ON p.%3 = ifnull(k.Pkodas, 0) "
                                 "WHERE k.%4 >= :lo AND k.%4 <= :hi AND (%5) BETWEEN :dfrom AND :dto GROUP BY k.Bsask")
                      .arg(db::Folder::sqlName(d.data, ddf::dklik::table_), padal, kPadal,
                           indexedColumn(d.data, ddf::dklik::table_, ddf::dklik::Bsask),
                           depExpr.arg(QStringLiteral("k.Pkodas"))));
        q.bind(QStringLiteral(":main"), p_.mainDepartments ? 1 : 0);
        bindBothEnds(q, QStringLiteral(":lo"), QStringLiteral(":hi"), d.accounts);
        bindBothEnds(q, QStringLiteral(":dfrom"), QStringLiteral(":dto"), d.departments);
        q.exec();
        for (; !q.eof(); q.next())
            opening.insert(q.value(0).toString().trimmed(), q.value(1).toDouble());
    }

    // Accounts come in order; a record outside the filters still makes its
    // account appear, as the pair table lists it.
    db::Query q(d.work);
    q.addFolder(d.data);
    q.prepare(QStringLiteral("SELECT t.Bsask, t.Data, ifnull(t.Ksask, ''), t.DSuma, t.KSuma, "
                             "(%1) BETWEEN :dfrom AND :dto AND t.Projektas BETWEEN :pfrom AND :pto "
                             "AND t.Objektas BETWEEN :ofrom AND :oto FROM %2 t LEFT JOIN %3 p ON p.%4 = +t.Pkodas "
                             "WHERE t._k0 >= :lo AND t._k0 <= :hi ORDER BY t._k0, t._k1, t._k2")
                  .arg(depExpr.arg(QStringLiteral("t.Pkodas")), pairs, padal, kPadal));
    q.bind(QStringLiteral(":main"), p_.mainDepartments ? 1 : 0);
    bindBothEnds(q, QStringLiteral(":dfrom"), QStringLiteral(":dto"), d.departments);
    bindBothEnds(q, QStringLiteral(":pfrom"), QStringLiteral(":pto"), d.projects);
    bindBothEnds(q, QStringLiteral(":ofrom"), QStringLiteral(":oto"), d.objects);
    bindBothEnds(q, QStringLiteral(":lo"), QStringLiteral(":hi"), d.accounts);
    q.exec();

    std::vector<MonthTurnoverRow> &rows = result.rows;
    const bool breakdown = p_.byCorrespondents;
    auto quarterIndex = [](const QString &month) { return month.left(4).toInt() * 4 + (month.mid(5, 2).toInt() - 1) / 3; };
    const int firstQuarter = quarterIndex(firstMonth);
    const int lastQuarter = quarterIndex(lastMonth);
    auto name = [&d](const QString &account) { return d.names.value(account); };
    auto amountRow = [](const QString &label, const MonthSums &s, int pozymis) {
        MonthTurnoverRow r;
        r.Turinys = label;
        r.DSuma = s.d;
        r.KSuma = s.k;
        r.Pozymis = pozymis;
        return r;
    };

    while (!q.eof()) {
        const QString account = q.value(0).toString().trimmed();
        const size_t header = rows.size();
        {
            MonthTurnoverRow h;
            h.Data = account;
            h.Turinys = name(account);
            h.Pozymis = 1;
            rows.push_back(h);
        }
        double balance = opening.value(account);
        bool openingShown = false;
        MonthSums quarter, cumulative;
        std::map<QString, MonthSums> quarterPairs, cumulativePairs;
        int nextQuarter = firstQuarter;  // the first quarter whose row is not written yet

        auto pairRows = [&](std::map<QString, MonthSums> &table) {
            for (const auto &[corr, s] : table) {
                MonthTurnoverRow r = amountRow(name(corr), s, 3);
                r.Data = corr;
                rows.push_back(r);
            }
        };
        auto closeQuarter = [&](int qi) {
            const int calendarQuarter = qi % 4 + 1;
            if (breakdown) {
                pairRows(quarterPairs);
                quarterPairs.clear();
            }
            rows.push_back(amountRow(quarterLabel(calendarQuarter), quarter, 1));
            quarter = MonthSums();
            if (calendarQuarter == 2 || calendarQuarter == 3) {
                if (breakdown)
                    pairRows(cumulativePairs);
                rows.push_back(amountRow(calendarQuarter == 2 ? QStringLiteral("Pusmetis") : QStringLiteral("9 mėn."),
                                         cumulative, 1));
            }
            nextQuarter = qi + 1;
        };

        // One month group at a time.
        while (!q.eof() && q.value(0).toString().trimmed() == account) {
            const QString month = q.value(1).toString();
            MonthSums monthSums;
            std::map<QString, MonthSums> monthPairs;
            bool any = false;
            for (; !q.eof() && q.value(0).toString().trimmed() == account && q.value(1).toString() == month; q.next()) {
                if (q.value(5).toInt() != 1)
                    continue;
                const double dd = q.value(3).toDouble(), kk = q.value(4).toDouble();
                if (month < firstMonth) {
                    balance += dd - kk;
                    continue;
                }
                any = true;
                monthSums.add(dd, kk);
                if (breakdown)
                    monthPairs[q.value(2).toString()].add(dd, kk);
            }
            if (!any)
                continue;
            if (!openingShown) {
                setMonthBalance(rows[header], balance);
                openingShown = true;
            }
            const int qi = quarterIndex(month);
            while (nextQuarter < qi)
                closeQuarter(nextQuarter);
            quarter.add(monthSums.d, monthSums.k);
            cumulative.add(monthSums.d, monthSums.k);
            for (const auto &[corr, s] : monthPairs) {
                MonthTurnoverRow r;
                r.Data = corr;
                r.Turinys = name(corr);
                r.Ksask = corr;
                r.Data7 = month;
                r.Sask = account;
                if (std::fabs(s.d) > kMonthShownEpsilon)
                    r.DSuma = s.d;
                if (std::fabs(s.k) > kMonthShownEpsilon)
                    r.KSuma = s.k;
                rows.push_back(r);
                quarterPairs[corr].add(s.d, s.k);
                cumulativePairs[corr].add(s.d, s.k);
            }
            balance += monthSums.d - monthSums.k;
            MonthTurnoverRow m;
            m.Turinys = month;
            if (std::fabs(monthSums.d) > kMonthShownEpsilon)
                m.DSuma = monthSums.d;
            if (std::fabs(monthSums.k) > kMonthShownEpsilon)
                m.KSuma = monthSums.k;
            setMonthBalance(m, balance);
            m.Pozymis = breakdown ? 1 : 0;
            rows.push_back(m);
            const int monthNumber = month.mid(5, 2).toInt();
            if (monthNumber % 3 == 0)
                closeQuarter(qi);
        }
        if (nextQuarter <= lastQuarter)
            closeQuarter(nextQuarter);
        if (breakdown)
            pairRows(cumulativePairs);
        MonthTurnoverRow total = amountRow(QStringLiteral("Iš viso:  ") + account, cumulative, 1);
        setMonthBalance(total, balance);
        rows.push_back(total);
        rows.push_back(MonthTurnoverRow());
    }
    writeRows(rows);
    return result;
}

void MonthTurnoverReport::writeRows(const std::vector<MonthTurnoverRow> &rows) {
    if (!d_->rowTableMade) {
        db::Folder::createTable(p_.workFolder, rowTable_, monthRowTableDef());
        d_->rowTableMade = true;
    } else {
        db::Folder::emptyTable(p_.workFolder, rowTable_);
    }
    db::Query q(p_.workFolder);
    const QString sql = QStringLiteral("INSERT INTO %1 (Data, Turinys, Ksask, DSuma, KSuma, DLikutis, KLikutis, "
                                       "Pozymis, Data7, Sask, Nr) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)")
                            .arg(db::Folder::sqlName(p_.workFolder, rowTable_));
    auto text = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    auto amount = [](const std::optional<double> &v) { return v ? QVariant(*v) : QVariant(); };
    db::Transaction tr;
    q.prepare(sql);
    int nr = 0;
    for (const MonthTurnoverRow &r : rows) {
        q.bind(11, ++nr);
        q.bind(1, text(r.Data));
        q.bind(2, text(r.Turinys));
        q.bind(3, text(r.Ksask));
        q.bind(4, amount(r.DSuma));
        q.bind(5, amount(r.KSuma));
        q.bind(6, amount(r.DLikutis));
        q.bind(7, amount(r.KLikutis));
        q.bind(8, r.Pozymis);
        q.bind(9, text(r.Data7));
        q.bind(10, text(r.Sask));
        q.exec();
    }
    tr.commit();
}

}  // namespace ledger
