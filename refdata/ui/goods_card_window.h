// The goods card "TNprek": the item's own fields, its prices per price list
// with the calculation panel, and its names in other languages, over
// GoodsCardModel (one save writes all three).
#pragma once

#include "core/open_request.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/widgets/pick_list.h"
#include "refdata/goods_card.h"
#include "core/ui/widgets_forward.h"

#include <QPointer>
#include <QTableView>
#include <QWidget>

#include <map>

namespace refdata {

class GoodsCardRows;

// A grid of the card: Enter moves to the next editable cell, a column's pick
// list opens on '+' or '*', and a picked value goes into the current cell.
class GoodsRowsView : public QTableView, public core::PickReceiver {
    Q_OBJECT
public:
    GoodsRowsView(GoodsCardRows *rows, QWidget *parent = nullptr);
    GoodsCardRows *rows() const { return rows_; }
    std::map<int, std::function<void(GoodsRowsView *)>> pickers;  // column -> opens its list
    bool keypadPlusOnly = false;  // texts may hold '+' and '*': only the keypad's '+' opens

    Kind pickReceiverKind() const override { return Kind::DataGrid; }
    bool canReceivePick() const override { return isEnabled(); }
    void editRecord() override {}
    void setPickedText(const QString &value) override;
    QString selectedFieldName() const override;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    GoodsCardRows *rows_;
};

class GoodsCardWindow : public QWidget, public core::RecordWindow, public core::ReopenableWindow {
    Q_OBJECT
public:
    explicit GoodsCardWindow(const core::OpenRequest &request, QWidget *parent = nullptr);
    ~GoodsCardWindow() override;

    GoodsCardModel &model() { return model_; }
    QLineEdit *edit(const QString &field) const;
    QTabWidget *pages() const { return pages_; }
    QPushButton *saveButton() const { return saveButton_; }
    QCheckBox *kitBox() const { return kit_; }
    QLabel *supplierName() const { return supplierName_; }
    QLabel *departmentName() const { return departmentName_; }
    GoodsRowsView *priceGrid() const { return priceGrid_; }
    GoodsRowsView *nameGrid() const { return nameGrid_; }
    GoodsCardRows *priceRows() const { return priceRows_; }
    GoodsCardRows *nameRows() const { return nameRows_; }
    QComboBox *methodBox() const { return method_; }
    QRadioButton *inStockButton() const { return inStock_; }
    QLineEdit *panelEdit(const QString &name) const;  // "Padalinys", "Bazine", "Planine", "Sena", "Antkainis", "Nauja"

    // The rules run when an edit of "Kortelė" is left after a change; false
    // when the edit keeps the focus.
    bool leaveEdit(const QString &field);
    // Types the text into the edit as the user would, then leaves it.
    bool typeInto(const QString &field, const QString &text);

    bool saveCard();
    void showItem(qint64 code);
    // "Naujas" / "Kopija"; the group pick list follows unless the picker opened the card.
    void startNewItem(bool copy);
    // The code proposal of a new item of the group (the group pick list's answer).
    void proposeCode(int group);
    void moveTo(GoodsMove move);

    // Page "Kainoraščiai".
    void showAllPrices();
    void removePrice();
    void removeAllPrices();
    void calculate();
    void computeNewPrice();
    void transferPrice(QWidget *focused);
    void calculateAll();

    void recordOk() override { saveCard(); }
    void recordNew() override { startNewItem(false); }
    void recordCopy() override { startNewItem(true); }
    void recordDelete() override;
    void recordPrevious() override { moveTo(GoodsMove::Prior); }
    void recordNext() override { moveTo(GoodsMove::Next); }
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("Nprek"); }
    void reopen(const core::OpenRequest &request) override;

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    enum class Pending { Go, Stay };
    Pending resolvePending();
    void applyRequest(const core::OpenRequest &request);
    void showModel();
    void updateState();
    void refreshGrids();
    void setFieldText(const QString &field, const QString &text);
    QString text(const QString &field) const;
    void recomputeGross();
    void putPick();
    void focusField(const QString &field);
    void priceEdited(int row, const QString &field);
    void closeWindow(bool discard);

    GoodsCardModel model_;
    QString order_;
    bool openedFromPicker_ = false;
    QPointer<QObject> pickTarget_;
    bool priceChanged_ = false;
    double rate_ = 0;
    bool showing_ = false;
    bool discardOnClose_ = false;

    QTabWidget *pages_ = nullptr;
    std::map<QString, QLineEdit *> edits_;
    std::map<QString, QLineEdit *> panel_;
    QCheckBox *kit_ = nullptr;
    QLabel *supplierName_ = nullptr;
    QLabel *departmentName_ = nullptr;
    QList<QLabel *> heads_;  // code, name and group on the other pages
    QPushButton *saveButton_ = nullptr;
    GoodsCardRows *priceRows_ = nullptr;
    GoodsCardRows *nameRows_ = nullptr;
    GoodsRowsView *priceGrid_ = nullptr;
    GoodsRowsView *nameGrid_ = nullptr;
    QComboBox *method_ = nullptr;
    QRadioButton *inStock_ = nullptr;
};

void registerGoodsCardWindow(core::FormRegistry &registry);

}  // namespace refdata
