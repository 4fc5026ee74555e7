// TfUzsakFakturuFormav "Pardavimo faktūrų formavimas iš užsakymų": the sales
// orders of a period listed with a tick each ("Atrinkti") and the ticked
// ones formed into unapproved sales invoices ("Formuoti") over
// contracts::OrderInvoiceForming.
#pragma once

#include <QWidget>

#include <memory>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace core {
class FormRegistry;
}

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

    void Button1Click();  // "Atrinkti"
    void Button2Click();  // "Formuoti"

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void showRows();
    void itemChanged(QTableWidgetItem *item);
    void normalizePeriod();

    std::unique_ptr<OrderInvoiceForming> forming_;
    QLineEdit *period_, *date_, *start_, *document_, *count_;
    QPushButton *select_, *form_;
    QTableWidget *grid_;
    QString from_, to_;
    bool filling_ = false;
};

void registerOrderFormingWindow(core::FormRegistry &registry);

}  // namespace contracts
