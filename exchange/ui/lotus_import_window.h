// "Importas iš Lotus Notes programos" (TfImportLotus): the file, "Atrinkti",
// the staged totals and "Suformuoti dokumentus" (enabled after a selection);
// the pages "Pirkimai" and "Pardavimai" show the staged headers, "Klaidos"
// the refusals.
#pragma once

#include "exchange/ui/import_window.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <functional>
#include <memory>

namespace exchange {

class LotusImport;

class TfImportLotus : public ImportWindow {
    Q_OBJECT
public:
    TfImportLotus(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfImportLotus() override;

    QLineEdit *fileEdit() const { return EditFailas; }
    QPushButton *selectButton() const { return AtrinktiButton; }
    QPushButton *formButton() const { return IplaukuFormavBtn; }
    QLabel *label1() const { return Label1; }
    QLabel *label2() const { return Label2; }
    QTabWidget *pages() const { return PageControl1; }
    QTableView *purchaseGrid() const { return PirkGrid; }
    QTableView *salesGrid() const { return PardGrid; }
    QPlainTextEdit *protocol() const { return Memo1; }
    LotusImport &model() const { return *model_; }

    void SpeedButton1Click();
    void AtrinktiButtonClick();
    void IplaukuFormavBtnClick();

    QString recordFormName() const override { return QStringLiteral("TfImportLotus"); }

    // The file dialog (tests answer it); empty: cancelled.
    std::function<QString(const QString &start)> chooseFile;
    // A test hook run before the forming's commit.
    std::function<void()> beforeCommit;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;
    void showStaged();

    QLineEdit *EditFailas = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QPushButton *AtrinktiButton = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *IplaukuFormavBtn = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QTableView *PirkGrid = nullptr;
    QTableView *PardGrid = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    core::GridModel *pirkModel_ = nullptr;
    core::GridModel *pardModel_ = nullptr;
    std::unique_ptr<LotusImport> model_;
    std::unique_ptr<db::Table> pirkTable_, pardTable_;
};

void registerLotusImportWindow(core::FormRegistry &registry);

}  // namespace exchange
