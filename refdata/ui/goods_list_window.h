// The goods list "TPrek" and its print-range dialog "TSpDlg".
#pragma once

#include "core/dictionary/list_print_layout.h"
#include "core/ui/dictionary_windows.h"
#include "core/ui/widgets_forward.h"

#include <QDialog>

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

// The printout's columns from the check boxes, with the range texts typed as head lines.
core::TextListLayout goodsPrintLayoutForDialog(const GoodsPrintDialog &dialog);
// Prints the goods the dialog's range chooses; nothing unless it was confirmed.
void printGoodsFromDialog(const QString &folder, const GoodsPrintDialog &dialog);

}  // namespace refdata
