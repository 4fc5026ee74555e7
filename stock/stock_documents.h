// What the stock write-off and the internal movement share: the company's
// number formats as their texts, the refusal of a save (ENeraLikucio), the
// numbering rows of param.db, the accounts of the chart, the work tables of
// a document window named per instance, and where a lot came from.
#pragma once

#include "stock/lot.h"
#include "core/forward.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

namespace stock {

class LotsLeftAtPrice;

// ENeraLikucio: a line cannot be issued, a lot stays locked or a code is
// wrong. Thrown inside a save's transaction, it rolls the save back.
class ENeraLikucio : public std::runtime_error {
public:
    // unconfirm: the save unticks "Patvirtinti" when it ends here.
    explicit ENeraLikucio(const QString &text, bool unconfirm = false);
    QString text() const { return QString::fromStdString(what()); }
    bool unconfirm() const { return unconfirm_; }

private:
    bool unconfirm_;
};

// "Įrašas užblokuotas", "Nėra likučio prekės " + code.
QString lotLockedText();
QString noBalanceText(int goods);

// The company's number formats of stock documents (IMONE.DB decimals).
struct DocFormats {
    Formats lots;
    int weightDecimals = 2;

    static DocFormats company();
    double quantity(double v) const;
    double price(double v) const;
    double salePrice(double v) const;
    QString quantityText(double v) const;
    QString priceText(double v) const;
    QString salePriceText(double v) const;
    QString weightText(double v) const;
    // Two prices match when their texts in the price format are equal.
    bool samePrice(double a, double b) const { return priceText(a) == priceText(b); }
};

double round2(double v);
QString amountText(double v);  // "0.00"

// A number typed in an edit; 0 and ok false when it is none.
int intOf(const QString &text, bool *ok = nullptr);

// param.db rows of the last numbers: 104 write-offs, 105 movements.
inline constexpr int kWriteOffCounter = 104;
inline constexpr int kMovementCounter = 105;
QString counterName(int code);  // "Nurasymu numeracija", "Vid.judejimu numeracija"
// Pav2 of the row as a whole number; 0 when empty, no number or no row.
qint64 readCounter(const QString &dataFolder, int code);
// Inside a save's transaction: the row made when missing, Pav2 raised to
// number when it is below it (raise false: only made).
void keepCounter(const QString &dataFolder, int code, qint64 number, bool raise);

// pardsask.db Fdata: the date documents post to the general journal from.
QString postingStartDate(const QString &dataFolder);

// The chart of accounts, each account read once.
class AccountChart {
public:
    explicit AccountChart(const QString &dataFolder);
    ~AccountChart();
    bool exists(const QString &account);

private:
    QString folder_;
    QHash<QString, bool> known_;
    std::unique_ptr<db::Table> table_;
};

// The read-only cursors of a document model's look-ups per line, each opened
// on first use and kept open: opening a cursor reads the table's catalog and
// a fresh cursor prepares its reads again for each field it is first asked
// for, which a line must not pay each time.
class KeptReads {
public:
    explicit KeptReads(const QString &dataFolder);
    ~KeptReads();
    KeptReads(const KeptReads &) = delete;
    KeptReads &operator=(const KeptReads &) = delete;
    db::Table &table(const QString &name);
    core::ReferenceLookups &lookups();
    // The lots at a price with something left, read on their index.
    LotsLeftAtPrice &lotsLeft();

private:
    QString folder_;
    QHash<QString, std::shared_ptr<db::Table>> tables_;
    std::unique_ptr<core::ReferenceLookups> lookups_;
    std::unique_ptr<LotsLeftAtPrice> lotsLeft_;
};

// The work tables of one document window: each instance has tables of its
// own in the work folder (prefix + a time tag), dropped with it.
class WorkTables {
public:
    explicit WorkTables(const QString &workFolder);
    ~WorkTables();
    WorkTables(const WorkTables &) = delete;
    WorkTables &operator=(const WorkTables &) = delete;

    // Makes a table of the definition; returns its name.
    QString make(const char *prefix, const db::TableDef &def);
    QString folder() const { return folder_; }
    void empty(const QString &table);

private:
    QString folder_;
    QStringList made_;
};

// The rows of one work table of a document window, keyed by its first field
// (an autoincrement): the model's buffers read and write them through it.
class WorkRows {
public:
    WorkRows() = default;
    WorkRows(const QString &folder, const QString &table) : folder_(folder), table_(table) {}
    const QString &table() const { return table_; }
    // Every row in the key's order.
    void readAll(const std::function<void(db::Table &)> &each) const;
    // The row of the key; false when there is none.
    bool readOne(int key, const std::function<void(db::Table &)> &read) const;
    int count() const;
    // The new row's key (values: every field, the key null).
    int append(const QVariantList &values) const;
    // Every field but the key.
    void update(int key, const QVariantList &values) const;
    // Several rows, each keyed by its first value, in one write of the work
    // folder (one commit, not one per row).
    void update(const QList<QVariantList> &rows) const;
    void remove(int key) const;
    // All rows replaced in one write.
    void replace(const QList<QVariantList> &rows) const;

private:
    QString folder_, table_;
};

// Runs a document's save: a refusal (ENeraLikucio) or an engine error shows
// message 40 and then its reason (an engine error by the documents' own
// words, documents::SaveFailureAsk), and false comes back; unconfirm says
// whether the refusal unticks "Patvirtinti" (only where the side's rule says
// so: otherwise the box stays as it was).
bool RunDocumentSave(const core::Answers &answers, const std::function<void()> &save, bool *unconfirm);

// A work table's definition: fields written "Name:Type" with the structure
// file's type letter and an alpha's size ("Nr:+ Kodas:I SasD:A10"), the
// primary key's fields ("Nr"; empty: none) and secondary case-insensitive
// indexes ("Kodas;Kain;Enr").
db::TableDef workTableDef(const char *fields, const QString &primary, const QStringList &secondary = {});

// The project and object of the line that brought a lot in (a purchase line
// for a purchase lot, else a movement line), both 0 when that line is
// missing. Only read when the company keeps projects per document line.
struct Origin {
    int project = 0;
    int object = 0;
};
class LotOrigins {
public:
    explicit LotOrigins(const QString &dataFolder);
    ~LotOrigins();
    Origin of(const Lot &lot);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace stock
