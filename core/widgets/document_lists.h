// The document list windows: one row per document of a kind (cash expense
// orders, payments, purchase bills, purchase invoices, receipts, sales
// invoices) over the document header table, and the hand-over that opens the
// chosen document, or a new one, in its own window.
#pragma once

#include "core/record_toolbar.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QHBoxLayout;
class QLabel;
class QMdiSubWindow;
class QTableView;

namespace db {
class Table;
}

namespace core {

// The computed mark column of a list.
enum class ListMark { None, PurchaseBill, PurchaseInvoice, SalesInvoice };

struct ListColumn {
    QString field;  // empty for the computed mark
    QString title;
};

struct DocumentListDef {
    QString className;
    QString caption;
    QString table;
    QString initialOrder;
    QList<ListColumn> columns;
    // Further fields shown after the columns; the hidden ones are left out.
    bool furtherFields = false;
    QStringList hiddenFields;
    QHash<QString, QString> fieldTitles;  // titles of the further fields
    QStringList orders;                   // per column, from the first
    QString documentClass;
    int newDocumentValue = 0;
    ListMark mark = ListMark::None;
    QHash<QString, int> fieldTags;  // pick-list kinds the filter window offers
};

// The six lists, in menu order: TKioSar, TMokSar, TPirfsar, TPirkSar, TIplSar, TPardSar.
const QList<DocumentListDef> &documentListDefs();
const DocumentListDef *documentListDef(const QString &className);

// The mark of one row: "Gr", "Kiekis", "Gamyba" or empty. cashTerm is the
// payment-term code of type "G".
QString documentListMark(ListMark mark, const QString &cashTerm, const QString &mterm,
                         const QString &tpoz, const QString &pknyg, const QString &gpoz,
                         const QString &tipas);

// Rows of a table cursor read a page at a time as the view scrolls (never the
// whole table). To be replaced by TDBSortGrid's model once it is in.
class PagedTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    PagedTableModel(const DocumentListDef &def, db::Table *table, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // Reads again from the first record (the cursor may have a new order).
    void reload();
    void setCashTerm(const QString &code) { cashTerm_ = code; }
    // The first field of the table in a loaded row.
    QVariant documentNumber(int row) const;
    QStringList columnFields() const;

    static constexpr int kPageSize = 100;

private:
    struct Row {
        QVariant key;
        QStringList cells;
    };
    void readPage();
    void setUpColumns();

    const DocumentListDef &def_;
    db::Table *table_;
    QList<ListColumn> columns_;
    std::vector<Row> rows_;
    bool atEnd_ = true;
    QString cashTerm_;
};

class DocumentListWindow : public QWidget, public RecordWindow {
    Q_OBJECT
public:
    explicit DocumentListWindow(const DocumentListDef &def, QWidget *parent = nullptr);
    ~DocumentListWindow() override;

    const DocumentListDef &definition() const { return def_; }
    QTableView *grid() const { return grid_; }
    PagedTableModel *model() const { return model_; }
    bool tableMissing() const { return missing_; }
    QString cashTerm() const { return cashTerm_; }

    // Follows the activation of its MDI sub-window (after it was added).
    void watchActivation();
    // The activation: filter (purchase bills of company type 1), refresh, toolbar.
    void activateList();
    // Sorts by the order of a column; columns beyond the orders have none.
    void sortByColumn(int column);
    // "Gerai", Enter, double click: the selected document; with
    // NewRecordRequested set a new one.
    void openDocument();

    // RecordWindow
    void recordOk() override { openDocument(); }
    void recordNew() override;
    std::array<bool, RecordActionCount> offeredActions() const override;
    ToolbarState toolbarState() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void readCashTerm();
    void addExtraButtons(QHBoxLayout *row);
    void openHelperWindow(const QString &className);
    bool empty() const;

    DocumentListDef def_;
    std::unique_ptr<db::Table> table_;
    PagedTableModel *model_ = nullptr;
    QTableView *grid_ = nullptr;
    QLabel *missingLabel_ = nullptr;
    bool missing_ = false;
    QString cashTerm_ = QStringLiteral("aaa");
    bool watching_ = false;
};

// Registers the six lists by class name ("F": one window each); also the
// helper windows their buttons make as known names.
void registerDocumentLists();

}  // namespace core
