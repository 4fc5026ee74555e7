// The client debt summary: the work tables, the build (collection and the
// summary stage client by client), the grand totals, the account list, the
// hand-off to the budget general ledger, and the reads of the result.
#include "debts/summary/summary_internal.h"

#include "core/company_settings.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "debts/work_tables.h"
#include "platform/db/collation.h"
#include "platform/db/date_text.h"
#include "platform/db/folder.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QDate>

#include <cmath>

namespace debts {

using detail::AccountTurnovers;
using detail::ClientRows;

namespace {

QString nm(const char *s) { return QString::fromLatin1(s); }

constexpr char kLastKey[] = "zzz";
constexpr char kClientTotalDate[] = "9999.99.90";
constexpr char kGrandTotalDate[] = "9999.99.99";

QString typePrefix(int type) {
    switch (type) {
        case 2: return QStringLiteral("Pa.");
        case 3: return QStringLiteral("Pg.");
        case 4: return QStringLiteral("Pi.");
        case 5: return QStringLiteral("Pm.");
        case 12: return QStringLiteral("Ta.");
        default: return QString();
    }
}

// Currency slots: code 0 first, the others in the order first met.
class Slots {
public:
    Slots() { slots_.push_back({0, SummarySums()}); }
    SummarySums &of(int code) {
        for (auto &s : slots_)
            if (s.first == code) return s.second;
        slots_.push_back({code, SummarySums()});
        return slots_.back().second;
    }
    const std::vector<std::pair<int, SummarySums>> &all() const { return slots_; }
    void clear() {
        slots_.clear();
        slots_.push_back({0, SummarySums()});
    }

private:
    std::vector<std::pair<int, SummarySums>> slots_;
};

bool inUse(const SummarySums &s) {
    return std::fabs(s.debitOpening) >= 0.001 || std::fabs(s.creditOpening) >= 0.001 ||
           std::fabs(s.debitTurnover) >= 0.001 || std::fabs(s.creditTurnover) >= 0.001;
}

void add(SummarySums &to, const SummarySums &s) {
    to.debitOpening += s.debitOpening;
    to.creditOpening += s.creditOpening;
    to.debitTurnover += s.debitTurnover;
    to.creditTurnover += s.creditTurnover;
    to.debitClosing += s.debitClosing;
    to.creditClosing += s.creditClosing;
}

}  // namespace

struct DebtSummary::Impl {
    DebtSummary &s;
    const DebtSummaryParams &p;
    double threshold = 0.009;
    AccountTurnovers turnovers;
    detail::Collector collector;
    QHash<int, QString> currencySigns;
    std::unique_ptr<db::Table> currencies;
    // Rows waiting to be written.
    std::vector<DebtDocumentRow> documents;
    std::vector<SummaryRow> lines;
    int nextDocument = 0;
    int nextLine = 0;
    Slots grand;
    qint64 lastClient = 0;

    explicit Impl(DebtSummary &summary)
        : s(summary), p(summary.p_), collector(summary.p_, turnovers) {
        threshold = !p.documentCurrency && !p.showCents ? 0.02 : 0.009;
    }

    QString currencySign(int code) {
        const auto it = currencySigns.constFind(code);
        if (it != currencySigns.cend()) return *it;
        if (!currencies) {
            currencies = std::make_unique<db::Table>(p.dataFolder, nm(ddf::valiuta::table_));
            currencies->open(db::OpenMode::ReadOnly);
        }
        // A code missing from the table shows "Klaida".
        const QString sign = currencies->findKey({code}) ? currencies->field(nm(ddf::valiuta::Zenklas)).asString()
                                                         : QStringLiteral("Klaida");
        currencySigns.insert(code, sign);
        return sign;
    }

    SummaryRow &line(qint64 client, const QString &number, const QString &date) {
        SummaryRow r;
        r.Enr = ++nextLine;
        r.Tpkodas = client;
        r.DokumentNr = number;
        r.DokumentData = date;
        lines.push_back(std::move(r));
        return lines.back();
    }

    // The six sums on a total line: as they are with split balances, the
    // opening and closing nets otherwise.
    void setSums(SummaryRow &r, const SummarySums &x) const {
        if (p.splitBalances) {
            r.DebetoLikutis = x.debitOpening;
            r.KreditoLikutis = x.creditOpening;
            r.DebetoGalutLikutis = x.debitClosing;
            r.KreditoGalutLikutis = x.creditClosing;
        } else {
            r.DebetoLikutis = x.debitOpening - x.creditOpening;
            r.DebetoGalutLikutis = x.debitClosing - x.creditClosing;
        }
        r.DebetoApyvarta = x.debitTurnover;
        r.KreditoApyvarta = x.creditTurnover;
    }

    void summarize(const ClientRows &rows);
    void writeGrandTotals();
    void writeAccountList();
    void WriteLedgerHandOff();
    enum class Flush { InRange, RangeRead, All };
    void flush(Flush when);
};

// ---------------------------------------------------------------- summary stage

void DebtSummary::Impl::summarize(const ClientRows &rows) {
    const SummaryLayout layout = s.layout_;
    const bool totalsOnly = layout == SummaryLayout::TotalsOnly;
    const qint64 client = rows.client();
    lastClient = client;
    const detail::ClientInfo &info = collector.client(client);
    Slots clientSlots;
    double openingSum = 0, debitTurnoverSum = 0, creditTurnoverSum = 0;
    bool headerWritten = false;
    const std::vector<const DebtDocumentRow *> ordered = rows.ordered();
    size_t i = 0;
    while (i < ordered.size()) {
        // One document: the rows of one date and number.
        size_t end = i + 1;
        while (end < ordered.size() && ordered[end]->DokumentData == ordered[i]->DokumentData &&
               db::compareNoCase(ordered[end]->DokumentNr, ordered[i]->DokumentNr) == 0)
            ++end;
        const int currency = p.documentCurrency ? ordered[i]->Vkodas : 0;
        SummarySums &slot = clientSlots.of(currency);
        double net = 0;
        SummaryRow *lastWritten = nullptr;
        bool firstWritten = true;
        for (size_t k = i; k < end; ++k) {
            const DebtDocumentRow &r = *ordered[k];
            const double opening = r.opening();
            if (r.Dpoz.isEmpty() && layout != SummaryLayout::ByAccounts && !p.documentCurrency &&
                std::fabs(opening) < threshold)
                continue;
            const double deduction = p.content == SummaryContent::TradeDebts ? 0 : r.AvansoSuma;
            const bool turnover = std::fabs(r.DebetoApyvarta) > 0.009 || std::fabs(r.KreditoApyvarta) > 0.009;
            if (!(std::fabs(opening) > threshold || turnover)) continue;
            net += opening;
            if (std::fabs(opening) > threshold) {
                if (opening > 0)
                    slot.debitOpening += opening;
                else
                    slot.creditOpening += std::fabs(opening);
                openingSum += opening;
            }
            if ((!r.Dpoz.isEmpty() || p.documentCurrency) && turnover) {
                slot.debitTurnover += r.DebetoApyvarta - deduction;
                slot.creditTurnover += r.KreditoApyvarta - deduction;
                debitTurnoverSum += r.DebetoApyvarta - deduction;
                creditTurnoverSum += r.KreditoApyvarta - deduction;
                net += r.DebetoApyvarta - r.KreditoApyvarta;
            }
            if (totalsOnly) continue;
            // TfKlientoSkola.WriteDocumentRow.
            if (!headerWritten) {
                SummaryRow &h = line(client, QString(), QString());
                h.Tekstas = QString::number(client) + QStringLiteral("    ") + info.name;
                h.Dpoz = QStringLiteral("P");
                headerWritten = true;
            }
            SummaryRow &out = line(client, r.DokumentNr, r.DokumentData);
            const bool settling = (!r.MokejimNr.isEmpty() && r.MokejimNr != r.DokumentNr) ||
                                  (!r.MokejimData.isEmpty() && r.MokejimData != r.DokumentData);
            QString text;
            if (settling) {
                text = QStringLiteral("    ") + r.MokejimData + QStringLiteral("  ") + typePrefix(r.DokumentTipas) +
                       r.MokejimNr;
            } else if (firstWritten) {
                text = r.DokumentData;
                if (p.showDueDate && !r.DokumentData.isEmpty()) {
                    const QDate d = db::textToDate(r.DokumentData);
                    if (d.isValid()) text += QStringLiteral(" - ") + db::dateToText(d.addDays(r.Dienos));
                }
                text += QStringLiteral("  ") + typePrefix(r.DokumentTipas) + r.DokumentNr;
            }
            if (settling || firstWritten) {
                if (!r.DokumentoNr.trimmed().isEmpty()) text += QStringLiteral(" - ") + r.DokumentoNr;
                if (r.Pkodas != 0) text += QStringLiteral(" - ") + QString::number(r.Pkodas);
            }
            firstWritten = false;
            out.Tekstas = text;
            out.DokumentTipas = r.DokumentTipas;
            out.Saskaita = p.documentCurrency ? currencySign(r.Vkodas) : r.Saskaita;
            if (std::fabs(opening) > 0.009) {
                if (!p.splitBalances || opening > 0)
                    out.DebetoLikutis = opening;
                else
                    out.KreditoLikutis = std::fabs(opening);
            }
            if (std::fabs(r.DebetoApyvarta) > 0.009) out.DebetoApyvarta = r.DebetoApyvarta;
            if (std::fabs(r.KreditoApyvarta) > 0.009) out.KreditoApyvarta = r.KreditoApyvarta;
            out.Dpoz = r.Dpoz;
            out.Sutartis = r.Sutartis;
            out.SutNumeris = r.SutNumeris;
            lastWritten = &out;
        }
        if (net > 0)
            slot.debitClosing += net;
        else
            slot.creditClosing += std::fabs(net);
        if (lastWritten) {
            if (!p.splitBalances)
                lastWritten->DebetoGalutLikutis = net;
            else if (net > 0)
                lastWritten->DebetoGalutLikutis = net;
            else
                lastWritten->KreditoGalutLikutis = std::fabs(net);
        }
        i = end;
    }
    // TfKlientoSkola.WriteClientTotals.
    if (std::fabs(openingSum) < 0.001 && std::fabs(debitTurnoverSum) < 0.001 && std::fabs(creditTurnoverSum) < 0.001)
        return;
    const QString text = totalsOnly ? core::PadNumberLeft(QString::number(client), 6) + QStringLiteral("   ") + info.name
                                    : QStringLiteral("  Iš viso:  ") + info.name;
    for (const auto &[code, sums] : clientSlots.all()) {
        if (!inUse(sums)) continue;
        SummaryRow &t = line(client, nm(kLastKey), nm(kClientTotalDate));
        t.Tekstas = text;
        if (p.documentCurrency) t.Saskaita = currencySign(code);
        setSums(t, sums);
        t.Dpoz = totalsOnly ? QString() : QStringLiteral("K");
        add(grand.of(code), sums);
    }
    if (!totalsOnly) line(client, nm(kLastKey), nm(kClientTotalDate)).Dpoz = QStringLiteral("T");
}

void DebtSummary::Impl::writeGrandTotals() {
    s.firstGrandTotal_ = nextLine + 1;
    for (const auto &[code, sums] : grand.all()) {
        if (code == 0) s.grandSlot1_ = sums;
        if (!inUse(sums)) continue;
        SummaryRow &v = line(lastClient, nm(kLastKey), nm(kGrandTotalDate));
        if (p.documentCurrency) v.Saskaita = currencySign(code);
        setSums(v, sums);
        v.Dpoz = QStringLiteral("V");
    }
}

void DebtSummary::Impl::writeAccountList() {
    if (p.documentCurrency || s.layout_ == SummaryLayout::ByDocuments) return;
    line(lastClient, nm(kLastKey), nm(kGrandTotalDate)).Dpoz = QStringLiteral("Z");
    db::Table chart(p.dataFolder, nm(ddf::SASK::table_));
    chart.open(db::OpenMode::ReadOnly);
    for (auto it = turnovers.cbegin(); it != turnovers.cend(); ++it) {
        SummaryRow &z = line(lastClient, nm(kLastKey), nm(kGrandTotalDate));
        QString text = core::PadNumberLeft(it.key(), 15);
        if (chart.findKey({it.key()})) text += QStringLiteral("    ") + chart.field(nm(ddf::SASK::SAPAV)).asString();
        z.Tekstas = text;
        if (std::fabs(it->first) > 0.001) z.DebetoApyvarta = it->first;
        if (std::fabs(it->second) > 0.001) z.KreditoApyvarta = it->second;
        z.Dpoz = QStringLiteral("Z");
    }
}

// TfKlientoSkola.WriteLedgerHandOff: the slot-1 totals of the account.
void DebtSummary::Impl::WriteLedgerHandOff() {
    const SummarySums &g = s.grandSlot1_;
    WriteDebtAccountBalances(p.dataFolder, accountRangeOf(p.accountRange).from, p.periodFrom, p.periodTo,
                             {g.debitOpening, g.creditOpening, g.debitTurnover, g.creditTurnover, g.debitClosing,
                              g.creditClosing});
}

void WriteDebtAccountBalances(const QString &dataFolder, const QString &account, const QString &from,
                              const QString &to, const DebtAccountBalances &b) {
    namespace K = ddf::DKSkoluSask;
    db::Transaction tx;
    db::Table t(dataFolder, nm(K::table_));
    t.open();
    t.setIndexFields(QStringLiteral("Bsask;Pozymis;Data"));
    auto row = [&](int pozymis, const QString &date) {
        if (t.findKey({account, pozymis, date})) {
            t.edit();
        } else {
            t.append();
            t.field(nm(K::Bsask)).setAsString(account);
            t.field(nm(K::Pozymis)).setAsInteger(pozymis);
            t.field(nm(K::Data)).setAsString(date);
        }
    };
    auto money = [](double v) { return core::RoundToDecimals(2, v); };
    row(1, from);
    t.field(nm(K::DebLikutis)).setAsFloat(money(b.debitOpening));
    t.field(nm(K::KreLikutis)).setAsFloat(money(b.creditOpening));
    t.field(nm(K::Debetas)).setAsFloat(money(b.debit));
    t.field(nm(K::Kreditas)).setAsFloat(money(b.credit));
    t.post();
    row(2, to);
    t.field(nm(K::DebLikutis)).setAsFloat(money(b.debitClosing));
    t.field(nm(K::KreLikutis)).setAsFloat(money(b.creditClosing));
    t.post();
    t.close();
    tx.commit();
}

// Writes the rows kept so far: once a range of clients is done and many
// wait, or at the end; inside a range only when one far larger than planned
// (a client of very many documents) holds too many. Each batch is a commit
// of the work folder (two syncs); the rows held stay under about 70 MB.
void DebtSummary::Impl::flush(Flush when) {
    const size_t waiting = documents.size() + lines.size();
    if (when == Flush::InRange && waiting < 120000) return;
    if (when == Flush::RangeRead && waiting < 60000) return;
    if (waiting == 0) return;
    db::Transaction tx{db::Transaction::Deferred{}};
    writeDocumentRows(p.workFolder, s.documentsTable_, documents);
    writeSummaryRows(p.workFolder, s.summaryTable_, lines);
    tx.commit();
    documents.clear();
    lines.clear();
}

// ---------------------------------------------------------------- the summary

DebtSummary::DebtSummary(DebtSummaryParams params) : p_(std::move(params)), layout_(p_.layout()) {
    documentsTable_ = freeWorkTableName(p_.workFolder, QStringLiteral("SkoluDokum"));
    summaryTable_ = freeWorkTableName(p_.workFolder, QStringLiteral("SkoluSuvest"));
    accountsTable_ = freeWorkTableName(p_.workFolder, QStringLiteral("SkoluBuh"));
}

DebtSummary::~DebtSummary() {
    if (!tablesMade_) return;
    try {
        for (const QString &t : {documentsTable_, summaryTable_, accountsTable_}) db::Folder::dropTable(p_.workFolder, t);
    } catch (const db::DbError &) {
        // A work table another open still holds is left to the work folder's cleanup.
    }
}

bool DebtSummary::build(core::WorkProgress *progress) {
    // The rows come in key order and are written in batches with their
    // primary key only. The window pages the summary by its line number and
    // nothing reads it by another key: its other index is never built. The
    // document table's other indexes are built when its rows are first read
    // (documentRows), not by every build.
    const auto primaryOnly = [](db::TableDef def, std::vector<db::IndexDef> &later) {
        std::vector<db::IndexDef> kept;
        for (const db::IndexDef &i : def.indexes) (i.primary ? kept : later).push_back(i);
        def.indexes = {kept.begin(), kept.end()};
        return def;
    };
    std::vector<db::IndexDef> documentIndexes, summaryIndexes;
    documentsIndexed_ = false;
    db::Folder::createTable(p_.workFolder, documentsTable_, primaryOnly(documentTableDef(), documentIndexes));
    db::Folder::createTable(p_.workFolder, summaryTable_, primaryOnly(summaryTableDef(), summaryIndexes));
    db::Folder::createTable(p_.workFolder, accountsTable_, accountTableDef());
    tablesMade_ = true;
    Impl d(*this);
    core::WorkProgressScope scope(progress);
    d.collector.start();
    scope.progress().start(QStringLiteral("Prašom palaukti - skaičiuoju skolų likučius..."), d.collector.total());
    cancelled_ = false;
    while (!cancelled_ && d.collector.nextRange()) {
        while (const std::optional<qint64> client = d.collector.nextClient()) {
            if (scope.stepAndCancelled(d.collector.position())) {
                cancelled_ = true;
                break;
            }
            ClientRows rows(*client);
            d.collector.collect(rows);
            for (DebtDocumentRow &r : rows.rows()) {
                r.Enr = ++d.nextDocument;
                d.documents.push_back(r);
            }
            d.summarize(rows);
            d.flush(Impl::Flush::InRange);
        }
        d.flush(Impl::Flush::RangeRead);
    }
    if (!cancelled_) {
        d.writeGrandTotals();
        if (p_.ledgerHandOff) {
            d.flush(Impl::Flush::All);
            d.WriteLedgerHandOff();
        }
        d.writeAccountList();
    } else {
        firstGrandTotal_ = d.nextLine + 1;
    }
    d.flush(Impl::Flush::All);
    writeAccountRows(p_.workFolder, accountsTable_, d.turnovers);
    rowCount_ = d.nextLine;
    return !cancelled_;
}

SummaryLabels DebtSummary::labels() const {
    SummaryLabels l;
    if (p_.bothSides)
        l.caption = QStringLiteral("Periodinė tiekėjų/pirkėjų suvestinė");
    else
        l.caption = p_.buyers ? QStringLiteral("Periodinė pirkėjų suvestinė") : QStringLiteral("Periodinė tiekėjų suvestinė");
    if (p_.content == SummaryContent::TradeDebts) l.caption += QStringLiteral(" - (prekybinės skolos)");
    if (p_.content == SummaryContent::Advances) l.caption += QStringLiteral(" - (avansiniai mokėjimai)");
    l.company = core::companySettings().companyTitle;
    l.period = QStringLiteral("Ataskaitinis laikotarpis :  ") + p_.periodText;
    l.filter = p_.bothSides ? QStringLiteral("Tiekėjas/Pirkėjai: ")
                            : (p_.buyers ? QStringLiteral("Pirkėjai: ") : QStringLiteral("Tiekėjai: "));
    l.filter += p_.clientRange.isEmpty() ? QStringLiteral("Visi ; ") : p_.clientRange;
    if (!p_.categoryRange.isEmpty()) l.filter += QStringLiteral("    Kateg.: ") + p_.categoryRange;
    if (!p_.accountRange.isEmpty()) l.filter += QStringLiteral("    Sąsk.:   ") + p_.accountRange;
    if (!p_.departmentRange.isEmpty()) l.filter += QStringLiteral("    Padal.: ") + p_.departmentRange;
    if (!p_.agentRange.isEmpty()) l.filter += QStringLiteral("    Agentas: ") + p_.agentRange;
    l.rows = QStringLiteral("Iš viso ataskaitoje eilučių:  %1 (galutinės sumos nuo %2) ")
                 .arg(rowCount_)
                 .arg(firstGrandTotal_);
    return l;
}

std::vector<SummaryRow> DebtSummary::summaryRows(int first, int count) const {
    if (!tablesMade_ || count <= 0) return {};
    return readSummaryRows(p_.workFolder, summaryTable_, first, count);
}

void DebtSummary::indexDocuments() const {
    if (documentsIndexed_) return;
    for (const db::IndexDef &i : documentTableDef().indexes)
        if (!i.primary) db::Folder::addIndex(p_.workFolder, documentsTable_, i);
    documentsIndexed_ = true;
}

std::vector<DebtDocumentRow> DebtSummary::documentRows(qint64 client) const {
    if (!tablesMade_) return {};
    indexDocuments();
    return readDocumentRows(p_.workFolder, documentsTable_, client);
}

std::vector<DebtDocumentRow> DebtSummary::allDocumentRows() const {
    if (!tablesMade_) return {};
    indexDocuments();
    return readDocumentRows(p_.workFolder, documentsTable_, std::nullopt);
}

}  // namespace debts
