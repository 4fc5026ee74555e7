// The goods list "TPrek" and its print-range dialog "TSpDlg".
#pragma once

#include "core/ui/dictionary_windows.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace refdata {

core::DictionaryListDef goodsListDef();

class GoodsPrintDialog : public QDialog {
    Q_OBJECT
public:
    explicit GoodsPrintDialog(QWidget *parent = nullptr);
    QLineEdit *codeEdit() const { return code_; }
    QLineEdit *groupEdit() const { return group_; }
    QCheckBox *salePriceBox() const { return sale_; }
    QCheckBox *costBox() const { return cost_; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QLineEdit *code_;
    QLineEdit *group_;
    QCheckBox *sale_;
    QCheckBox *cost_;
};

// Prints the goods the dialog's range chooses; nothing unless it was confirmed.
void printGoodsFromDialog(const QString &folder, const GoodsPrintDialog &dialog);

}  // namespace refdata
