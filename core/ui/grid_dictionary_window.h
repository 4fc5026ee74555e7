// The window of a small dictionary edited in one grid: the grid over its
// model, "Gerai" saves and closes (or stays, when the dictionary says so),
// "Naujas" appends a row, "Pašalinti" deletes the current row, "Nutraukti" closes without saving; the close box
// asks the dictionary's question. The dictionary gives the model and its rules.
#pragma once

#include "core/ui/grid_edit_view.h"
#include "core/ui/record_toolbar.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace core {

struct GridDictionaryButton {
    QString text;
    std::function<void()> onClick;
};

struct GridDictionaryDef {
    QString className;
    QString caption;
    GridEditModel *grid = nullptr;
    std::function<bool()> save;                        // true when saved
    std::function<bool(int row)> deleteRow;
    std::function<bool()> confirmClose;                // true when the window may close
    std::function<bool(int row, int column)> columnCheck;
    QMap<int, int> pickKinds;                          // column -> pick list kind
    std::shared_ptr<void> owner;                       // keeps the dictionary's model alive
    bool stayOpenOnSave = false;                       // "Gerai" saves and the window stays
    QList<GridDictionaryButton> buttons;               // under the grid (exports, ...)
    std::function<void()> print;                       // "Spausdinti"; empty: none
    // The commands offered; empty: Gerai, Naujas, Pašalinti, Nutraukti, Spausdinti.
    QList<RecordAction> actions;
    bool geraiWhileModified = false;                   // Gerai enabled only with edits
    // A refused check of the cell "Gerai" leaves stops the save (by default
    // the save goes on, as the VAT rates' does).
    bool refusedCheckStopsSave = false;
    // Where a refused save puts the grid; by default the row the write
    // failed on.
    std::function<QModelIndex()> failedCell;
};

class GridDictionaryWindow : public QWidget, public RecordWindow {
    Q_OBJECT
public:
    explicit GridDictionaryWindow(const GridDictionaryDef &def, QWidget *parent = nullptr);
    ~GridDictionaryWindow() override;

    GridEditView *view() const { return view_; }

    void recordOk() override;
    void recordNew() override;
    void recordDelete() override;
    void recordCancel() override;
    void recordPrint() override;
    std::array<bool, RecordActionCount> offeredActions() const override;
    ToolbarState toolbarState() const override;
    QString recordFormName() const override { return def_.className; }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void closeWindow();
    void updateToolbar();
    GridDictionaryDef def_;
    GridEditView *view_ = nullptr;
    bool closeWithoutQuestion_ = false;
};

}  // namespace core
