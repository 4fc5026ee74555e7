// The recipe list TfGamReceptSar and the recipe editor TGamRec over
// production::RecipeModel.
#pragma once

#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "production/recipes.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <vector>

namespace production {

class TfGamReceptSar : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfGamReceptSar(const QString &dataFolder, QWidget *parent = nullptr);
    ~TfGamReceptSar() override;
    QTableWidget *grid() const { return grid_; }
    void refresh();
    // "Gerai", Enter and a double click; "Naujas".
    void OpenRecipe();
    void NewRecipe();

    void recordOk() override { OpenRecipe(); }
    void recordNew() override { NewRecipe(); }
    // "Spausdinti": the selection of the recipe-list printout.
    void recordPrint() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("fGamReceptSar"); }

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QString folder_;
    QTableWidget *grid_ = nullptr;
    std::vector<RecipeListRow> rows_;
    int listener_ = 0;
};

class TGamRec : public QWidget, public core::RecordWindow, public core::ReopenableWindow {
    Q_OBJECT
public:
    // productCode 0: a new recipe.
    TGamRec(const QString &dataFolder, const QString &workFolder, int productCode, QWidget *parent = nullptr);
    RecipeModel &model() { return model_; }
    QLineEdit *edit(int n) const { return edits_[size_t(n - 1)]; }  // Edit1 ... Edit6
    QTableWidget *materialGrid() const { return materials_; }
    QTableWidget *costGrid() const { return costs_; }
    QTabWidget *pages() const { return pages_; }

    void ConfirmRecipe();
    void DelBtnClick();
    // "Ataskaitą į EXCEL": the sheet of the recipe, saved as "GamRecept";
    // the file written (empty when none was).
    QString sbXLSClick();
    const QString &lastWorkbook() const { return lastWorkbook_; }

    void recordOk() override { ConfirmRecipe(); }
    void recordNew() override;
    void recordCopy() override;
    void recordDelete() override;
    // "Spausdinti": the stored recipe, or a new one as typed, previewed.
    void recordPrint() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("GamRec"); }
    bool leaveFocusedControl() override;
    // A picker's choice handed back to the product code or the line it was for.
    void reopen(const core::OpenRequest &request) override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void showHeader();
    void showLines();
    void cellEdited(QTableWidget *grid, int row, int column, const QString &text);
    // Enter in a grid: the next column, or a new line after the last one.
    void stepInGrid(QTableWidget *grid);
    bool leaveProductCode();
    bool leaveQuantity();
    void moveTo(int direction);
    void updateToolbar();
    // '*' or '+' typed: the picker for the product (1), a material line (2)
    // or an account line (3); this window disabled until it hands back.
    void openPicker(int target, int row, const char *className, int kind);
    bool pickKey(QObject *o, const QKeyEvent *k);

    RecipeModel model_;
    QString folder_;
    QString lastWorkbook_;
    int pickFor_ = 0;
    int pickRow_ = -1;
    std::vector<QLineEdit *> edits_;
    QTabWidget *pages_ = nullptr;
    QTableWidget *materials_ = nullptr;
    QTableWidget *costs_ = nullptr;
    bool showing_ = false;
    bool closing_ = false;
};

void registerRecipeWindows(core::FormRegistry &registry);

}  // namespace production
