// The contract editor TPoFSutartis and the order editor TPoFUzsakymas: the
// header's edits by field, the goods grid (and, for contracts, the payment
// plan), the pages and the record commands, over ContractModel/OrderModel.
#pragma once

#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

namespace contracts {

class ContractDocument;
class ContractModel;
class OrderModel;

class ContractEditorWindow : public QWidget, public core::RecordWindow, public core::ReopenableWindow {
    Q_OBJECT
public:
    ContractEditorWindow(const core::OpenRequest &request, QWidget *parent = nullptr);
    ~ContractEditorWindow() override;

    ContractDocument &document() { return *doc_; }
    ContractModel *contract() const { return contract_; }
    OrderModel *order() const { return order_; }
    QLineEdit *edit(const QString &field) const { return edits_.value(field); }
    core::RowsGridView *goodsGrid() const { return goodsGrid_; }
    core::RowsGridView *planGrid() const { return planGrid_; }

    // Shows the model's values in every control.
    void showDocument();
    // "Importas iš CSV" after its file dialog: the file's lines appended to
    // the order as unsaved changes; false when the file cannot be read.
    bool importFile(const QString &path);
    // "Užsakymas į EXCEL": the workbook "PARDUZSAK" written; its path.
    QString sbXLSClick();

    // RecordWindow
    void recordOk() override;
    void recordNew() override;
    void recordCopy() override;
    void recordDelete() override;
    void recordPrint() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override;
    int kind() const { return kind_; }
    // ReopenableWindow: a new or a stored contract asked for again (the
    // changes of the one shown asked about first).
    void reopen(const core::OpenRequest &request) override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    struct Field;
    void build();
    QLineEdit *addField(const Field &f, QWidget *page, class QGridLayout *grid, int row, int column);
    bool applyField(const QString &field, QLineEdit *e);
    bool pickOnKey(const QString &field, QLineEdit *e, QKeyEvent *k);
    void setReadOnlyMode(bool on);
    void openStored(int number, int version);
    void afterChange();
    void updateToolbar();
    void navigate(int to);
    void amend();
    void deleteLine();
    void deletePayment();
    bool lineText(int row, const QString &field, const QString &text);
    bool planText(int row, const QString &field, const QString &text);
    bool goodsKey(int row, const QString &field, QChar key);

    int kind_ = 0;
    std::unique_ptr<ContractDocument> doc_;
    ContractModel *contract_ = nullptr;
    OrderModel *order_ = nullptr;
    QHash<QString, QLineEdit *> edits_;
    QHash<QString, QLabel *> names_;
    QHash<QLineEdit *, QString> fieldOf_;
    QHash<QLineEdit *, QString> entered_;
    QLineEdit *commentTitle_ = nullptr;
    QCheckBox *settled_ = nullptr;
    QCheckBox *viewOnly_ = nullptr;
    QCheckBox *periodic_ = nullptr;
    QCheckBox *common_ = nullptr;
    QLabel *sumCaption_ = nullptr;
    QLabel *clientDepartment_ = nullptr;
    QLabel *goodsTotals_ = nullptr;
    QLabel *planTotals_ = nullptr;
    QPushButton *saveButton_ = nullptr;
    QPushButton *amendButton_ = nullptr;
    QPushButton *lineDelete_ = nullptr;
    QPushButton *planDelete_ = nullptr;
    QTabWidget *pages_ = nullptr;
    core::RowsGridModel *goodsModel_ = nullptr;
    core::RowsGridView *goodsGrid_ = nullptr;
    core::RowsGridModel *planModel_ = nullptr;
    core::RowsGridView *planGrid_ = nullptr;
    bool showing_ = false;
    bool readOnly_ = false;
};

void registerContractEditors(core::FormRegistry &registry);

}  // namespace contracts
