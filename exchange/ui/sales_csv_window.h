// "Pardavimo faktūrų importas iš CSV" (TfImportPardCSV): the file, the VAT
// code and currency of every invoice, "Importuoti"; the invoices read and
// the error protocol "Klaidos".
#pragma once

#include "exchange/ui/import_window.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <functional>

namespace exchange {

class TfImportPardCSV : public ImportWindow {
    Q_OBJECT
public:
    TfImportPardCSV(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfImportPardCSV() override;

    QLineEdit *fileEdit() const { return EditFailas; }
    QLineEdit *vatEdit() const { return EditPVM; }
    QLineEdit *currencyEdit() const { return Edit1; }
    QLabel *currencySign() const { return Label5; }
    QPushButton *importButton() const { return ImportuotiButton; }
    QTabWidget *pages() const { return pages_; }
    QTableWidget *grid() const { return grid_; }
    QPlainTextEdit *errorMemo() const { return errors_; }

    void SpeedButton1Click();
    void ImportuotiButtonClick();
    void Edit1Exit();

    QString recordFormName() const override { return QStringLiteral("TfImportPardCSV"); }

    std::function<QString(const QString &start)> chooseFile;
    // The rate window's modal run (tests type the rate); empty: shown modally.
    std::function<void(core::TValiutDlg &)> askRate;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;

    QLineEdit *EditFailas = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QLineEdit *EditPVM = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLabel *Label5 = nullptr;
    QPushButton *ImportuotiButton = nullptr;
    QTabWidget *pages_ = nullptr;
    QTableWidget *grid_ = nullptr;
    QPlainTextEdit *errors_ = nullptr;
};

void registerSalesCsvWindow(core::FormRegistry &registry);

}  // namespace exchange
