// The line grids of the sales invoice: one item model over the line buffer
// that every page ("Prekės", "P2", "P3", "P4", "PP", "Svoris") shows through
// its own column set; the computed columns (base-currency price and sum,
// other-language name and unit, margin); what leaving a column, a new line,
// the weight and excise fields, the price back-calculation, deleting and
// sorting do; and the Tab/Enter stops as a pure function. Views only format.
#pragma once

#include "sales/invoice/invoice_rows.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace sales {

class InvoiceModel;

// Fields a line grid shows; the model's columns are these in this order.
enum class LineField {
    Kodas, Pavadinimas, Vnt, Kiekis, Kaina, Proc, Suma, Pvm, Savikaina, Sutartis, Pkodas, Pastaba, GaliojaIki,
    Projekt, Objekt, IStraipsnis, Fondas, Artikulas, Pelnas, Pelningumas, Netto1, Netto2, Brutto1, Brutto2,
    AkcizoKodas, AkcizoTarifas, AkcizoSuma, KainLt, SumLt, PavKitaKalba, VntKitaKalba,
    Count
};

enum class GridLayout { Goods, P2, P3, P4, Profit, Weight };

// What decides the shown columns of a layout.
struct GridOptions {
    bool contractColumnShown = false;  // Sutartis
    bool costColumnShown = false;      // company write-off method "2"
    bool expenseItemsShown = false;    // IStraipsnis and Fondas
    bool otherLanguageShown = false;   // PavKitaKalba, VntKitaKalba
    bool boxes = false;                // Dezes: GaliojaIki counts boxes
};

struct GridColumn {
    LineField field;
    QString title;
    bool readOnly = false;
    int widthChars = 0;  // 0: the view's default
};

// The columns a page shows, in order.
QList<GridColumn> LayoutColumns(GridLayout layout, const GridOptions &options);
bool LayoutReadOnly(GridLayout layout);
QString FieldTitle(LineField field, bool boxes);
// The buffer's field name of a column ("Kodas", "Pkodas", "Artikulas"...), as
// pickers name the fields they fill; Count for a name no column has.
QString LineFieldName(LineField field);
LineField LineFieldByName(const QString &name);

// ---- Tab and Enter

struct TabStopSettings {
    bool boxes = false;         // Dezes
    bool goodsText = false;     // PrekTekstas
    bool projects = false;      // FAKTURA_NUO/Projektas
    bool budgetInstitution = false;
    bool confirmed = false;     // the invoice is confirmed
    bool editable = true;       // the grid takes edits
};

struct TabStop {
    int column = 0;         // index in the grid's columns
    bool nextLine = false;  // column 0 of the next line
    bool append = false;    // the line is to be appended (the current one is the last)
};

// Where Tab or Enter released on `column` (after the grid's own move) goes.
TabStop NextTabStop(const QList<LineField> &columns, int column, bool lastLine, const TabStopSettings &s);

// ---- picker keys

// What '+', '*' or '-' typed in a line grid column opens (the key is then
// swallowed); None lets the key through.
enum class LinePicker {
    None, GoodsGroups, StockAllDepartments, StockHeaderDepartment, StockRememberedDepartment, VatCodes,
    Projects, DepartmentProjects, Objects, DepartmentObjects, GoodsTexts, StockLots, StockLotsChoosing,
    Accounts, ExciseCodes
};

struct PickerSettings {
    bool editable = true;               // only while the main grid takes edits
    bool oneDepartment = false;         // DokPadalVienas
    bool projectsByDepartment = false;  // ProjektPagalPadalini
};

LinePicker PickerForKey(LineField field, QChar key, const PickerSettings &s);

// The keys a line grid hands to its window: Ctrl+Delete deletes the line,
// Ctrl+Insert opens the line transfer, the keypad '+' the price chooser (on a
// priced goods line), the contract picker or the department list.
enum class LineKey { None, DeleteLine, LineTransfer, PriceChooser, ContractPicker, DepartmentList };

struct LineKeyPress {
    int key = 0;
    bool ctrl = false;
    bool keypad = false;
};

// What a key pressed on `field` asks for; None lets it through. Nothing while
// the grid takes no edits; the price chooser only for a line with a goods code.
LineKey LineKeyFor(LineField field, const LineKeyPress &k, bool editable, bool hasGoods);

// ---- line arithmetic

// A new line's defaults: the quantity from PardPrekesKiekis and the header's
// contract; a text that is not a number leaves the field empty.
LineRow NewLineDefaults(const QString &defaultQuantity, const QString &contractText);

// Leaving Suma with KoreguotiKaina on: Suma rounded, the price taken back
// from it when the current price misses the sum by more than 0.03. True
// when the line is to be recomputed.
bool BackCalculatePrice(LineRow &line, double percent, int priceDecimals);

// Weight and excise handlers; true when the weight totals are to be redone.
void WeightsAfterQuantity(LineRow &line, int weightDecimals);
void WeightsAfterNetto1(LineRow &line, int weightDecimals);
bool WeightsAfterNetto2(LineRow &line, int weightDecimals);
void WeightsAfterBrutto1(LineRow &line, int weightDecimals);
bool WeightsAfterBrutto2(LineRow &line, int weightDecimals);
bool WeightsAfterExciseRate(LineRow &line);

// The margin percent over cost; nullopt when not shown.
std::optional<double> LineMargin(const LineRow &line, double rate, int units);

// ---- the item model

class LineGridModel : public QAbstractItemModel {
public:
    explicit LineGridModel(InvoiceModel &invoice, QObject *parent = nullptr);
    ~LineGridModel() override;

    // Window values the grids read.
    struct State {
        int priceDecimals = 2;
        int weightDecimals = 2;
        bool weights = false;        // PrekesSvoris
        bool adjustPrice = true;     // KoreguotiKaina: off, the price is not typed by hand
        bool surchargeFlag = false;  // company AntkPozymis: the percent is not taken off
        int language = 0;            // print language, 0..29
        bool otherLanguageShown = false;
        bool editingLines = true;    // the weight handlers' guard
        bool readOnly = false;       // confirmed or locked
        bool boxes = false;          // Dezes
        QString defaultQuantity;     // PardPrekesKiekis
        QString contractText;        // the header's contract edit
        int rememberedDepartment = 0;
        bool codeTyped = false;      // Kodas changed since the code column was entered
        QString rememberedExpiry;
        // Price and amount titles carry the invoice currency's sign, the
        // base-currency columns the base one; empty: the plain titles.
        QString currencySign;
        QString baseCurrencySign;
    };
    State state;
    // A department's sub-account; nullopt when the department is unknown.
    std::function<std::optional<QString>(int)> departmentSubAccount;
    // The weight and excise totals are to be summed again (RecalcWeightsAndExcise).
    std::function<void()> weightsChanged;
    // Deletes a goods text of a goods code.
    std::function<void(int goods, int text)> deleteGoodsText;

    // Reads the buffer again (after anything changed it outside).
    void reload();
    LineRow line(int row) const { return rows_.value(row); }
    int lineRow(int nr) const;

    // A value the program writes where the user may not type: the price with
    // KoreguotiKaina off (the price chooser). A read-only invoice takes none.
    bool writeByProgram(const QModelIndex &index, const QVariant &value);

    // Column exit (GridColExit) of the line at row; nothing in a read-only grid.
    void columnExit(int row, LineField field, bool codeTyped);
    // The line for a new grid row, appended to the buffer; its row.
    int appendNewLine();
    // DelBtnClick: question 7, the goods text, the line, the totals.
    bool deleteLine(int row);
    // Kodas order, or back to Nr order.
    void sortByCode(bool byCode);
    bool sortedByCode() const { return byCode_; }

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    QVariant value(const LineRow &l, LineField f) const;
    bool fieldChanged(LineRow &l, LineField f);  // true: sum the weights again
    void store(int row, const LineRow &l);
    void refreshRow(int row);
    void resort();
    const QHash<int, std::pair<QString, QString>> &otherLanguage() const;

    InvoiceModel &invoice_;
    QList<LineRow> rows_;
    bool byCode_ = false;
    bool programWrite_ = false;
    mutable QHash<int, std::pair<QString, QString>> otherNames_;
    mutable int otherNamesLanguage_ = -1;
};

}  // namespace sales
