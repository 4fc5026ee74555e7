// The income report definitions: the list TPoFSutPaj1 (code and name, read
// again at every activation; "Gerai", Enter or a double click open the
// current one, "Naujas" a new one) and the editor TPoFSutPaj2 over
// contracts::IncomeDefinitionModel (the code, the name and the grid of
// columns A..Z with its add and delete buttons).
#pragma once

#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QTableView>
#include <QWidget>

#include <memory>

namespace contracts {

class IncomeDefinitionModel;

class TPoFSutPaj1 : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TPoFSutPaj1(const QString &dataFolder, QMdiArea *area, QWidget *parent = nullptr);
    ~TPoFSutPaj1() override;

    core::TDBSortGrid *grid() const { return grid_; }
    int rowCount() const;
    void reload();
    // Opens the editor on the current definition (nothing when the list is
    // empty) or on a new one.
    void OpenDefinition(bool newOne);

    void recordOk() override { OpenDefinition(false); }
    void recordNew() override { OpenDefinition(true); }
    void recordCopy() override { OpenDefinition(false); }
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    std::unique_ptr<db::Table> table_;
    core::TDataSource *source_;
    core::TDBSortGrid *grid_;
    QMdiArea *area_;
    int listener_ = 0;
};

// The columns' grid: Enter goes to the next editable cell, wrapping to the
// next row and adding a column after the last one.
class IncomeColumnsGrid : public QTableView {
    Q_OBJECT
public:
    explicit IncomeColumnsGrid(IncomeDefinitionModel *model, QWidget *parent = nullptr);
    void moveNext();
    // Writes an open cell editor into the model and closes it.
    void commitOpenEditor();

signals:
    void focusChanged(bool in);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    IncomeDefinitionModel *model_;
};

class TPoFSutPaj2 : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    // kodas: the definition to show; newOne: a new definition at once.
    TPoFSutPaj2(const QString &dataFolder, int kodas, bool newOne, QWidget *parent = nullptr);
    ~TPoFSutPaj2() override;

    IncomeDefinitionModel &model() { return *model_; }
    QLineEdit *kodasEdit() const { return kodas_; }
    QLineEdit *nameEdit() const { return name_; }
    IncomeColumnsGrid *grid() const { return grid_; }
    QToolButton *addButton() const { return add_; }
    QToolButton *deleteButton() const { return delete_; }

    void recordOk() override;
    void recordNew() override;
    void recordDelete() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    bool leaveFocusedControl() override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void showDefinition();
    bool kodasExit();
    void rowChanged(int current, int previous);

    std::unique_ptr<IncomeDefinitionModel> model_;
    QLineEdit *kodas_;
    QLineEdit *name_;
    IncomeColumnsGrid *grid_;
    QToolButton *add_;
    QToolButton *delete_;
    bool closing_ = false;
    bool returning_ = false;
};

void registerIncomeDefinitionWindows(core::FormRegistry &registry);

}  // namespace contracts
