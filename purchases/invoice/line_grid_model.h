// The goods lines of the purchase invoice as the window's five grids show
// them: one item model over the lines buffer, each grid ("Prekės",
// "Faktinis ir fizinis kiekiai", "Pardavimo kaina", "Svoris", "Artikulas")
// a column set of it; the computed columns (unit cost, base-currency price
// and sum); a typed value stored and the column's rule run at once; and the
// Enter stops and picker keys as pure functions. Views only format.
#pragma once

#include "purchases/invoice/invoice_rows.h"

#include <QAbstractItemModel>
#include <QList>
#include <QString>

namespace purchases {

class PurchaseInvoiceModel;

enum class LineField {
    Kodas, Pavadinimas, Vnt, Kiekis, Kaina, Savikaina, Suma, Pvm, Padalinys, Sutartis, Pazymeta, Tekstas,
    GaliojaIki, Projekt, Objekt, Istraipsnis, Fondas, FizinisKiekis, PardKaina, PardSuma, Nuolaida, Netto1, Netto2,
    Brutto1, Brutto2, Artikulas, KainLt, SumLt,
    Count
};

// The grids: Grid ("Prekės"), DBGrid2, DBGrid3, DBGrid5, DBGrid6.
enum class LineGrid { Goods, Quantities, SalePrice, Weight, Article };

struct LineGridOptions {
    bool contractColumn = false;  // SUTARTYS/PIRKIMOEILUTEJE
    bool expenseItems = false;    // Istraipsnis (and Fondas for a budget institution)
    bool fundColumn = false;
    bool baseView = false;        // KainLt and SumLt in place of Savikaina, Suma and Pvm
};

struct LineColumn {
    LineField field;
    QString title;
    bool readOnly = false;
};

QList<LineColumn> GridColumns(LineGrid grid, const LineGridOptions &options);
QString LineFieldName(LineField field);

// ---- Enter and Tab
struct LineStopSettings {
    bool budgetInstitution = false;
    bool lineTexts = false;  // "Prekės pastaba" in use
    bool projects = false;   // FAKTURA_NUO/Projektas
    bool objects = false;    // FAKTURA_NUO/Objektas
};

struct LineStop {
    int column = 0;
    bool nextLine = false;  // first column of the next line (appended past the last)
};

// Where Enter or Tab released on `column` of the grid goes.
LineStop NextLineStop(LineGrid grid, const QList<LineField> &columns, int column, const LineStopSettings &s);

// ---- picker keys
enum class LinePicker { None, AllGoods, StockedGoods, OtherGoods, VatCodes, Departments, Projects, Objects,
                        DepartmentProjects, DepartmentObjects, Accounts, Contracts };

// What a key typed on `field` opens; None lets it through. Nothing while the
// grid takes no edits.
LinePicker LinePickerFor(LineGrid grid, LineField field, QChar key, bool keypad, bool editable,
                         bool projectsByDepartment);

// ---- the item model
class LineGridModel : public QAbstractItemModel {
public:
    explicit LineGridModel(PurchaseInvoiceModel &invoice, QObject *parent = nullptr);

    // Reads the buffer again (after anything changed it outside).
    void reload();
    LineRow line(int row) const { return rows_.value(row); }
    // A new line appended to the buffer; its row.
    int appendNewLine();
    // The grid takes edits (the window editable, the VAT not typed, no box checked).
    bool editable() const;
    int decimalsOf(LineField field) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

    // Titles of the priced columns carry these signs.
    QString currencySign, baseSign;

private:
    QVariant value(const LineRow &l, LineField f) const;

    PurchaseInvoiceModel &invoice_;
    QList<LineRow> rows_;
};

}  // namespace purchases
