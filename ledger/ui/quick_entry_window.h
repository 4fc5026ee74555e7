// The quick-entry window "TfBuhOperIvedimas": the date and comment edits, the
// grid over QuickEntryModel with its pick lists, the record commands "Gerai"
// (post), "Naujas" (clear), "Spausdinti" and "Nutraukti", and the Excel button.
#pragma once

#include "core/ui/record_toolbar.h"
#include "core/widgets/pick_list.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QTableView>
#include <QWidget>

namespace ledger {

class QuickEntryModel;

// The grid: Enter (on release) walks the editable cells and appends a row
// after the last, '+' or '*' opens the column's pick list, Ctrl+Delete
// deletes a row after a question, and a new row left empty goes.
class QuickEntryGrid : public QTableView, public core::PickReceiver {
    Q_OBJECT
public:
    QuickEntryGrid(QuickEntryModel *model, QWidget *parent = nullptr);

    // Writes the cell being edited into the model.
    void commitEdit();
    // Opens the pick list of the current column when it has one; true then.
    bool pickForCurrentColumn(QChar key);

    // PickReceiver
    Kind pickReceiverKind() const override { return Kind::DataGrid; }
    bool canReceivePick() const override { return true; }
    void editRecord() override {}
    void setPickedText(const QString &value) override;
    QString selectedFieldName() const override;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    QuickEntryModel *model_;
    // Set by an Enter pressed in the grid or its cell editor: only its release
    // walks, so the release of an Enter that moved the focus here or closed a
    // message does not.
    bool enterPressed_ = false;
};

class TfBuhOperIvedimas : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TfBuhOperIvedimas(const QString &dataFolder, const QString &workFolder, QWidget *parent = nullptr);
    ~TfBuhOperIvedimas() override;

    QuickEntryModel *model() const { return model_; }
    QuickEntryGrid *grid() const { return grid_; }
    QLineEdit *dateEdit() const { return editData_; }
    QLineEdit *commentEdit() const { return editKomentaras_; }

    void recordOk() override;
    void recordNew() override;
    void recordPrint() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TfBuhOperIvedimas"); }

    void sbXLSClick();
    QSize sizeHint() const override { return QSize(920, 440); }

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void updateToolbar();
    void closeWindow();

    QuickEntryModel *model_;
    QLineEdit *editData_;
    QLineEdit *editKomentaras_;
    QToolButton *sbXLS_;
    QuickEntryGrid *grid_;
    bool closeWithoutQuestion_ = false;
};

void registerQuickEntryWindow(core::FormRegistry &registry);

}  // namespace ledger
