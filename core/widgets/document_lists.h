// The frame of the document list windows: one row per document of a kind
// over the document header table, and the hand-over that opens the chosen
// document, or a new one, in its own window. Each subsystem describes and
// registers its lists (payments/ui: cash expense orders, payments, receipts;
// purchases/ui: purchase bills and invoices; sales/ui: sales invoices).
#pragma once

#include "core/open_request.h"

#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"
#include "platform/forward.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QVariant;

namespace core {

class FormRegistry;
class GridModel;
class PaymentTermTypes;
class TDBSortGrid;
class TDataSource;
struct GridColumn;

struct ListColumn {
    QString field;  // empty for a computed column
    QString title;
    // A computed column of its own (without it an empty field is the mark):
    // the fields it reads and its value from them.
    QStringList inputs = {};
    std::function<QVariant(const QVariantList &inputs)> calc = {};
};

// Builders for the lists' tables: a column of a field (its title the field's
// name unless given), the computed mark column, a list of field names.
ListColumn listColumn(const char *field, const char *title = nullptr);
ListColumn markColumn(const char *title);
QStringList fieldNames(std::initializer_list<const char *> names);

// A button above the grid that opens a window of its own.
struct ListButton {
    QString name;
    QString caption;
    QString toolTip;
    OpenRequest request;
};

// The mark of one row from the row's markInputs and the payment terms'
// types (a return is a document on any term of type "G").
using ListMarkRule = std::function<QString(const QVariantList &inputs, const PaymentTermTypes &terms)>;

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
    // The computed mark column (a column without a field); the payment
    // terms are read when the window is made.
    QStringList markInputs;
    ListMarkRule mark;
    QHash<QString, int> fieldTags;  // pick-list kinds the filter window offers
    QList<ListButton> buttons;
    // At each activation, before the refresh (a filter of the list's table).
    std::function<void(db::Table &table)> onActivate;
    // The document window's own values, handed with every open.
    std::shared_ptr<const OpenPayload> documentPayload;
    // Closing the list closes the cached look-up tables.
    bool closesLookupTables = false;
    // Lists whose documents are copied, deleted and closed there: "Kopija"
    // opens the selected document as a copy (NewRecordRequested and
    // CopyRequested), "Pašalinti" hands the selected row's values (by field
    // name) to deleteDocument, "Nutraukti" closes the list.
    bool copies = false;
    std::function<void(const QVariantMap &row)> deleteDocument;
    bool closes = false;
};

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
    const PaymentTermTypes &paymentTerms() const { return *terms_; }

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
    void openDocument(bool newRecord = false, bool copy = false);

    // RecordWindow
    void recordOk() override { openDocument(); }
    void recordNew() override;
    void recordCopy() override;
    void recordDelete() override;
    void recordCancel() override;
    std::array<bool, RecordActionCount> offeredActions() const override;
    ToolbarState toolbarState() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void readPaymentTerms();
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
    std::shared_ptr<const PaymentTermTypes> terms_;
    bool watching_ = false;
    int tableListener_ = 0;
};

// Registers a list by class name ("F": one window); the classes its buttons
// open become known names.
void registerDocumentList(FormRegistry &registry, DocumentListDef def);

}  // namespace core
