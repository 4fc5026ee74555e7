// The document list windows: one row per document of a kind (cash expense
// orders, payments, purchase bills, purchase invoices, receipts, sales
// invoices) over the document header table, and the hand-over that opens the
// chosen document, or a new one, in its own window.
#pragma once

#include "core/open_request.h"

#include "core/ui/record_toolbar.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QHBoxLayout;
class QLabel;
class QMdiSubWindow;

namespace db {
class Table;
}

namespace core {

class GridModel;
class TDBSortGrid;
class TDataSource;
struct GridColumn;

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

class DocumentListWindow : public QWidget, public RecordWindow {
    Q_OBJECT
public:
    explicit DocumentListWindow(const DocumentListDef &def, QWidget *parent = nullptr);
    ~DocumentListWindow() override;

    const DocumentListDef &definition() const { return def_; }
    TDBSortGrid *grid() const { return grid_; }
    GridModel *model() const;
    // The field of each column; empty for the mark.
    QStringList columnFields() const;
    bool tableMissing() const { return missing_; }
    QString cashTerm() const { return cashTerm_; }

    // Follows the activation of its MDI sub-window (after it was added).
    void watchActivation();
    // The activation: filter (purchase bills of company type 1), refresh, toolbar.
    void activateList();
    // Reads the rows again (filter included), the toolbar left alone.
    void reloadRows();
    // Sorts by the order of a column; columns beyond the orders have none.
    void sortByColumn(int column);
    // "Gerai", Enter, double click: the selected document; with
    // NewRecordRequested set a new one.
    // The document of the current row, or a new one.
    void openDocument(bool newRecord = false);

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
    void openHelperWindow(const OpenRequest &request);
    bool empty() const;

    DocumentListDef def_;
    std::unique_ptr<db::Table> table_;
    QList<GridColumn> gridColumns() const;
    TDataSource *source_ = nullptr;
    TDBSortGrid *grid_ = nullptr;
    QLabel *missingLabel_ = nullptr;
    bool missing_ = false;
    QString cashTerm_ = QStringLiteral("aaa");
    bool watching_ = false;
    int tableListener_ = 0;
};

// Registers the six lists by class name ("F": one window each); also the
// helper windows their buttons make as known names.
void registerDocumentLists();

}  // namespace core
