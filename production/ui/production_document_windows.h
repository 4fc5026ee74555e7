// The production document list TGamSar4Form and the production document
// editor TGamDok4Form over production::ProductionDocument.
#pragma once

#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "production/production_document.h"
#include "production/ui/production_editor.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"
#include "documents/forward.h"

#include <QWidget>

#include <memory>
#include <vector>

class QKeyEvent;
class QResizeEvent;

namespace production {

struct ProductionPrintValues;

class TGamSar4Form : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TGamSar4Form(const QString &dataFolder, const QString &workFolder, QWidget *parent = nullptr);
    ~TGamSar4Form() override;
    // The list of the documents that write no materials off (TGamDF11): its
    // caption and columns, its editor TGamDok2F and its deletion.
    TGamSar4Form(const QString &dataFolder, const QString &workFolder, bool withoutWriteOff, QWidget *parent);
    core::TDBSortGrid *grid() const { return grid_; }
    core::TFilterButton *filterButton() const { return filter_; }
    core::TFindButton *findButton() const { return find_; }
    core::TSearchPanel *searchPanel() const { return search_; }
    // The list's snapshot in the work folder (Gamyb1).
    QString listTable() const;
    // Builds the snapshot again, the current document kept in view.
    void refresh();
    void Atidaryti();
    void Naujas();
    void Kopija();
    void Pasalinti();

    void recordOk() override { Atidaryti(); }
    void recordNew() override { Naujas(); }
    void recordCopy() override { Kopija(); }
    void recordDelete() override { Pasalinti(); }
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override {
        return withoutWriteOff_ ? QStringLiteral("GamDF11") : QStringLiteral("GamSar4Form");
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    // The purchase number and "T" sign of the grid's current row; 0 when none.
    int currentPurchase(QString *tpoz = nullptr) const;
    bool empty() const;
    void openEditor(int purchaseNumber, bool copy);

    QString folder_;
    bool withoutWriteOff_ = false;
    std::unique_ptr<documents::WorkTable> list_;
    std::unique_ptr<db::Table> table_;
    core::TDataSource *source_ = nullptr;
    core::TDBSortGrid *grid_ = nullptr;
    core::TFilterButton *filter_ = nullptr;
    core::TFindButton *find_ = nullptr;
    core::TSearchPanel *search_ = nullptr;
    QWidget *arrow_ = nullptr;
    int listener_ = 0;
};

class TGamDok4Form : public ProductionEditor, public core::ReopenableWindow {
    Q_OBJECT
public:
    TGamDok4Form(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ProductionDocument &model() { return model_; }
    QTableWidget *shortageGrid() const { return shortages_; }

    // The list's three ways in; false (the window closes) for a document
    // not found.
    void OpenNewProductionDocument();
    bool OpenProductionDocument(int purchaseNumber);
    bool OpenProductionDocumentCopy(int purchaseNumber);

    void Uzrasyti();
    void DelBtnClick() override;

    void recordOk() override { Uzrasyti(); }
    void recordNew() override;
    void recordCopy() override;
    void recordDelete() override;
    void recordPrint() override;
    QString recordFormName() const override { return QStringLiteral("GamDok4Form"); }
    // The shortage printout of the "Trūkumai" page.
    void Button1Click();
    void openNew() override { OpenNewProductionDocument(); }
    bool openStored(int purchaseNumber) override { return OpenProductionDocument(purchaseNumber); }
    bool openCopy(int purchaseNumber) override { return OpenProductionDocumentCopy(purchaseNumber); }
    // A picker's choice handed back to the recipe line it was opened for.
    void reopen(const core::OpenRequest &request) override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    ProductionDocumentCore &document() override;
    bool untouchedNew() const override { return model_.isUntouchedNew(); }
    void confirmToggled(bool on) override;
    void showDocument() override;
    void showLines();
    void showRecipe();
    void recipeCellEdited(int row, int column, const QString &text);
    void stepInRecipe();
    // '*' or '+' in a recipe line's code: the materials (or group) picker,
    // or for an account line the account picker; false for other keys.
    bool recipePickKey(const QKeyEvent *k);
    void showPreview();
    void showTakes(const std::vector<PlanTake> &takes);
    void showAccountLines(const std::vector<PlanAccountLine> &lines);
    void showShortages();
    void setReadOnly(bool readOnly);
    void productCellEdited(int row, int column, const QString &text) override;
    void stepInProducts() override;
    // A date typed is completed; an empty one stays.
    void leaveDateEdit(QLineEdit *e) override;
    // A code changed on a stored document asks for the stock again; the
    // receiving department's accounts follow its code.
    bool headerCodeTaken(QLineEdit *e, bool found) override;
    bool AskSaveChanges();
    void moveTo(int direction) override;
    void updateToolbar() override;
    // Ctrl+Insert: the products of the register's sales carried in.
    void transferProducts();
    ProductionPrintValues printValues() const;

    ProductionDocument model_;
    QLabel *writeOffNumber_ = nullptr;
    QLabel *recalculate_ = nullptr;  // Label14
    QLabel *recipeKind_ = nullptr;   // Label23
    QRadioButton *documentRecipe_ = nullptr;
    QRadioButton *baseRecipe_ = nullptr;
    QTableWidget *accounts_ = nullptr;
    QTableWidget *shortages_ = nullptr;
    QToolButton *save_ = nullptr;  // SBtn5
    QRadioButton *shortageByProduct_ = nullptr;
    // What the "Medžiagos" and "Sąskaitos" pages show, for the printouts.
    std::vector<PlanTake> shownTakes_;
    std::vector<PlanAccountLine> shownAccounts_;
    // The recipe page: the shown lines' places in the model's recipe, its
    // product, whether it is typed on, its blank last line and that line's Poz.
    std::vector<size_t> recipeRows_;
    int recipeProduct_ = 0;
    bool recipeEditable_ = false;
    bool recipeTyping_ = false;
    QString typingPoz_ = QStringLiteral("0");
    int pickRow_ = -1;  // the recipe row a picker was opened for
};

void registerProductionDocumentWindows(core::FormRegistry &registry);

}  // namespace production
