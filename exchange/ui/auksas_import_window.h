// "Importas iš programos 'Auksas'" (TfImportAuksas): the invoices file with
// its "Importuoti", the goods (service) code, the receipts file with its
// "Importuoti", the buyers' debt account, and the protocol below.
#pragma once

#include "exchange/ui/import_window.h"
#include "core/ui/widgets_forward.h"

#include <functional>
#include <memory>

namespace exchange {

class AuksasImport;
struct AuksasRun;

class TfImportAuksas : public ImportWindow {
    Q_OBJECT
public:
    TfImportAuksas(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfImportAuksas() override;

    QLineEdit *invoicesEdit() const { return EditFailas2; }
    QLineEdit *goodsEdit() const { return EditPreke; }
    QLineEdit *receiptsEdit() const { return EditFailas; }
    QLineEdit *debtAccountEdit() const { return EditSkolSask; }
    QPushButton *invoicesButton() const { return SpeedButton3; }
    QPushButton *receiptsButton() const { return ImportuotiButton; }
    QPlainTextEdit *protocol() const { return Memo1; }

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void ImportuotiButtonClick();

    QString recordFormName() const override { return QStringLiteral("TfImportAuksas"); }

    // The file dialog (tests answer it); empty: cancelled.
    std::function<QString(const QString &start)> chooseFile;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;
    void chooseInto(QLineEdit *edit);
    void finish(const AuksasRun &r);

    QLineEdit *EditFailas2 = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QPushButton *SpeedButton3 = nullptr;
    QLineEdit *EditPreke = nullptr;
    QLineEdit *EditFailas = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QPushButton *ImportuotiButton = nullptr;
    QLineEdit *EditSkolSask = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    std::unique_ptr<AuksasImport> model_;
};

void registerAuksasImportWindow(core::FormRegistry &registry);

}  // namespace exchange
