// Inside the client debt summary: the collection of one client's documents
// (the four collectors of a side over streams ordered by client, the rows
// found again as the document table's indexes find them) and the account
// turnovers. The summary's build walks the clients in code order and hands
// each client's rows to the summary stage.
#pragma once

#include "debts/summary/debt_summary.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace debts::detail {

// The client's values the filter and the lines read (Pirktiek.db); a client
// missing from the table counts as category, type and agent 0.
struct ClientInfo {
    bool found = false;
    QString name;
    int category = 0;
    int type = 0;
    int agent = 0;
    QString SaskNr2;
};

// The rows of one client as the document table holds them, with the two
// look-ups of its indexes (client, date, number[, kind]) and (client, number).
class ClientRows {
public:
    explicit ClientRows(qint64 client) : client_(client) {}
    qint64 client() const { return client_; }
    std::vector<DebtDocumentRow> &rows() { return rows_; }
    const std::vector<DebtDocumentRow> &rows() const { return rows_; }

    int append(DebtDocumentRow row);
    // The first row of the date and number in the index's order (the row
    // kind first, then as written); -1 none.
    int find(const QString &date, const QString &number) const;
    // The row of the date, number and kind; -1 none.
    int find(const QString &date, const QString &number, const QString &kind) const;
    // The first row of the number as written; -1 none.
    int findNumber(const QString &number) const;

    // The rows in the document table's order (client, date, number, kind,
    // then as written); numbers, when given, gets each one's number in UTF-8
    // (the case-insensitive comparison's form, made once for the sort).
    std::vector<const DebtDocumentRow *> ordered(std::vector<QByteArray> *numbers = nullptr) const;

private:
    // The rows of a key in the order appended: the first and the last row,
    // and each row's next one (-1 after the last). Keys of equal hash share
    // a chain; the look-ups compare the rows' values.
    struct Chain {
        int first = -1;
        int last = -1;
    };
    static void link(QHash<size_t, Chain> &heads, std::vector<int> &next, size_t hash, int row);
    qint64 client_;
    std::vector<DebtDocumentRow> rows_;
    QHash<size_t, Chain> byDateNumber_;
    QHash<size_t, Chain> byNumber_;
    std::vector<int> nextDateNumber_;
    std::vector<int> nextNumber_;
};

// The statement of the settling documents of a side (receipts of buyers,
// payments of suppliers) with their lines, in client order; binds :c1, :c2
// (the client range) and :end (the period's end).
QString settlingDocumentsSql(const QString &dataFolder, bool buyers);

// Blocks of one large page (2 MiB) that packed rows are kept in: the rows
// the collection has read through give theirs back, and the summary's
// stores, filling meanwhile, take those first (the first touch of a fresh
// page is dear here). dropPackedBlocks unmaps the blocks given back and not
// taken again.
constexpr size_t kPackedBlock = size_t(2) << 20;
char *takePackedBlock();
void givePackedBlock(char *block);
void dropPackedBlocks();

// The invoice headers of a side per range of clients the collection reads
// at once; 0 restores the default (tests try small ranges).
void setHeadersPerRange(int headers);

// How the statements read whole at the first range are read: side by side
// on other threads when there are several and a processor is free (Auto),
// or all on this thread;
// Threads sends every one to the other threads (tests).
enum class WholeReads { Auto, OneThread, Threads };
void setWholeReads(WholeReads mode);
// Called (tests) with true once the engine's connection holds its read for
// the other threads' reads, with false before it lets it go.
void setSharedReadHook(std::function<void(bool)> hook);
// The statements the last build's other threads read.
int wholeReadsElsewhere();

// Account turnovers (SkoluBuh): debit and credit per account, each sum kept
// to two decimals as the table stores it.
using AccountTurnovers = QMap<QString, std::pair<double, double>>;

class Collector {
public:
    Collector(const DebtSummaryParams &params, AccountTurnovers &turnovers);
    ~Collector();
    Collector(const Collector &) = delete;
    Collector &operator=(const Collector &) = delete;

    // Prepares the statements of the sides chosen and reads the acts.
    void start();
    // Runs the statements for the next range of clients; false after the
    // last. Between ranges no statement is running.
    bool nextRange();
    // The rows read so far, for the progress.
    qint64 position() const;
    // An estimate of the rows to read.
    qint64 total() const;
    // Asked while the statements are read whole at the first range: true
    // stops them, and nextRange() gives false (cancelled() tells).
    void setCancel(std::function<bool()> cancel);
    bool cancelled() const;
    // The next client of the range that has anything to collect; nullopt at
    // the range's end.
    std::optional<qint64> nextClient() const;
    // Runs the collectors of the sides for the client (the next client).
    void collect(ClientRows &rows);
    // The client's values (looked up once per client).
    const ClientInfo &client(qint64 code);

    struct Side;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// The date yyyy.mm.dd as the number yyyymmdd; -1 for any other text.
inline qint32 dateNumber(QStringView t) {
    if (t.size() != 10 || t[4] != u'.' || t[7] != u'.') return -1;
    qint32 v = 0;
    for (qsizetype k = 0; k < 10; ++k) {
        if (k == 4 || k == 7) continue;
        const char16_t c = t[k].unicode();
        if (c < u'0' || c > u'9') return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

}  // namespace debts::detail
