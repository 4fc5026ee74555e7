/*
 * Shows form names in a drop-down and keeps their numbers in a parallel list, row for row, so the
 * current index finds the number. A new folder or type takes effect only at the next LoadForms.
 */
#include "printforms/ui/dokum_combo.h"

#include "printforms/form_lists.h"

namespace printforms {

TDokumComboBox::TDokumComboBox(QWidget *parent) : QComboBox(parent) { setEditable(false); }

void TDokumComboBox::setDatabaseName(const QString &folder) { folder_ = folder.left(255); }

void TDokumComboBox::setTipas(int type) { type_ = type; }

void TDokumComboBox::LoadForms() {
    clear();
    numbers_.clear();
    // With no folder the list stays empty and Ataskaita gives 0.
    if (folder_.isEmpty())
        return;
    for (const FormHeader &h : FormsOfType(folder_, type_)) {
        numbers_ << h.number;
        addItem(h.name);
    }
    if (count() > 0)
        setCurrentIndex(0);
}

int TDokumComboBox::Ataskaita() const {
    const int i = currentIndex();
    return i >= 0 && i < numbers_.size() ? numbers_.at(i) : 0;
}

}  // namespace printforms
