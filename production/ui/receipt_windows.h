// The production document that writes no materials off: its list TGamDF11
// (the production list in its other family) and its editor TGamDok2F over
// production::ProductionReceipt.
#pragma once

#include "core/ui/record_toolbar.h"
#include "production/document_printouts.h"
#include "production/production_receipt.h"
#include "production/ui/production_document_windows.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <vector>

namespace production {

class TGamDF11 : public TGamSar4Form {
    Q_OBJECT
public:
    TGamDF11(const QString &dataFolder, const QString &workFolder, QWidget *parent = nullptr)
        : TGamSar4Form(dataFolder, workFolder, true, parent) {}
};

class TGamDok2F : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TGamDok2F(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ProductionReceipt &model() { return model_; }
    QLineEdit *edit(int n) const { return head_.edits[size_t(n - 1)]; }  // Edit1 ... Edit8
    QTableWidget *productGrid() const { return products_; }
    QTableWidget *materialGrid() const { return materials_; }
    QTableWidget *recipeGrid() const { return recipe_; }
    QTabWidget *pages() const { return pages_; }
    QCheckBox *confirmBox() const { return head_.confirm; }

    void StartNewProductionReceipt();
    bool LoadProductionReceipt(int purchaseNumber);
    bool StartProductionReceiptCopy(int purchaseNumber);
    void Uzrasyti();
    void DelBtnClick();

    void recordOk() override { Uzrasyti(); }
    void recordNew() override;
    void recordCopy() override;
    void recordDelete() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("GamDok2F"); }
    bool leaveFocusedControl() override;
    // "Spausdinti": the recipe page prints its recipe, the others open the
    // choice; the editor waits for either.
    void recordPrint() override;
    ProductionPrintValues printValues() const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void showDocument();
    void showLines();
    void ShowMaterials();
    void ShowRecipe();
    void setReadOnly(bool readOnly);
    void productCellEdited(int row, int column, const QString &text);
    void stepInProducts();
    void pickProduct();
    bool leaveHeaderEdit(QLineEdit *e);
    bool AskSaveChanges();
    void moveTo(int direction);
    void touched();
    HeaderNameLookup headerNames() const;
    void updateToolbar();

    ProductionReceipt model_;
    QString folder_;
    EditorHeader head_;  // Edit1 ... Edit8, the names, "Pirkimo Nr.", "Patvirtinti"
    QLabel *recipeHeading_ = nullptr;
    QLabel *recipeBase_ = nullptr;
    QTabWidget *pages_ = nullptr;
    QTableWidget *products_ = nullptr;
    QTableWidget *materials_ = nullptr;
    QTableWidget *recipe_ = nullptr;
    QToolButton *delBtn_ = nullptr;
    bool typingRow_ = false;
    bool showing_ = false;
    bool closing_ = false;
    bool readOnly_ = false;
};

// The print choice of the document without write-off (TGSpForm1,
// "Dokumentas.Spausdinimas"): the products made, or the planned materials
// sorted by material or by product, of what the editor holds.
class TGSpForm1 : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TGSpForm1(const QString &dataFolder, const ProductionPrintValues &values, std::vector<ReceiptLine> lines,
              std::vector<PlannedMaterial> planned, QWidget *parent = nullptr);
    QRadioButton *button(int n) const;  // RadioButton1, 2, 4, 5
    // The chosen printout as it will be previewed.
    printforms::BandedReport chosenReport() const;
    void Print();

    void recordOk() override { Print(); }
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("GSpForm1"); }

private:
    QString folder_;
    ProductionPrintValues values_;
    std::vector<ReceiptLine> lines_;
    std::vector<PlannedMaterial> planned_;
    QRadioButton *products_ = nullptr, *materials_ = nullptr, *byMaterial_ = nullptr, *byProduct_ = nullptr;
};

void registerProductionReceiptWindows(core::FormRegistry &registry);

}  // namespace production
