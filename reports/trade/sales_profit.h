// The profit or loss of the goods sold in a period: for each goods item the
// quantity sold, the sales value without VAT, the cost recorded when the
// invoices issued their stock (the lot links of pard4.db; a return at its own
// unit cost) and the difference, grouped by one of the report's groupings.
// Window-free: the parameters its query window fills on "Gerai", the
// computation, its rows held as values and the one formatting of a cell that
// the grid, printout, workbook and CSV file share.
#pragma once

#include "core/work_progress.h"
#include "printforms/container.h"
#include "core/big_buffer.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <iterator>
#include <optional>
#include <vector>

namespace trade {

inline constexpr char kSalesProfitCaption[] = "Parduotų prekių pelnas/nuostolis";

// The groupings of the query window's list, by caption, the empty one first.
QStringList salesProfitGroupings();

// What the report is asked for: the query window's values when "Gerai" was
// pressed.
struct SalesProfitParams {
    QString dataFolder;
    QString workFolder;  // where the error list goes
    QString periodText, dateFrom, dateTo;  // yyyy.mm.dd
    int form = 0;       // 0 "Trumpa", 1 "Detali", 2 "Galutinės sumos"
    int salesKind = 0;  // 0 all, 1 sales only, 2 returns only
    int goodsKind = 0;  // 0 all, 1 stocked only, 2 the others
    bool subDepartments = false;
    QString grouping;
    // The range edits as typed.
    QString client, goods, group, department, agent, supplier, category, manager, article;
};

// One row of the report's grid (9 columns).
struct ProfitRow {
    enum Kind { Empty, GoodsHeading, SalesLine, LotPortion, ItemLine, GroupHeading, GroupTotal, GrandTotal };
    Kind kind = Empty;
    QString code;  // column 0
    QString text;  // column 1
    std::optional<double> quantity, price, sales, unitCost, cost, profit;
    std::optional<double> percent;  // totals: column 5
    QString buyer;                  // column 8
    // The goods item a row names (goods headings and item lines), for the
    // printed form's goods variables.
    std::optional<int> goodsCode;
};

// The rows of a report, kept packed: a row holds only the amounts it has,
// and a row naming a goods item, an invoice or a lot holds a reference to
// that item's, invoice's or lot's texts, kept once (a year's detailed report
// has a million rows). Read, a row is unpacked into a ProfitRow value.
class ProfitRows {
public:
    // Where a row's texts come from.
    enum class Texts : quint8 { None, Own, Goods, Invoice, Lot };

    size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    ProfitRow operator[](size_t i) const;
    ProfitRow back() const { return (*this)[rows_.size() - 1]; }

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = ProfitRow;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = ProfitRow;
        const_iterator(const ProfitRows *rows, size_t i) : rows_(rows), i_(i) {}
        ProfitRow operator*() const { return (*rows_)[i_]; }
        const_iterator &operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const const_iterator &o) const { return i_ == o.i_; }
        bool operator!=(const const_iterator &o) const { return i_ != o.i_; }

    private:
        const ProfitRows *rows_;
        size_t i_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, rows_.size()}; }

    // A row with its own texts.
    void push_back(const ProfitRow &row) { append(row, Texts::Own, 0); }
    // A row's kind and amounts, its texts from the label given (Own: the
    // row's own; None: none).
    void append(const ProfitRow &row, Texts texts, int label);
    // The labels rows refer to: a goods item (code, name, goods code), an
    // invoice ("date  -  number  -  document", buyer), a lot portion
    // ("Pi."/"Pv." number and date, padded to 15).
    int goodsLabel(int code, const QString &name);
    int invoiceLabel(int number, const QString &date, const QString &documentNr, const QString &buyer);
    int lotLabel(bool receipt, int number, const QString &date);
    void reserve(size_t rows, size_t amounts);

private:
    struct Packed {
        quint32 amounts = 0;  // the first of its amounts in amounts_
        quint32 label = 0;
        quint8 kind = 0, present = 0;  // present: a bit per amount, in ProfitRow's order
        Texts texts = Texts::None;
    };
    struct OwnTexts {
        QString code, text, buyer;
        std::optional<int> goodsCode;
    };
    struct GoodsLabel {
        int code;
        QString name;
    };
    struct InvoiceLabel {
        int number;
        QString date, documentNr, buyer;
    };
    struct LotLabel {
        bool receipt;
        int number;
        QString date;
    };
    // A year's detailed rows run to a million: their room in 2 MiB pages.
    core::BigVector<Packed> rows_;
    core::BigVector<double> amounts_;
    std::vector<OwnTexts> own_;
    std::vector<GoodsLabel> goods_;
    core::BigVector<InvoiceLabel> invoices_;
    std::vector<LotLabel> lots_;
};

// A finished report, as its window shows it; also the source the printed
// form of type 77 copies from.
struct SalesProfitResult : printforms::PrintSource {
    QString dataFolder;  // where the printed form finds the goods
    int form = 0;
    bool grouped = false;
    QString caption;
    QString labelLaikotarpis, labelKlientas, labelPreke, labelGrupe, labelPadalinys, labelAgentas;
    ProfitRows rows;
    int quantityDecimals = 2, priceDecimals = 2;
    bool cancelled = false;
    // The invoice lines not covered by lot links (form "Detali"), and the
    // error list written with them.
    QStringList errors;
    QString errorFile;
};

QStringList salesProfitTitles();

// A cell as the grid, printout, workbook, CSV and printed form read it:
// numbers padded to 12 as the report pads them, blank where none was written.
QString profitCell(const SalesProfitResult &r, const ProfitRow &row, int column);

// The sign of a sales line: -1 when the invoice's own type or else its
// payment term's type is "G".
int profitLineSign(const QString &invoiceType, const QString &termType);
// The VAT amount of a line: its own VAT amount, else worked out from the
// amount at the line's second rate, 0 without that rate.
double profitLineVat(double prSuma, double pvmSuma, double pvmPr2);
// The unit price a detailed sales line shows.
double profitUnitPrice(double prSuma, double vat, double quantity, double pvmPr2, double kaina, double proc, int sign);
// The profit percentage of a total: of the cost, 0 when the cost is 0.
double profitPercent(double sales, double cost);

// Builds the report. Cancelled, it keeps the rows so far without the total.
SalesProfitResult BuildSalesProfit(const SalesProfitParams &p, core::WorkProgress *progress = nullptr);
// The same report with the lines read in one join with their invoices and
// goods items (the read used under line or goods conditions), for comparison.
SalesProfitResult BuildSalesProfitJoined(const SalesProfitParams &p, core::WorkProgress *progress = nullptr);

class SalesProfitModel : public QAbstractTableModel {
public:
    explicit SalesProfitModel(const SalesProfitResult &result, QObject *parent = nullptr);
    void reload();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const SalesProfitResult &result_;
    int rows_ = 0;
};

// The CSV file's text (lines ending CR LF, ';' after every value), as
// Windows-1257 bytes; "PardPelnas.CSV".
inline constexpr char kSalesProfitCsvName[] = "PardPelnas.CSV";
QByteArray salesProfitCsv(const SalesProfitResult &r, const QString &companyHeading, const QString &today);

}  // namespace trade
