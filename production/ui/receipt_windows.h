// The production document that writes no materials off: its list TGamDF11
// (the production list in its other family) and its editor TGamDok2F over
// production::ProductionReceipt.
#pragma once

#include "production/document_printouts.h"
#include "production/production_receipt.h"
#include "production/ui/production_document_windows.h"
#include "production/ui/production_editor.h"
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

class TGamDok2F : public ProductionEditor {
    Q_OBJECT
public:
    TGamDok2F(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ProductionReceipt &model() { return model_; }
    QTableWidget *recipeGrid() const { return recipe_; }
    QCheckBox *confirmBox() const { return head_.confirm; }

    void StartNewProductionReceipt();
    bool LoadProductionReceipt(int purchaseNumber);
    bool StartProductionReceiptCopy(int purchaseNumber);
    void Uzrasyti();
    void DelBtnClick() override;

    void recordOk() override { Uzrasyti(); }
    void recordNew() override;
    void recordCopy() override;
    void recordDelete() override;
    QString recordFormName() const override { return QStringLiteral("GamDok2F"); }
    // "Spausdinti": the recipe page prints its recipe, the others open the
    // choice; the editor waits for either.
    void recordPrint() override;
    ProductionPrintValues printValues() const;

    void openNew() override { StartNewProductionReceipt(); }
    bool openStored(int purchaseNumber) override { return LoadProductionReceipt(purchaseNumber); }
    bool openCopy(int purchaseNumber) override { return StartProductionReceiptCopy(purchaseNumber); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    ProductionDocumentCore &document() override;
    bool untouchedNew() const override { return model_.isUntouchedNew(); }
    void showDocument() override;
    void showLines();
    void ShowMaterials();
    void ShowRecipe();
    void setReadOnly(bool readOnly);
    void productCellEdited(int row, int column, const QString &text) override;
    void stepInProducts() override;
    void pickProduct();
    // A new document's number taken by another: refused.
    bool leaveNumberEdit(QLineEdit *e) override;
    // Up to five characters: today; otherwise the date completed.
    void leaveDateEdit(QLineEdit *e) override;
    bool AskSaveChanges();
    void moveTo(int direction) override;

    ProductionReceipt model_;
    QLabel *recipeBase_ = nullptr;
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
