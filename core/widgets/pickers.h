// Pickers that show more than one dictionary, and their entries: a
// department's projects or objects, a client's departments and the open lots
// of low-value assets are windows of the frame; the entries of the stock-lot
// pickers (stock/ui), the goods picker by group and the client bank-account
// picker (refdata/ui) open those windows by class name, handing the target
// in the request's PickTarget and the record whose rows they list in its
// RecordKey. Each window serves one target at a time.
#pragma once

#include "core/widgets/pick_list.h"
#include "core/ui/widgets_forward.h"
#include "platform/forward.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace core {

class GridModel;
class TDBSortGrid;

// Values a choice leaves for the caller.
struct SpecialPickState {
    // Set by the opening of the client-department picker: on when the sales
    // invoice's buyer asked for every client's departments, off for any
    // other opening (whose choice goes into its own target).
    bool AnyClientDepartmentMode = false;
    // The sales invoice takes a department and its client in
    // AnyClientDepartmentMode (department code, client code).
    std::function<void(const QString &, const QString &)> salesInvoiceClientDepartment;
};
SpecialPickState &specialPickState();
void resetSpecialPickState();  // tests

// A window with a grid of rows read from a query or a table; Enter and a
// double click choose the current row.
class PickerWindowBase : public QWidget {
    Q_OBJECT
public:
    explicit PickerWindowBase(const QString &objectName, const QString &caption);
    TDBSortGrid *grid() const { return grid_; }
    GridModel *model() const { return model_; }
    void setTarget(QWidget *t) { target_ = t; }
    QWidget *target() const { return target_; }
    int currentRow() const;
    // Fills the list and shows the window.
    void open();
    virtual void chooseCurrent() = 0;

protected:
    virtual void fill() = 0;
    virtual void releaseData() {}
    virtual bool hidesOnDeactivation() const { return false; }
    bool eventFilter(QObject *o, QEvent *e) override;
    void changeEvent(QEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void selectRow(int row);
    // Puts a data-grid target's record into edit and gives it the picker's values.
    PickReceiver *dataGridTarget() const;
    // Runs a statement over the data folder and shows its rows; an engine
    // error is shown and leaves the list empty. The lowest-numbered markers
    // left in the statement take the SQL names of the tables.
    void loadRows(QString sql, const QStringList &tables, const QVariantList &binds);

    TDBSortGrid *grid_ = nullptr;
    GridModel *model_ = nullptr;
    QPointer<QWidget> target_;
};

// Search by column for the two lot pickers: an edit "&Rasti", a repeat button
// and one mode per searchable column.
class LotSearch : public QObject {
    Q_OBJECT
public:
    enum Match { Equals, EqualsStepping, Contains };
    struct Mode {
        int id;
        QString field;
        Match match;
    };
    LotSearch(PickerWindowBase *owner, QWidget *bar, QList<Mode> modes);
    void setMode(int id);
    int mode() const { return mode_; }
    void newSearch(const QString &text);
    void repeatSearch();
    QLineEdit *edit() const { return edit_; }
    QPushButton *repeatButton() const { return repeat_; }

private:
    void run(bool fromStart);
    PickerWindowBase *owner_;
    QList<Mode> modes_;
    int mode_ = 1;
    QString text_;
    QLineEdit *edit_;
    QPushButton *repeat_;
};

class TfPasirinkPadalProjekt : public PickerWindowBase {
    Q_OBJECT
public:
    TfPasirinkPadalProjekt();
    void setDepartment(int code, bool objects) {
        department_ = code;
        objects_ = objects;
    }
    void chooseCurrent() override;

protected:
    void fill() override;

private:
    int department_ = 0;
    bool objects_ = false;
};

class TfPasKlientoPadal : public PickerWindowBase {
    Q_OBJECT
public:
    TfPasKlientoPadal();
    void setClient(const QString &code);
    void chooseCurrent() override;
    void editClient();  // "Koreguoti"

protected:
    void fill() override;
    bool hidesOnDeactivation() const override { return true; }

private:
    QString client_;
};

class TfrmPasirinkTT : public PickerWindowBase {
    Q_OBJECT
public:
    TfrmPasirinkTT();
    void setFilters(const QString &department, const QString &person, const QString &date,
                    const QString &validUntil);
    void chooseCurrent() override;
    LotSearch *search() const { return search_; }

protected:
    void fill() override;

private:
    QString department_, person_, date_, validUntil_;
    LotSearch *search_ = nullptr;
};

// The windows, created on first use; freed by destroyPickerWindows().
TfPasirinkPadalProjekt &departmentProjectPicker();
TfPasKlientoPadal &clientDepartmentPicker();
TfrmPasirinkTT &lowValueAssetPicker();
void destroyPickerWindows();

// Entries; each swallows its keys (sets the key to the null character) and
// opens its window only for a target that can take a value. True when the
// key was swallowed.
bool PickGoodsGroupOnKey(QWidget *target, QChar &key);
bool PickStockBalanceOnKey(QWidget *target, const QString &departmentFilter, QChar &key);
bool PickGoodsTextOnKey(QWidget *target, int goodsCode, QChar &key);
bool PickDepartmentProjectOnKey(QWidget *target, int departmentCode, QChar &key);
bool PickDepartmentObjectOnKey(QWidget *target, int departmentCode, QChar &key);
bool PickLowValueAssetOnKey(QWidget *target, const QString &department, const QString &person,
                            const QString &date, const QString &validUntil, QChar &key);
void PickClientBankAccount(const QString &clientCode, QWidget *target);
// The client's departments for the target ("Nepasirinkote kliento." without a
// client); anyClient: every client's, the choice handed to the sales invoice
// (salesInvoiceClientDepartment).
void PickClientDepartment(const QString &clientCode, QWidget *target, bool anyClient = false);

}  // namespace core
