// The stock write-off window TNurasymas ("Nurasymas", an MDI child): header
// edits, the pages "Atsargos", "Pagal FIFO", "Sąskaitos", "Importas" and
// "Artikulas" shown over WriteOffModel, the buttons below and the record
// commands of the main window's toolbar. The model does the work.
#pragma once

#include "stock/ui/stock_document_window.h"
#include "stock/write_off_model.h"
#include "core/ui/widgets_forward.h"

#include <array>
#include <memory>

namespace stock {

inline constexpr char kWriteOffWindowClass[] = "TNurasymas";

class TNurasymas : public StockDocumentWindow, public WriteOffOffer {
    Q_OBJECT
public:
    explicit TNurasymas(const core::OpenRequest &request, QWidget *parent = nullptr);
    ~TNurasymas() override;

    WriteOffModel &model() { return model_; }
    QList<WriteOffLine> offeredWriteOffLines() const override { return model_.lines(); }

    QLineEdit *Edit7 = nullptr;  // "Padalinys"
    QLabel *Label6 = nullptr;
    std::array<QLineEdit *, 5> Commission{};  // Edit3, Edit5, Edit6, Edit10, Edit11
    std::array<QLabel *, 5> CommissionNames{};
    QLineEdit *Edit8 = nullptr;  // "Priežastis"
    QLineEdit *Edit9 = nullptr;  // "Komentaras"
    std::array<QRadioButton *, 4> RG1{};
    QLineEdit *Edit4 = nullptr, *Edit12 = nullptr;  // totals
    QTabWidget *TabbedNotebook1 = nullptr;
    BufferGridView *Grid = nullptr;     // "Atsargos"
    BufferGridView *DBGrid1 = nullptr;  // "Pagal FIFO"
    BufferGridView *Grid2 = nullptr;    // "Sąskaitos"
    BufferGridView *DBGrid6 = nullptr;  // "Artikulas"
    QLineEdit *EditFailas = nullptr;
    std::array<QRadioButton *, 2> RadioGroup1{};
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *DelBtn = nullptr, *SpeedButton2 = nullptr, *SBLygu = nullptr;
    QPushButton *SBtn1 = nullptr, *SBtn2 = nullptr, *SBtn3 = nullptr, *SBtn4 = nullptr, *SBtn5 = nullptr;
    QPushButton *SpeedButton1 = nullptr, *SpeedButton3 = nullptr, *SpeedButton4 = nullptr;
    QPushButton *SpeedButton5 = nullptr, *SpeedButton6 = nullptr;
    QPushButton *sbXLS = nullptr, *SpeedButton7 = nullptr;

    // Record commands.
    void Nforma();
    void Pasalinti();

    void recordNew() override { Nforma(); }
    void recordDelete() override { Pasalinti(); }
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("Nurasymas"); }

    // Columns of the page "Atsargos" (and of "Artikulas" by field).
    enum LineColumn { cKodas, cPavadinimas, cVnt, cKaina, cLikutis, cKiekis, cFaktKiekis, cSuma, cSasD,
                      cProjekt, cObjekt, cPriezastis, cTurinys };

protected:
    void applyRequest(const core::OpenRequest &request) override;
    void pullFields() override;
    void showFields() override;
    void refresh() override;
    bool headerLeft(QLineEdit *e) override;
    void print() override;
    void focusCode(const documents::CodePlace &at) override;
    void closing() override { writeSettings(); }

private:
    void build();
    void setColumnsShown();
    bool lineKey(BufferGridView *grid, QKeyEvent *key);
    bool fifoKey(QKeyEvent *key);
    void endRow(BufferGridView *grid);
    void openLotChooser(int row);
    void importFile();
    void readSettings();
    void writeSettings();

    WriteOffModel model_;
    StockDocumentModel &document() override { return model_; }
    BufferGridModel *linesModel_ = nullptr, *fifoModel_ = nullptr, *accountsModel_ = nullptr,
                    *articleModel_ = nullptr;
    QList<WriteOffLine> lines_;
    QList<FifoLine> fifo_;
    QList<AccountSumRow> accounts_;
    QString separator_ = QStringLiteral(";");
};

void registerWriteOffWindow(core::FormRegistry &registry);

}  // namespace stock
