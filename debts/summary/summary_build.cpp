// The client debt summary: the work tables, the build (collection and the
// summary stage client by client), the grand totals, the account list, the
// hand-off to the budget general ledger, and the reads of the result.
#include "debts/summary/summary_internal.h"

#include "core/big_buffer.h"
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

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>

namespace debts {

using detail::AccountTurnovers;
using detail::ClientRows;

namespace {

QString nm(const char *s) { return QString::fromLatin1(s); }

// Total lines carry these texts in place of a document's number and date. As text they sort after
// real dates, and a client's totals (ending in 90) before the grand totals (ending in 99).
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
    // Slot 0 is there from the start, so writeGrandTotals meets it and hands its sums on even when
    // the report has no lines.
    Slots() { slots_.push_back({0, SummarySums()}); }
    // The reference holds only until a call with a new code, since that may move the vector.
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

// Closings are not asked: an opening of 100 paid down to a closing of 0 still keeps the slot in
// use through its opening and turnover.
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

// ---------------------------------------------------------------- the document rows

namespace {

// Rows packed one after the other in blocks of one large page (2 MiB), each
// mapped on its own at a large page's boundary; a full block is left as it
// is (a buffer growing by doubling would hold the rows twice for a moment).
// Written into 4 KiB page by page, the fresh blocks' first writes took a
// sixth of the build.
class PackedRows {
public:
    PackedRows() = default;
    PackedRows(const PackedRows &) = delete;
    PackedRows &operator=(const PackedRows &) = delete;
    ~PackedRows() {
        for (char *b : blocks_) core::bigUnmap(b, kBlock);
    }
    // Appends a row whole: one that does not fit in the rest of the current block starts a new
    // block, and the rest stays unused. A row longer than a block is refused before anything is
    // changed.
    void add(const std::string &row) {
        if (row.size() > kBlock) throw std::length_error("a packed row longer than its block");
        if (blocks_.empty() || used_ + row.size() > kBlock) {
            blocks_.push_back(newBlock());
            used_ = 0;
        }
        // Block index in the high 32 bits, offset in the low ones: block 3 at offset 4096 is 3 *
        // 2^32 + 4096. row() takes it apart the same way.
        at_.push_back((quint64(blocks_.size() - 1) << 32) | quint64(used_));
        std::memcpy(blocks_.back() + used_, row.data(), row.size());
        used_ += row.size();
    }
    size_t size() const { return at_.size(); }
    // The block of row i; pos is set to the row's offset in it.
    const char *row(size_t i, size_t &pos) const {
        // The pointer returned stays good while rows are added, because blocks are not moved or
        // copied once mapped.
        pos = size_t(at_[i] & 0xffffffffu);
        return blocks_[size_t(at_[i] >> 32)];
    }

private:
    static constexpr size_t kBlock = detail::kPackedBlock;
    static char *newBlock() { return detail::takePackedBlock(); }
    std::vector<char *> blocks_;
    size_t used_ = 0;
    std::vector<quint64> at_;  // block (high half) and offset of each row
};

}  // namespace

namespace detail {

namespace {

std::mutex spareBlocksLock;
std::vector<char *> spareBlocks;

}  // namespace

char *takePackedBlock() {
    {
        const std::lock_guard<std::mutex> lock(spareBlocksLock);
        if (!spareBlocks.empty()) {
            char *b = spareBlocks.back();
            spareBlocks.pop_back();
            return b;
        }
    }
    // Mapped after the lock is released, so that a slow mapping does not hold up others taking or
    // giving blocks.
    return static_cast<char *>(core::bigMap(kPackedBlock));
}

// Takes over the block, which must have been mapped with kPackedBlock bytes: dropPackedBlocks
// unmaps it with that size.
void givePackedBlock(char *block) {
    const std::lock_guard<std::mutex> lock(spareBlocksLock);
    spareBlocks.push_back(block);
}

void dropPackedBlocks() {
    const std::lock_guard<std::mutex> lock(spareBlocksLock);
    for (char *b : spareBlocks) core::bigUnmap(b, kPackedBlock);
    spareBlocks.clear();
}

}  // namespace detail

// Keeps the document rows packed: a fixed part, the amounts that are present, then nine texts.
// add() writes the parts and at() reads them back in the same order with no field names between
// them, so the two must be changed together. client_ runs beside the packed rows, one entry each,
// so rows() can pick a client's rows without unpacking the others.
class DebtDocumentStore {
public:
    void add(const DebtDocumentRow &r);
    size_t size() const { return packed_.size(); }
    // The rows of one client, or all, in the order of client, date, number,
    // kind, then as written.
    std::vector<DebtDocumentRow> rows(std::optional<qint64> client) const;

private:
    // Which of the five amounts are not a plain zero (bits 0-4); only those
    // are kept (most rows have one).
    struct Fixed {
        qint64 Tpkodas;
        qint32 Enr, DokumentTipas, Vkodas, Pkodas, Dienos, Sutartis;
        // Has to stay the last member, since kFixedBytes cuts the struct after it: with the usual
        // alignment 33 bytes are kept of 40.
        quint8 amounts;
    };
    // The fixed part as kept: without the padding after it.
    static constexpr size_t kFixedBytes = offsetof(Fixed, amounts) + 1;
    DebtDocumentRow at(size_t i) const;
    PackedRows packed_;
    std::vector<qint64> client_;
    std::string scratch_;
};

namespace {

// The amounts of a document row in the table's order.
double DebtDocumentRow::*const kDocumentAmounts[5] = {&DebtDocumentRow::DebetoLikutis, &DebtDocumentRow::KreditoLikutis,
                                                      &DebtDocumentRow::DebetoApyvarta, &DebtDocumentRow::KreditoApyvarta,
                                                      &DebtDocumentRow::AvansoSuma};

// A packed text's length that stands for a date yyyy.mm.dd kept as a number.
constexpr quint16 kPackedDate = 0xffff;

// A text as the document table kept it: cut to the field's length. Most
// texts are ASCII: their bytes go straight in, without a UTF-8 copy made;
// a date goes in as a number (a fresh page of memory is dear here).
// The room putDocText may take for a text cut to `size` (UTF-8: at most
// three bytes a unit; a date's six bytes fit any size a date fits in).
constexpr size_t docTextRoom(int size) { return sizeof(quint16) + 3 * size_t(size); }

// Writes the text at out (docTextRoom(size) bytes there); returns its end.
char *putDocText(char *out, const QString &text, int size) {
    const QStringView cut = QStringView(text).left(size);
    // A date takes 6 bytes, the mark and the number, where its text would take 12 with the length.
    if (const qint32 d = detail::dateNumber(cut); d >= 0) {
        std::memcpy(out, &kPackedDate, sizeof kPackedDate);
        std::memcpy(out + sizeof kPackedDate, &d, sizeof d);
        return out + sizeof kPackedDate + sizeof d;
    }
    char *bytes = out + sizeof(quint16);
    const char16_t *in = cut.utf16();
    qsizetype n = cut.size();
    for (qsizetype k = 0; k < cut.size(); ++k) {
        // At the first unit outside ASCII the whole text is converted and written over the bytes
        // copied so far: Aš is two units but three bytes, and n becomes 3.
        if (in[k] >= 0x80) {
            const QByteArray u = cut.toUtf8();
            std::memcpy(bytes, u.constData(), size_t(u.size()));
            n = u.size();
            break;
        }
        bytes[k] = char(in[k]);
    }
    // Cannot meet the date mark 0xffff: the longest text asked for is 80 units, so 240 bytes at
    // most.
    const quint16 length = quint16(n);
    std::memcpy(out, &length, sizeof length);
    return bytes + n;
}

// Reads one text and moves at past it, so the calls must follow the order in which putDocText
// wrote. A length of 0 gives a null string, which is empty as well, so null and empty are not told
// apart.
QString takeDocText(const char *from, size_t &at) {
    quint16 n = 0;
    std::memcpy(&n, from + at, sizeof n);
    at += sizeof n;
    if (n == kPackedDate) {
        qint32 d = 0;
        std::memcpy(&d, from + at, sizeof d);
        at += sizeof d;
        // The digits come off the number from the right, with the dots set at 7 and 4: 20240315
        // gives 2024.03.15.
        char text[10];
        for (int k = 9; k >= 0; --k) {
            if (k == 4 || k == 7) {
                text[k] = '.';
                continue;
            }
            text[k] = char('0' + d % 10);
            d /= 10;
        }
        return QString::fromLatin1(text, 10);
    }
    const QString text = n ? QString::fromUtf8(from + at, qsizetype(n)) : QString();
    at += n;
    return text;
}

}  // namespace

void DebtDocumentStore::add(const DebtDocumentRow &r) {
    Fixed f{r.Tpkodas, r.Enr, r.DokumentTipas, r.Vkodas, r.Pkodas, r.Dienos, r.Sutartis, 0};
    // Compared by bytes, not with ==, so that a negative zero counts as an amount and comes back
    // exactly as it was.
    constexpr double zero = 0.0;
    for (int k = 0; k < 5; ++k)
        if (std::memcmp(&(r.*kDocumentAmounts[k]), &zero, sizeof zero) != 0) f.amounts |= quint8(1u << k);
    // Sized once for the longest row, written through a pointer, cut to what it took.
    std::string &one = scratch_;
    // The terms cover the fixed part, five amounts and the nine texts below, 469 bytes in all.
    // putDocText does not check for the end, so a text added or widened below needs its room here
    // first.
    one.resize(kFixedBytes + 5 * sizeof(double) + docTextRoom(35) + 4 * docTextRoom(10) + 2 * docTextRoom(15) +
               docTextRoom(1) + docTextRoom(20));
    char *out = one.data();
    std::memcpy(out, &f, kFixedBytes);
    out += kFixedBytes;
    for (int k = 0; k < 5; ++k) {
        if (!(f.amounts & (1u << k))) continue;
        std::memcpy(out, &(r.*kDocumentAmounts[k]), sizeof(double));
        out += sizeof(double);
    }
    out = putDocText(out, r.DokumentNr, 35);
    out = putDocText(out, r.DokumentData, 10);
    out = putDocText(out, r.MokejimNr, 15);
    out = putDocText(out, r.MokejimData, 10);
    out = putDocText(out, r.Saskaita, 10);
    out = putDocText(out, r.Dpoz, 1);
    out = putDocText(out, r.OperData, 10);
    out = putDocText(out, r.DokumentoNr, 15);
    out = putDocText(out, r.SutNumeris, 20);
    one.resize(size_t(out - one.data()));
    packed_.add(one);
    client_.push_back(r.Tpkodas);
}

DebtDocumentRow DebtDocumentStore::at(size_t i) const {
    size_t pos = 0;
    const char *block = packed_.row(i, pos);
    Fixed f{};
    // Rows are packed without alignment, so numbers are copied out with memcpy and not read in
    // place.
    std::memcpy(&f, block + pos, kFixedBytes);
    pos += kFixedBytes;
    DebtDocumentRow r;
    r.Enr = f.Enr;
    r.Tpkodas = f.Tpkodas;
    r.DokumentTipas = f.DokumentTipas;
    for (int k = 0; k < 5; ++k) {
        if (!(f.amounts & (1u << k))) continue;
        std::memcpy(&(r.*kDocumentAmounts[k]), block + pos, sizeof(double));
        pos += sizeof(double);
    }
    r.Vkodas = f.Vkodas;
    r.Pkodas = f.Pkodas;
    r.Dienos = f.Dienos;
    r.Sutartis = f.Sutartis;
    r.DokumentNr = takeDocText(block, pos);
    r.DokumentData = takeDocText(block, pos);
    r.MokejimNr = takeDocText(block, pos);
    r.MokejimData = takeDocText(block, pos);
    r.Saskaita = takeDocText(block, pos);
    r.Dpoz = takeDocText(block, pos);
    r.OperData = takeDocText(block, pos);
    r.DokumentoNr = takeDocText(block, pos);
    r.SutNumeris = takeDocText(block, pos);
    return r;
}

std::vector<DebtDocumentRow> DebtDocumentStore::rows(std::optional<qint64> client) const {
    std::vector<size_t> chosen;
    for (size_t i = 0; i < client_.size(); ++i)
        if (!client || client_[i] == *client) chosen.push_back(i);
    // By client, the rows of each as written (Enr rises as they are written).
    std::stable_sort(chosen.begin(), chosen.end(), [this](size_t a, size_t b) { return client_[a] < client_[b]; });
    std::vector<DebtDocumentRow> out;
    out.reserve(chosen.size());
    for (size_t i : chosen) out.push_back(at(i));
    struct Key {
        QByteArray number, kind;
    };
    std::vector<Key> keys;
    for (size_t from = 0; from < out.size();) {
        size_t to = from + 1;
        while (to < out.size() && out[to].Tpkodas == out[from].Tpkodas) ++to;
        // The UTF-8 forms are made once a row, because the sort may compare a row many times. Keys
        // and order are counted from the start of the client's stretch, hence from + a below.
        keys.clear();
        std::vector<size_t> order;
        for (size_t i = from; i < to; ++i) {
            keys.push_back({out[i].DokumentNr.toUtf8(), out[i].Dpoz.toUtf8()});
            order.push_back(i - from);
        }
        // Dates are yyyy.mm.dd: their order is the same in any collation.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const DebtDocumentRow &x = out[from + a], &y = out[from + b];
            if (x.DokumentData != y.DokumentData) return x.DokumentData < y.DokumentData;
            if (int c = db::compareNoCaseUtf8(keys[a].number, keys[b].number)) return c < 0;
            if (int c = db::compareNoCaseUtf8(keys[a].kind, keys[b].kind)) return c < 0;
            return x.Enr < y.Enr;
        });
        // The rows are moved out in their new order and back into the same stretch, so no texts
        // are copied and out keeps its size.
        std::vector<DebtDocumentRow> sorted;
        sorted.reserve(to - from);
        for (size_t k : order) sorted.push_back(std::move(out[from + k]));
        std::move(sorted.begin(), sorted.end(), out.begin() + qsizetype(from));
        from = to;
    }
    return out;
}

// ---------------------------------------------------------------- the summary lines

class SummaryLineStore {
public:
    void add(const SummaryRow &r);
    int size() const { return int(packed_.size()); }
    // Lines first .. first + count - 1 (1-based), those there are.
    std::vector<SummaryRow> rows(int first, int count) const;

private:
    // Which of the six amounts are there (bits 0-5); only those are kept.
    struct Fixed {
        qint64 Tpkodas;
        qint32 Enr, Sutartis;
        qint16 DokumentTipas;
        // Last for the same reason as in the document store: 19 bytes are kept of 24.
        quint8 amounts;
    };
    // The fixed part as kept: without the padding after it.
    static constexpr size_t kFixedBytes = offsetof(Fixed, amounts) + 1;
    SummaryRow at(size_t i) const;
    PackedRows packed_;
    std::string scratch_;
};

namespace {

// The amounts of a line in the table's order.
std::optional<double> SummaryRow::*const kAmounts[6] = {
    &SummaryRow::DebetoLikutis,      &SummaryRow::KreditoLikutis,     &SummaryRow::DebetoApyvarta,
    &SummaryRow::KreditoApyvarta,    &SummaryRow::DebetoGalutLikutis, &SummaryRow::KreditoGalutLikutis};

}  // namespace

void SummaryLineStore::add(const SummaryRow &r) {
    Fixed f{r.Tpkodas, r.Enr, r.Sutartis, qint16(r.DokumentTipas), 0};
    // The bit says that the amount is there, not that it differs from zero: a written 0 comes back
    // as 0, an absent one as absent.
    for (int k = 0; k < 6; ++k)
        if (r.*kAmounts[k]) f.amounts |= quint8(1u << k);
    std::string &one = scratch_;
    one.resize(kFixedBytes + 6 * sizeof(double) + docTextRoom(80) + docTextRoom(35) + 2 * docTextRoom(10) +
               docTextRoom(1) + docTextRoom(20));
    char *out = one.data();
    std::memcpy(out, &f, kFixedBytes);
    out += kFixedBytes;
    for (int k = 0; k < 6; ++k) {
        if (!(r.*kAmounts[k])) continue;
        // The table's real column gives a negative zero back as zero.
        const double v = *(r.*kAmounts[k]) == 0 ? 0.0 : *(r.*kAmounts[k]);
        std::memcpy(out, &v, sizeof v);
        out += sizeof v;
    }
    out = putDocText(out, r.Tekstas, 80);
    out = putDocText(out, r.DokumentNr, 35);
    out = putDocText(out, r.DokumentData, 10);
    out = putDocText(out, r.Saskaita, 10);
    out = putDocText(out, r.Dpoz, 1);
    out = putDocText(out, r.SutNumeris, 20);
    one.resize(size_t(out - one.data()));
    packed_.add(one);
}

SummaryRow SummaryLineStore::at(size_t i) const {
    size_t pos = 0;
    const char *block = packed_.row(i, pos);
    Fixed f{};
    std::memcpy(&f, block + pos, kFixedBytes);
    pos += kFixedBytes;
    SummaryRow r;
    r.Enr = f.Enr;
    r.Tpkodas = f.Tpkodas;
    r.DokumentTipas = f.DokumentTipas;
    r.Sutartis = f.Sutartis;
    for (int k = 0; k < 6; ++k) {
        if (!(f.amounts & (1u << k))) continue;
        double v = 0;
        std::memcpy(&v, block + pos, sizeof v);
        pos += sizeof v;
        r.*kAmounts[k] = v;
    }
    r.Tekstas = takeDocText(block, pos);
    r.DokumentNr = takeDocText(block, pos);
    r.DokumentData = takeDocText(block, pos);
    r.Saskaita = takeDocText(block, pos);
    r.Dpoz = takeDocText(block, pos);
    r.SutNumeris = takeDocText(block, pos);
    return r;
}

std::vector<SummaryRow> SummaryLineStore::rows(int first, int count) const {
    std::vector<SummaryRow> out;
    // Clamped to the lines there are: with 50 lines, first 41 and count 20 give 41 to 50. Line
    // numbers start at 1, the store's index at 0.
    const int from = std::max(first, 1), to = std::min(first + count - 1, size());
    if (to < from) return out;
    out.reserve(size_t(to - from + 1));
    for (int i = from; i <= to; ++i) out.push_back(at(size_t(i - 1)));
    return out;
}

// The working state of one build: the collector, the totals so far and the lines of the client in
// hand. It holds references to the summary and its parameters, so it must not outlive them. The
// two counters number documents and lines from 1 over the whole report, across the flushes.
struct DebtSummary::Impl {
    DebtSummary &s;
    const DebtSummaryParams &p;
    double threshold = 0.009;
    AccountTurnovers turnovers;
    detail::Collector collector;
    QHash<int, QString> currencySigns;
    std::unique_ptr<db::Table> currencies;
    // Rows waiting to be written.
    std::vector<SummaryRow> lines;
    int nextDocument = 0;
    int nextLine = 0;
    Slots grand;
    qint64 lastClient = 0;

    explicit Impl(DebtSummary &summary)
        : s(summary), p(summary.p_), collector(summary.p_, turnovers) {
        // Without cents, and not in document currency, openings of up to 0.02 are treated as
        // nothing; otherwise the limit stays 0.009.
        threshold = !p.documentCurrency && !p.showCents ? 0.02 : 0.009;
    }

    // The table is opened at the first code asked for, so a report that shows no currencies does
    // not touch it; each code is looked up once.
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

    // The next call may move the vector, so the reference must be used up before it. Enr follows
    // the order of the calls, and lines go into the store in that order, so line n is found at
    // index n - 1.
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
            // A credit net stands in the debit column as a negative: openings of 100 and 130 give
            // -30. The credit balance columns stay absent.
            r.DebetoLikutis = x.debitOpening - x.creditOpening;
            r.DebetoGalutLikutis = x.debitClosing - x.creditClosing;
        }
        r.DebetoApyvarta = x.debitTurnover;
        r.KreditoApyvarta = x.creditTurnover;
    }

    // Turns one client's rows into lines and sums. Rows are taken document by document; those that
    // count add to the currency's slot and, unless only totals are wanted, to the lines. Then the
    // client's totals are written and added to the grand totals.
    void summarize(const ClientRows &rows);
    void writeGrandTotals();
    void writeAccountList();
    void WriteLedgerHandOff();
    void flush();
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
    std::vector<QByteArray> numbers;
    const std::vector<const DebtDocumentRow *> ordered = rows.ordered(&numbers);
    size_t i = 0;
    while (i < ordered.size()) {
        // One document: the rows of one date and number.
        size_t end = i + 1;
        while (end < ordered.size() && ordered[end]->DokumentData == ordered[i]->DokumentData &&
               db::compareNoCaseUtf8(numbers[end], numbers[i]) == 0)
            ++end;
        // The first row's currency stands for the whole document. The slot reference stays good,
        // since of() is not called again until the next document.
        const int currency = p.documentCurrency ? ordered[i]->Vkodas : 0;
        SummarySums &slot = clientSlots.of(currency);
        double net = 0;
        SummaryRow *lastWritten = nullptr;
        bool firstWritten = true;
        for (size_t k = i; k < end; ++k) {
            const DebtDocumentRow &r = *ordered[k];
            const double opening = r.opening();
            // Such a row is dropped for its small opening alone, whatever its turnover, except by
            // accounts or in document currency.
            if (r.Dpoz.isEmpty() && layout != SummaryLayout::ByAccounts && !p.documentCurrency &&
                std::fabs(opening) < threshold)
                continue;
            // The advance is taken off both turnovers, which leaves the net as it is: 100 and 100
            // with an advance of 40 add 60 and 60.
            const double deduction = p.content == SummaryContent::TradeDebts ? 0 : r.AvansoSuma;
            const bool turnover = std::fabs(r.DebetoApyvarta) > 0.009 || std::fabs(r.KreditoApyvarta) > 0.009;
            if (!(std::fabs(opening) > threshold || turnover)) continue;
            net += opening;
            if (std::fabs(opening) > threshold) {
                // Sides are gathered apart, so -30 adds 30 to the credit opening, while openingSum
                // keeps the sign for the test at the end.
                if (opening > 0)
                    slot.debitOpening += opening;
                else
                    slot.creditOpening += std::fabs(opening);
                openingSum += opening;
            }
            // A row with an empty Dpoz gives the sums its opening only, unless the report is in
            // document currency.
            if ((!r.Dpoz.isEmpty() || p.documentCurrency) && turnover) {
                slot.debitTurnover += r.DebetoApyvarta - deduction;
                slot.creditTurnover += r.KreditoApyvarta - deduction;
                debitTurnoverSum += r.DebetoApyvarta - deduction;
                creditTurnoverSum += r.KreditoApyvarta - deduction;
                net += r.DebetoApyvarta - r.KreditoApyvarta;
            }
            // From here on only lines are written; the sums above are needed in the totals-only
            // layout too.
            if (totalsOnly) continue;
            // TfKlientoSkola.WriteDocumentRow.
            if (!headerWritten) {
                // Written with the client's first printed row, so a client without any gets no
                // heading. The reference h is done with before line() is called again.
                SummaryRow &h = line(client, QString(), QString());
                h.Tekstas = QString::number(client) + QStringLiteral("    ") + info.name;
                h.Dpoz = QStringLiteral("P");
                headerWritten = true;
            }
            SummaryRow &out = line(client, r.DokumentNr, r.DokumentData);
            // A row settles the document when its payment number or date is given and differs from
            // the document's own.
            const bool settling = (!r.MokejimNr.isEmpty() && r.MokejimNr != r.DokumentNr) ||
                                  (!r.MokejimData.isEmpty() && r.MokejimData != r.DokumentData);
            QString text;
            // A settling row shows its payment, indented. Otherwise the document's first written
            // row names the document, and later ones keep an empty text.
            if (settling) {
                text = QStringLiteral("    ") + r.MokejimData + QStringLiteral("  ") + typePrefix(r.DokumentTipas) +
                       r.MokejimNr;
            } else if (firstWritten) {
                text = r.DokumentData;
                if (p.showDueDate && !r.DokumentData.isEmpty()) {
                    // A document date that does not parse prints alone. 2024.03.01 with 30 days
                    // prints 2024.03.01 - 2024.03.31.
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
            // Points into lines, so it is good only until line() is called again; each further row
            // written for the document sets it anew, and it is used straight after the loop.
            lastWritten = &out;
        }
        // Each document closes on its own side: nets of 70 and -20 add 70 to the debit and 20 to
        // the credit closing, not 50 to one.
        if (net > 0)
            slot.debitClosing += net;
        else
            slot.creditClosing += std::fabs(net);
        // The closing stands on the document's last printed line only, and nowhere when no line
        // was printed.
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
    // Only a client whose opening or turnover sums leave something comes here; the others also
    // stay out of the grand totals.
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
    // Taken before the first total line is made: after 120 lines the totals start at 121. This
    // method runs before the hand-off, which reads grandSlot1_, and before the account list, whose
    // lines must follow the totals.
    s.firstGrandTotal_ = nextLine + 1;
    for (const auto &[code, sums] : grand.all()) {
        // Kept before the test for use, so the hand-off gets this build's zeros when the slot has
        // no sums.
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
    // Keys are accounts, with the debit turnover first and the credit second. An account missing
    // from the chart shows its code alone.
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
    // The rows are written under the lower end of the account range, whatever its upper end.
    const SummarySums &g = s.grandSlot1_;
    WriteDebtAccountBalances(p.dataFolder, accountRangeOf(p.accountRange).from, p.periodFrom, p.periodTo,
                             {g.debitOpening, g.creditOpening, g.debitTurnover, g.creditTurnover, g.debitClosing,
                              g.creditClosing});
}

void WriteDebtAccountBalances(const QString &dataFolder, const QString &account, const QString &from,
                              const QString &to, const DebtAccountBalances &b) {
    namespace K = ddf::DKSkoluSask;
    // Two rows make up an account's hand-off: 1 at the start date with the opening and the
    // turnovers, 2 at the end date with the closing. They are committed together, once both are
    // posted.
    db::Transaction tx;
    db::Table t(dataFolder, nm(K::table_));
    t.open();
    t.setIndexFields(QStringLiteral("Bsask;Pozymis;Data"));
    auto row = [&](int pozymis, const QString &date) {
        // The three values match the index fields set above, in order. An existing row is edited,
        // so a repeat for the same account and dates replaces the figures instead of adding rows.
        // The caller fills the amounts and posts.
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

// Packs the lines made so far (a client's, or the totals) into the store.
void DebtSummary::Impl::flush() {
    for (const SummaryRow &r : lines) s.lines_->add(r);
    lines.clear();
}

// ---------------------------------------------------------------- the summary

DebtSummary::DebtSummary(DebtSummaryParams params) : p_(std::move(params)), layout_(p_.layout()) {
    // Only names are chosen here: build creates the accounts table, and summaryTable the summary
    // table when it is first asked for.
    summaryTable_ = freeWorkTableName(p_.workFolder, QStringLiteral("SkoluSuvest"));
    accountsTable_ = freeWorkTableName(p_.workFolder, QStringLiteral("SkoluBuh"));
}

DebtSummary::~DebtSummary() {
    // Without a build there is nothing to drop, and the summary table is there only if it was
    // asked for. The catch below keeps a database error from leaving the destructor, which would
    // end the program.
    if (!tablesMade_) return;
    try {
        db::Folder::dropTable(p_.workFolder, accountsTable_);
        if (summaryWritten_) db::Folder::dropTable(p_.workFolder, summaryTable_);
    } catch (const db::DbError &) {
        // A work table another open still holds is left to the work folder's cleanup.
    }
}

QString DebtSummary::summaryTable() const {
    // Before a build only the name is returned; after it the first call creates and fills the
    // table, and later ones return at once.
    if (!tablesMade_ || summaryWritten_) return summaryTable_;
    // The rows come in key order and are written in batches with their
    // primary key only: nothing reads the table by another key.
    db::TableDef def = summaryTableDef();
    std::vector<db::IndexDef> kept;
    for (const db::IndexDef &i : def.indexes)
        if (i.primary) kept.push_back(i);
    def.indexes = {kept.begin(), kept.end()};
    db::Folder::createTable(p_.workFolder, summaryTable_, def);
    // Set before the rows are written, so that the destructor drops the table even when the
    // writing fails.
    summaryWritten_ = true;
    db::Transaction tx{db::Transaction::Deferred{}};
    // One batch of lines is unpacked at a time: 45000 lines go in as 1-20000, 20001-40000 and
    // 40001-45000, all in one transaction.
    constexpr int kBatch = 20000;
    for (int first = 1; first <= lines_->size(); first += kBatch)
        writeSummaryRows(p_.workFolder, summaryTable_, lines_->rows(first, kBatch));
    tx.commit();
    return summaryTable_;
}

// Takes one client at a time through collecting, storing, summarising and the packing of its
// lines. Returns false when cancelled; the lines of the clients done so far are kept, without the
// totals.
bool DebtSummary::build(core::WorkProgress *progress) {
    // The collected documents and the lines stay in memory (documentRows,
    // summaryRows); the window pages the lines by their number.
    documents_ = std::make_unique<DebtDocumentStore>();
    lines_ = std::make_unique<SummaryLineStore>();
    db::Folder::createTable(p_.workFolder, accountsTable_, accountTableDef());
    tablesMade_ = true;
    Impl d(*this);
    core::WorkProgressScope scope(progress);
    d.collector.start();
    scope.progress().start(QStringLiteral("Prašom palaukti - skaičiuoju skolų likučius..."), d.collector.total());
    cancelled_ = false;
    d.collector.setCancel([&scope] { return scope.cancelRequested(); });
    while (!cancelled_ && d.collector.nextRange()) {
        while (const std::optional<qint64> client = d.collector.nextClient()) {
            // Asked before the client is collected, so a stop here leaves no half-written client.
            if (scope.stepAndCancelled(d.collector.position())) {
                cancelled_ = true;
                break;
            }
            ClientRows rows(*client);
            d.collector.collect(rows);
            for (DebtDocumentRow &r : rows.rows()) {
                // Numbered before the row is stored, as rows() falls back on Enr between equal
                // rows.
                r.Enr = ++d.nextDocument;
                documents_->add(r);
            }
            d.summarize(rows);
            d.flush();
        }
    }
    // The collector can report a cancel of its own, which the step test in the loop may not have
    // seen.
    cancelled_ = cancelled_ || d.collector.cancelled();
    if (!cancelled_) {
        d.writeGrandTotals();
        if (p_.ledgerHandOff) d.WriteLedgerHandOff();
        d.writeAccountList();
    } else {
        // With no totals it points just past the last line.
        firstGrandTotal_ = d.nextLine + 1;
    }
    d.flush();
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
    if (!lines_ || count <= 0) return {};
    return lines_->rows(first, count);
}

std::vector<DebtDocumentRow> DebtSummary::documentRows(qint64 client) const {
    if (!documents_) return {};
    return documents_->rows(client);
}

std::vector<DebtDocumentRow> DebtSummary::allDocumentRows() const {
    if (!documents_) return {};
    return documents_->rows(std::nullopt);
}

}  // namespace debts
