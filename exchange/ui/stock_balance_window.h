// "Atsargų likučių importas iš EXCEL" (TfAtsarguLikImp): the department, the
// date, the supplier ('+' opens their lists), the workbook and its layout,
// "Importuoti". Enter or Down moves to the next box, Esc or Up back. A
// successful import closes the window; the rows a sheet was refused for
// are shown and nothing is written.
#pragma once

#include "exchange/ui/import_window.h"
#include "core/ui/widgets_forward.h"

#include <functional>

namespace exchange {

class TfAtsarguLikImp : public ImportWindow {
    Q_OBJECT
public:
    TfAtsarguLikImp(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfAtsarguLikImp() override;

    QLineEdit *departmentEdit() const { return Edit1; }
    QLineEdit *dateEdit() const { return EditData; }
    QLineEdit *supplierEdit() const { return Edit3; }
    QLineEdit *fileEdit() const { return EditFailas; }
    QRadioButton *layoutItem(int i) const { return i == 0 ? first_ : second_; }
    QPushButton *importButton() const { return ButtonImp; }
    QLabel *waitLabel() const { return Label5; }

    void ButtonImpClick();
    void SpeedButton1Click();
    void EditDataExit();

    QString recordFormName() const override { return QStringLiteral("TfAtsarguLikImp"); }

    // The file dialog (tests answer it); empty: cancelled.
    std::function<QString(const QString &start)> chooseFile;
    std::function<void()> beforeCommit;  // test hook

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void settingsChanges(ini::IniFile::Changes &) override {}  // no settings kept

    QLineEdit *Edit1 = nullptr;
    QLineEdit *EditData = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *EditFailas = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QGroupBox *RadioGroup1 = nullptr;
    QRadioButton *first_ = nullptr;
    QRadioButton *second_ = nullptr;
    QPushButton *ButtonImp = nullptr;
    QLabel *Label5 = nullptr;
};

void registerStockBalanceWindow(core::FormRegistry &registry);

}  // namespace exchange
