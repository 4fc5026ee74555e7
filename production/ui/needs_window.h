// TGamkalF "Žaliavų poreikių kalkuliacija": the needs calculation over
// production::NeedsCalculation.
#pragma once

#include "core/ui/record_toolbar.h"
#include "production/needs.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

namespace production {

// A widget window over a NeedsCalculation that it holds by value, with edits for department and
// date, a tab widget and three grids for products, needs and recipe. The shared record toolbar
// reaches it through the RecordWindow overrides, which cover print, cancel, the offered actions
// and the toolbar state. The private methods split the work into showing each grid, taking in cell
// edits and handling the moment a field is left.
class TGamkalF : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TGamkalF(const QString &dataFolder, const QString &workFolder, QWidget *parent = nullptr);
    // Returns a reference into the window itself, so it must not be kept after the window is
    // destroyed.
    NeedsCalculation &model() { return model_; }
    QLineEdit *departmentEdit() const { return department_; }  // Edit1
    QLineEdit *dateEdit() const { return date_; }              // Edit2
    QLabel *departmentName() const { return departmentName_; }  // Label5
    QRadioButton *byProduct() const { return byProduct_; }
    QTabWidget *pages() const { return pages_; }
    QTableWidget *productGrid() const { return products_; }  // DBGrid1
    QTableWidget *needsGrid() const { return needs_; }        // DBGrid3
    QTableWidget *recipeGrid() const { return recipe_; }      // DBGrid2

    // "Spausdinti": the printout of the page shown.
    void recordPrint() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("GamkalF"); }
    bool leaveFocusedControl() override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void showProducts();
    void showNeeds();
    void showRecipe();
    void pageChanged(int page);
    void cellEdited(int row, int column, const QString &text);
    void stepInGrid();
    // Reports a bool, so its caller can react to the outcome; leaveDate has no result to report.
    bool leaveDepartment();
    void leaveDate();
    // Ctrl+Insert: the products of the register's sales carried in.
    void transferProducts();

    NeedsCalculation model_;
    QLineEdit *department_ = nullptr;
    QLineEdit *date_ = nullptr;
    QLabel *departmentName_ = nullptr;
    QRadioButton *byCode_ = nullptr;
    // The one radio button of the pair with a public accessor, so outside code reads the choice
    // through it.
    QRadioButton *byProduct_ = nullptr;
    QTabWidget *pages_ = nullptr;
    QTableWidget *products_ = nullptr;
    QTableWidget *needs_ = nullptr;
    QTableWidget *recipe_ = nullptr;
    QLabel *recipeHeading_ = nullptr;  // Label19
    QLabel *recipeBatch_ = nullptr;    // Label20
    bool showing_ = false;
};

void registerNeedsWindow(core::FormRegistry &registry);

}  // namespace production
