// The act windows of the put-into-service (TfrmEksplAkt), write-off
// (TfrmNurasAkt) and sale (TfrmPardAkt) acts over ActModel, their lists
// (TfrmEA_List, TfrmNA_List, TfrmPA_List) and the inventory-number picker
// TfrmSelInvNr they open.
#pragma once

#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/window_parts.h"
#include "fixedassets/acts/act_model.h"
#include "fixedassets/acts/inventory_picker.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"
#include "documents/forward.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QWidget>

#include <memory>

namespace fixedassets {

// The lines of the act as the grid shows and edits them.
class ActLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        const char *field;  // nullptr: the reason's name
        QString title;
        enum Kind { Whole, Text, Date, Amount, Reason } kind;
        bool editable;
    };
    ActLinesModel(ActModel *act, QObject *parent = nullptr);
    const QList<Column> &columns() const { return columns_; }
    int columnOf(const char *field) const;
    // The model's rows changed (another act, lines added or removed).
    void reset();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    void edited();

private:
    ActModel *act_;
    QList<Column> columns_;
};

class ActWindow : public QWidget, public core::RecordWindow, public core::ReopenableWindow {
    Q_OBJECT
public:
    ActWindow(ActKind kind, const QString &folder, QWidget *parent = nullptr);
    ~ActWindow() override;

    ActModel &act() { return *act_; }
    QLineEdit *edit(const char *field) const;
    QLabel *nameLabel(const char *field) const;
    QLabel *positionLabel(int member) const { return positions_[size_t(member)]; }
    QTableView *lineGrid() const { return grid_; }
    ActLinesModel *lineModel() const { return lines_; }
    QLabel *totalLabel(int i) const { return totals_[size_t(i)]; }
    QPushButton *newOperationButton() const { return newOperation_; }
    QPushButton *removeOperationButton() const { return removeOperation_; }
    QTableWidget *operationGrid() const { return operationGrid_; }
    QLabel *operationLabel(int i) const { return opLabels_[size_t(i)]; }
    QTabWidget *pages() const { return pages_; }

    // ShowAct; StartNewAct; SaveAct; DeleteAct; the act's move.
    void ShowAct(int id);
    void StartNewAct();
    bool SaveAct();
    void DeleteAct();
    void moveAct(ActModel::Move where);
    // "+" in the number column: the picker chooses the current line's card.
    void PickCardForLine();
    // "Suma"; "Nauja operacija"; "Pašalinti operaciją"; "Nurašymą į EXCEL".
    void showTotals();
    void NewOperation();
    void RemoveOperation();
    QString ExportToExcel();

    void recordOk() override { SaveAct(); }
    void recordNew() override { StartNewAct(); }
    void recordDelete() override { DeleteAct(); }
    void recordPrint() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override;
    void reopen(const core::OpenRequest &request) override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void showAct();
    void showNames();
    void showOperation();
    void headerLeft(const QString &field, QLineEdit *e);
    bool commitHeader();
    void step(QWidget *from, bool next);
    void updateToolbar();
    int currentLine() const;

    ActKind kind_;
    QString folder_;
    std::unique_ptr<ActModel> act_;
    core::CardEdits edits_;
    QList<QWidget *> order_;
    std::array<QLabel *, 3> positions_{};
    QTabWidget *pages_ = nullptr;
    QTableView *grid_ = nullptr;
    ActLinesModel *lines_ = nullptr;
    std::array<QLabel *, 3> totals_{};
    QPushButton *newOperation_ = nullptr;
    QPushButton *removeOperation_ = nullptr;
    QTableWidget *operationGrid_ = nullptr;
    std::array<QLabel *, 5> opLabels_{};  // number, date, comment, debit, credit
    bool showing_ = false;
};

// The list of one kind's acts over the lines of the selected act.
class ActListWindow : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    ActListWindow(ActKind kind, const QString &folder, QWidget *parent = nullptr);

    QTableWidget *actGrid() const { return acts_; }
    QTableWidget *lineGrid() const { return lines_; }
    QLineEdit *commentEdit() const { return comment_; }
    void refresh();
    void OpenSelectedAct();
    void NewAct();

    void recordOk() override { OpenSelectedAct(); }
    void recordNew() override { NewAct(); }
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void showLines();
    ActWindow *actWindow();

    ActKind kind_;
    QString folder_;
    QList<ActListRow> rows_;
    QTableWidget *acts_ = nullptr;
    QTableWidget *lines_ = nullptr;
    QLineEdit *comment_ = nullptr;
};

// TfrmSelInvNr "Pasirinkite Inv. Nr.": the candidates of the caller in a
// table of its own; the number of the row under the cursor when it closes.
class TfrmSelInvNr : public QDialog {
    Q_OBJECT
public:
    TfrmSelInvNr(const QString &folder, PickerCaller caller, QWidget *parent = nullptr);
    ~TfrmSelInvNr() override;

    core::TDBSortGrid *grid() const { return grid_; }
    QString picked() const { return picked_; }
    int candidateCount() const;

    void done(int r) override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    std::unique_ptr<documents::WorkTable> candidates_;
    std::unique_ptr<db::Table> table_;
    core::TDataSource *source_ = nullptr;
    core::TDBSortGrid *grid_ = nullptr;
    core::TSearchPanel *search_ = nullptr;
    QString picked_;
};

// The picker shown modally for the caller; its answer (empty: none).
QString PickInventoryNumber(const QString &folder, PickerCaller caller, QWidget *parent = nullptr);

void registerActWindows(core::FormRegistry &registry);

}  // namespace fixedassets
