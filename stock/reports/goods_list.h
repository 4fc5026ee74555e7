// The goods list ("Prekių sąrašas"): the rows of a goods-list statement
// worked into goods blocks (quantity, prices and amounts without and with
// VAT, VAT, weights, litres), optionally grouped with subtotals, with the
// grand totals; kept in the window's own work table "UzsakPrek…".
#pragma once

#include "stock/reports/goods_list_query.h"
#include "stock/reports/report_rows.h"
#include "core/forward.h"

#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <QString>
#include <QStringList>

#include <bit>
#include <memory>
#include <optional>
#include <vector>

namespace stock {

class ReportWorkTable;

struct GoodsListDecimals {
    int quantity = 2, purchasePrice = 2, salePrice = 2, weight = 2;
    static GoodsListDecimals company();
};

// An optional number in the room of a double (a list holds hundreds of
// thousands of rows of ten): absent is a signalling NaN of its own payload,
// which no arithmetic makes. Reads as std::optional<double> does.
class GoodsListAmount {
public:
    GoodsListAmount() = default;
    GoodsListAmount(std::nullopt_t) {}
    GoodsListAmount(double v) : v_(v) {}
    GoodsListAmount(const std::optional<double> &v) : v_(v ? *v : absent()) {}
    GoodsListAmount &operator=(double v) {
        v_ = v;
        return *this;
    }
    GoodsListAmount &operator=(std::nullopt_t) {
        v_ = absent();
        return *this;
    }
    bool has_value() const { return std::bit_cast<quint64>(v_) != kAbsent; }
    explicit operator bool() const { return has_value(); }
    double operator*() const { return v_; }
    double value_or(double otherwise) const { return has_value() ? v_ : otherwise; }
    operator std::optional<double>() const { return has_value() ? std::optional<double>(v_) : std::nullopt; }

private:
    static constexpr quint64 kAbsent = 0x7ff4000000000a5dULL;
    static constexpr double absent() { return std::bit_cast<double>(kAbsent); }
    double v_ = absent();
};

// A text of a row in the room of a pointer: a year's list holds half a
// million rows, nearly all of them a goods item's code, name, unit and
// article shared with the item's other rows, and five QStrings a row were
// most of the list's memory (each fresh page of which costs a fault). Reads
// as the QString it holds; the same text made once is shared by every row
// that copies it.
class GoodsListText {
public:
    GoodsListText() = default;
    GoodsListText(const QString &text) {
        if (!text.isEmpty())
            d_ = new Data(text);
    }
    GoodsListText(const char16_t *text) : GoodsListText(QString::fromUtf16(text)) {}
    const QString &text() const { return d_ ? d_->text : empty(); }
    operator const QString &() const { return text(); }
    bool isEmpty() const { return !d_; }
    QString trimmed() const { return text().trimmed(); }
    QByteArray toUtf8() const { return text().toUtf8(); }
    void clear() { d_.reset(); }
    friend bool operator==(const GoodsListText &a, const GoodsListText &b) { return a.text() == b.text(); }
    friend bool operator==(const GoodsListText &a, const QString &b) { return a.text() == b; }

private:
    struct Data : QSharedData {
        explicit Data(const QString &t) : text(t) {}
        QString text;
    };
    static const QString &empty();
    QExplicitlySharedDataPointer<Data> d_;
};

// A row of the work table, each number rounded to its column's decimals.
struct GoodsListRow {
    GoodsListText Kodas, Pavadinimas, Vnt;
    GoodsListAmount Kiekis, KainaBePVM, KainaSuPVM, SumaBePVM, SumaSuPVM, PVMSuma;
    std::optional<int> Antraste;  // 1 goods, 2 client group, 10 totals
    GoodsListAmount SvorisNetto, SvorisBrutto, Fkiekis;
    GoodsListText Tekstas;
    GoodsListAmount Litrazas;
    GoodsListText Artikulas;
};

// The rows in blocks: a year's hundreds of thousands of rows are never
// copied while the list grows.
using GoodsListRows = ReportRows<GoodsListRow>;

struct GoodsListSums {
    double quantity = 0, physical = 0, net = 0, gross = 0, vat = 0, netWeight = 0, grossWeight = 0, litres = 0;
    void add(const GoodsListSums &o);
};

class GoodsList {
public:
    // core::ConvertError for a criterion that is no list of codes.
    GoodsList(QString dataFolder, QString workFolder, TPrekiuSarasoParametrai params, GoodsListDecimals decimals);
    ~GoodsList();

    // Fills the rows from the statement; the work table gets them when it
    // is next asked for (tableName()). "Nutraukti" leaves no rows.
    void Ataskaita(core::WorkProgress *progress = nullptr);
    // The last fill was stopped by "Nutraukti".
    bool cancelled() const { return cancelled_; }

    const TPrekiuSarasoParametrai &params() const { return p_; }
    const GoodsListQuery &query() const { return query_; }
    const GoodsListDecimals &decimals() const { return d_; }
    const QString &dataFolder() const { return folder_; }
    const GoodsListRows &rows() const { return rows_; }
    // The eight grand totals.
    const GoodsListSums &totals() const { return totals_; }
    // The work table's name, the last run's rows written into it first.
    QString tableName() const;

private:
    QString folder_;
    TPrekiuSarasoParametrai p_;
    GoodsListDecimals d_;
    GoodsListQuery query_;
    GoodsListRows rows_;
    GoodsListSums totals_;
    bool cancelled_ = false;
    std::unique_ptr<ReportWorkTable> table_;

    void dropCutShort();
};

// A window that offers its goods list to other subsystems' windows (the
// purchase invoice's line transfer).
class GoodsListOffer {
public:
    virtual ~GoodsListOffer() = default;
    virtual const GoodsList &offeredGoodsList() const = 0;
};

}  // namespace stock
