// TfUzsakFakturuFormav "Pardavimo faktūrų formavimas iš užsakymų": the sales
// orders of a period listed with a tick each ("Atrinkti") and the ticked
// ones formed into unapproved sales invoices ("Formuoti") over
// contracts::OrderInvoiceForming. The listed rows are also written into a
// table of the window's own, which "Filtras" and "Paieška" read; the grid
// shows the rows that table's filter keeps.
#pragma once

#include "core/ui/widgets_forward.h"
#include "core/forward.h"
#include "documents/forward.h"

#include <QWidget>

#include <memory>

namespace contracts {

class OrderInvoiceForming;

class TfUzsakFakturuFormav : public QWidget {
    Q_OBJECT
public:
    explicit TfUzsakFakturuFormav(QWidget *parent = nullptr);
    ~TfUzsakFakturuFormav() override;

    OrderInvoiceForming &forming() { return *forming_; }
    QLineEdit *edit(const char *name) const;
    QTableWidget *grid() const { return grid_; }
    QPushButton *selectButton() const { return select_; }
    QPushButton *formButton() const { return form_; }
    core::TFilterButton *FilterButton1;
    core::TFindButton *FindButton1;

    void Button1Click();  // "Atrinkti"
    void Button2Click();  // "Formuoti"

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void showRows();
    void fillList();
    void showFound();
    void itemChanged(QTableWidgetItem *item);
    void normalizePeriod();

    std::unique_ptr<OrderInvoiceForming> forming_;
    QLineEdit *period_, *date_, *start_, *document_, *count_;
    QPushButton *select_, *form_;
    QTableWidget *grid_;
    std::unique_ptr<documents::WorkTable> list_;
    std::unique_ptr<db::Table> view_;
    QList<int> shown_;  // the forming's row of each grid row
    QString from_, to_;
    bool filling_ = false;
};

void registerOrderFormingWindow(core::FormRegistry &registry);

}  // namespace contracts
