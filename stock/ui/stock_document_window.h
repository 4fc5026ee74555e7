// The frame of the stock document windows written once (the internal
// movement TVidinis and the write-off TNurasymas): the number and date
// edits and "Patvirtinti", the header's keys and exits, the record commands
// (save, print, browse, cancel, close with the offer to save), the grids
// over the model's buffers and the keys their lines share. Each window
// builds its own fields and pages and answers the hooks.
#pragma once

#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "stock/document_parts.h"
#include "stock/ui/buffer_grid.h"
#include "core/ui/widgets_forward.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QKeyEvent;

namespace documents {
struct CodePlace;
}

namespace stock {

class BufferGridModel;
class BufferGridView;
class StockDocumentModel;

// A number of a grid cell with the decimals; a typed one (',' or '.'), 0
// when it is no number.
QString gridNumber(double v, int decimals);
double gridTyped(const QString &text);
// A code of a grid cell: empty for 0.
QString gridCode(int code);

class StockDocumentWindow : public QWidget, public core::RecordWindow, public core::ReopenableWindow {
    Q_OBJECT
public:
    ~StockDocumentWindow() override;

    QLineEdit *Edit1 = nullptr;  // "&Nr."
    QLineEdit *Edit2 = nullptr;  // "&Data"
    QCheckBox *Box1 = nullptr;   // "Patvirtinti"

    void Uzrasyti();
    void Nutr();
    void Spausdinti();
    // The model's header, lines and totals shown.
    void showModel();

    void recordOk() override { Uzrasyti(); }
    void recordPrint() override { Spausdinti(); }
    void recordPrevious() override;
    void recordNext() override;
    void recordCancel() override { Nutr(); }
    void reopen(const core::OpenRequest &request) override { applyRequest(request); }

protected:
    explicit StockDocumentWindow(QWidget *parent);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    // ---- hooks
    virtual StockDocumentModel &document() = 0;
    virtual void applyRequest(const core::OpenRequest &request) = 0;
    // The window's own header edits into the model, and back.
    virtual void pullFields() = 0;
    virtual void showFields() = 0;
    virtual void refresh() = 0;
    // A key of a header edit the window answers itself; true when it did.
    virtual bool headerKey(QLineEdit *, QKeyEvent *) { return false; }
    // A header edit left; false puts the focus back in it.
    virtual bool headerLeft(QLineEdit *e) = 0;
    // A header edit typed in, before the document is marked changed.
    virtual void headerEdited(QLineEdit *) {}
    virtual void print() = 0;
    // The field (or line cell) of a code the save refused takes the focus.
    virtual void focusCode(const documents::CodePlace &) {}
    // Closing, once the offer to save let it.
    virtual void closing() {}

    // ---- frame
    // The header edits into the model (open cell edits ended first).
    void pullHeader();
    // A command over the header as typed; the model shown after it.
    void command(const std::function<void()> &run);
    void moveTo(DocumentMove m);
    void closeWindow();
    void updateToolbar();
    QString goodsName(int code, bool unit) { return unit ? goods_.unit(code) : goods_.name(code); }
    // The account's name of the chart.
    QString accountName(const QString &account);

    // ---- building
    // A header edit: typing in it marks the document changed; pickKind
    // names the picker its keys open (0: none).
    QLineEdit *headerEdit(const char *name, int width, int pickKind = 0);
    QLabel *buddyLabel(const QString &text, QWidget *buddy);
    // "&Nr." and "&Data" on the header's first row.
    void addNumberAndDate(QGridLayout *head, int width);
    // A grid over a buffer: writing a cell shows the save button, the model again.
    BufferGridView *makeGrid(BufferGridModel *&m, const QList<BufferColumn> &columns, const std::function<int()> &count,
                             const QString &name);

    // ---- line keys
    // Ctrl+Insert: the buffer filled with the balances when `may`; true when it was the key.
    bool fillKey(QKeyEvent *k, bool may, const std::function<void()> &fill);
    // '+' in a column with a picker of its own (goods, article, account,
    // project, object, reason); false for the others.
    bool pickOnPlus(BufferGridView *grid, const QString &field);
    // '*' or '-' in the goods code: the department's balances.
    bool balanceKey(BufferGridView *grid, const QString &field, QKeyEvent *k, int department);
    // A chooser of the line's goods and department.
    void openChooser(const QString &className, int goods, int department, int windowKind);

    QPushButton *saveButton_ = nullptr;
    // Up and Down step through the header edits as Enter and Escape do.
    bool upDownSteps_ = false;
    bool showing_ = false;
    bool closing_ = false;

private:
    void headerExit(QLineEdit *edit);
    // After a save: the focus where the code it refused stands.
    void focusRefusedCode();
    QHash<QLineEdit *, int> pickKinds_;
    GoodsNames goods_;
};

// Registers a stock document window's class: `make` builds it for a request.
void registerStockDocumentWindow(core::FormRegistry &registry, const char *className,
                                 QWidget *(*make)(const core::OpenRequest &));

}  // namespace stock
