/*
 * Lets the user list receipts for a period and object, tick some of them and print or preview them
 * with a stored form. ReceiptBatch holds the rows, the ticks and their count; the widgets hand it
 * their texts and are repainted from it by showList. The grid model reads the batch's table
 * directly, and toCurrentRow has to bring the table cursor to the selected row before a tick or
 * preview works on it. Output goes through the replaceable functions printDocument and
 * showPreview.
 */
#include "payments/ui/receipt_batch_window.h"

#include "core/company_settings.h"
#include "core/session_state.h"
#include "core/ui/progress_window.h"
#include "core/ui/window_parts.h"
#include "core/widgets/period_keys.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/sort_grid.h"
#include "payments/container/payment_containers.h"
#include "payments/print/receipt_list_layout.h"
#include "payments/print/text_page.h"
#include "payments/ui/canvas_print.h"
#include "payments/ui/document_window_parts.h"
#include "printforms/printing.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace payments {

namespace {

// Zero-based position of the "Spausdinti" column among those given to setTable in the constructor.
// Adding or moving columns there has to be matched here, or clicks will toggle from the wrong
// column.
constexpr int kTickColumn = 5;

}  // namespace

// The request is left unnamed because nothing in it is read: the window starts the same way
// however it is opened.
TfIplSpausd::TfIplSpausd(const core::OpenRequest &, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fIplSpausd"));
    setWindowTitle(utf8("Įplaukų spausdinimas"));
    printDocument = [](int type, int form, int count, int copies, const printforms::PrintSource *s) {
        return printforms::PrintDocument(type, form, count, copies, s);
    };
    showPreview = [](int type, int form, int copies, const printforms::PrintSource *s) {
        printforms::ShowPrintPreview(type, form, copies, s);
    };
    auto *layout = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    layout->addLayout(g);
    EditLaikotarpis = namedEdit(this, "EditLaikotarpis");
    putCaptioned(g, "Laikotarpis", EditLaikotarpis, 0, 0);
    Edit1 = namedEdit(this, "Edit1");
    putCaptioned(g, "Objektas", Edit1, 0, 2);
    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    g->addWidget(Label5, 0, 4);
    AtrinktiBtn = new QPushButton(utf8("Atrinkti"), this);
    AtrinktiBtn->setObjectName(QStringLiteral("AtrinktiBtn"));
    g->addWidget(AtrinktiBtn, 0, 5);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // The range guarantees that PrintTickedReceipts passes on at least one copy and at most nine.
    SpinEdit1->setRange(1, 9);
    putCaptioned(g, "Egzemp..sk.", SpinEdit1, 1, 0);
    PreviewBtn = new QPushButton(utf8("Peržiūra"), this);
    PreviewBtn->setObjectName(QStringLiteral("PreviewBtn"));
    g->addWidget(PreviewBtn, 1, 2);
    SpeedButton2 = new QPushButton(utf8("Atspausdinti sąrašą"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    g->addWidget(SpeedButton2, 1, 3);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1, 1);
    SMDBGrid1 = new QTableView(this);
    SMDBGrid1->setObjectName(QStringLiteral("SMDBGrid1"));
    SMDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    SMDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_ = new core::GridModel(this);
    // Turns the Tvirtinti value into "X" or blank. value(0) on an empty list gives an invalid
    // variant, which counts as false and so shows blank.
    const auto tickShown = [](const QVariantList &in) {
        return in.value(0).toBool() ? QVariant(QStringLiteral("X")) : QVariant(QString());
    };
    grid_->setTable(&batch_.list(), {{QStringLiteral("Faktnr"), utf8("Numeris")},
                                     {QStringLiteral("Faktd"), utf8("Data")},
                                     {QStringLiteral("TpKodas"), utf8("Klientas")},
                                     {QStringLiteral("TPav"), utf8("Pavadinimas")},
                                     {QStringLiteral("Suma"), utf8("Suma"), QStringLiteral("0.00")},
                                     {QString(), utf8("Spausdinti"), QString(), {QStringLiteral("Tvirtinti")}, tickShown}});
    SMDBGrid1->setModel(grid_);
    SMDBGrid1->installEventFilter(this);
    PageControl1->addTab(SMDBGrid1, utf8("Įplaukos"));
    DBGrid1 = new QTableWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumnCount(2);
    DBGrid1->setHorizontalHeaderLabels({utf8("Kodas"), utf8("Pavadinimas")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    PageControl1->addTab(DBGrid1, utf8("Dokumentų formos"));
    // Row i of DBGrid1 stands for forms_[i], and currentForm depends on this. Sorting the table or
    // filling it in another order would select the wrong form.
    forms_ = printforms::FormsOfType(batch_.dataFolder(), kReceiptDocumentType);
    DBGrid1->setRowCount(int(forms_.size()));
    for (int i = 0; i < forms_.size(); ++i) {
        DBGrid1->setItem(i, 0, new QTableWidgetItem(QString::number(forms_[i].number)));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(forms_[i].name));
    }
    // The first form is selected at once, so printing works without a visit to the forms page.
    // With no stored forms nothing is selected and currentForm gives -1.
    if (!forms_.isEmpty()) DBGrid1->setCurrentCell(0, 0);

    auto *foot = new QHBoxLayout;
    layout->addLayout(foot);
    Label1 = new QLabel(utf8("Iš viso įplaukų sk."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label3 = new QLabel(QStringLiteral("0"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    foot->addWidget(Label1);
    foot->addWidget(Label3);
    foot->addStretch();

    connect(AtrinktiBtn, &QPushButton::clicked, this, [this] { AtrinktiBtnClick(); });
    connect(PreviewBtn, &QPushButton::clicked, this, [this] { PreviewBtnClick(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SMDBGrid1, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (i.column() == kTickColumn) toggleCurrent();
    });
    // This is the order in which stepThroughHeader moves between the controls. Each needs the
    // event filter, since the keys are handled in eventFilter.
    order_ = {EditLaikotarpis, Edit1, AtrinktiBtn, SpinEdit1};
    for (QWidget *w : order_) w->installEventFilter(this);
    EditLaikotarpis->setText(batch_.period);
    resize(760, 520);
}

TfIplSpausd::~TfIplSpausd() {
    // The grid reads the batch's table, which goes first.
    SMDBGrid1->setModel(nullptr);
    // As a child of this window the model would otherwise be deleted by the QWidget destructor,
    // after batch_ is already gone. Deleting a child early takes it off its parent's list, so it
    // is not deleted twice.
    delete grid_;
}

// Label3 shows how many receipts are ticked, not how many are listed: ten rows with three ticks
// show 3. The toolbar is refreshed as well because its state depends on whether there are rows.
void TfIplSpausd::showList() {
    grid_->reload();
    Label3->setText(QString::number(batch_.ticked));
    core::showToolbarStateOf(this, *this);
}

void TfIplSpausd::AtrinktiBtnClick() {
    batch_.period = EditLaikotarpis->text();
    batch_.objectText = Edit1->text();
    // The number of records is not known yet, so the progress window opens with a total of 0 and
    // is started again with the real total at the first record.
    core::StartProgress(utf8("Prašom palaukti - skaičiuoju..."), 0);
    batch_.Atrinkti([](int done, int of) {
        if (done == 1) core::StartProgress(utf8("Prašom palaukti - skaičiuoju..."), of);
        // Repainting for each record would slow the selection, so the progress moves at every
        // 200th and at the last one: for 450 records at 200, 400 and 450.
        if (done % 200 == 0 || done == of) core::StepProgressByRecord(done);
        // A false result carries the user's cancel back to Atrinkti.
        return !core::CancelRequested;
    });
    core::CloseProgress();
    // The texts are taken back from the batch after the run, so the edit and label show the period
    // and object name it now holds.
    EditLaikotarpis->setText(batch_.period);
    Label5->setText(batch_.objectName);
    showList();
    SMDBGrid1->setFocus();
    if (grid_->rowCount() > 0) SMDBGrid1->setCurrentIndex(grid_->index(0, 0));
}

// The batch's tick and currentNumber calls take no row, so the table cursor must stand on the
// selected row first. False means there is no selection or the cursor could not be moved, and
// callers then do nothing.
bool TfIplSpausd::toCurrentRow() {
    const QModelIndex at = SMDBGrid1->currentIndex();
    return at.isValid() && grid_->moveCursorToRow(at.row());
}

void TfIplSpausd::toggleCurrent() {
    if (!toCurrentRow()) return;
    // The index is kept before showList because reloading the model can make the view lose its
    // current row. Restoring it lets the user go on ticking from the same place.
    const QModelIndex at = SMDBGrid1->currentIndex();
    batch_.setTick(!batch_.tick());
    showList();
    SMDBGrid1->setCurrentIndex(at);
}

// Gives -1 when no form is selected, which the print and preview methods treat as a reason to
// stop.
int TfIplSpausd::currentForm() const {
    const int row = DBGrid1->currentRow();
    return row >= 0 && row < forms_.size() ? forms_[row].number : -1;
}

void TfIplSpausd::PrintTickedReceipts() {
    const int form = currentForm();
    if (grid_->rowCount() == 0 || form < 0) return;
    // The copy count goes to the batch, while each callback asks for a single copy. Passing the
    // spin box value on to printDocument too would apply the count in two places.
    batch_.PrintTickedReceipts(SpinEdit1->value(), [&](const StoredReceiptSource &source) {
        printDocument(kReceiptDocumentType, form, 1, 1, &source);
    });
}

// Previews the selected row whether it is ticked or not, as one copy regardless of the spin box.
void TfIplSpausd::PreviewBtnClick() {
    const int form = currentForm();
    if (grid_->rowCount() == 0 || form < 0 || !toCurrentRow()) return;
    const StoredReceiptSource source(batch_.currentNumber(), batch_.dataFolder());
    // The source is a local object passed by pointer, so a function put into showPreview has to be
    // finished with it when it returns.
    showPreview(kReceiptDocumentType, form, 1, &source);
}

void TfIplSpausd::SpeedButton2Click() {
    ReceiptListPrint list;
    list.heading = core::companySettings().companyTitle;
    list.caption = windowTitle();
    list.period = EditLaikotarpis->text();
    list.rows = batch_.listRows();
    list.countCaption = Label1->text();
    list.count = Label3->text();
    // The drawing callback holds list by reference and list lives only in this call, so the
    // callback must not be kept for later use. newPage is passed through so that the layout can
    // start further pages itself.
    lastList = PrintCanvasJob(
        [&](printforms::Canvas &c, const TextPage &page, const std::function<void()> &newPage) {
            DrawReceiptList(c, page, list, newPage);
        },
        printPdfPath);
}

std::array<bool, core::RecordActionCount> TfIplSpausd::offeredActions() const {
    return core::offeredOnly({core::ActionSpausdinti});
}

// The print action is always offered, but it becomes available only once the list has rows;
// showList reports the change to the toolbar.
core::ToolbarState TfIplSpausd::toolbarState() const {
    if (grid_->rowCount() == 0) return core::availableOnly({});
    return core::availableOnly({core::ActionSpausdinti});
}

bool TfIplSpausd::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Space toggles the tick and is consumed, so the view does not also act on it. Other keys
        // go to the grid untouched and never reach the header handling below.
        if (o == SMDBGrid1) {
            if (k->key() == Qt::Key_Space) {
                toggleCurrent();
                return true;
            }
            return false;
        }
        // Comparing the typed text rather than the key code accepts the plus from the main keys
        // and from the keypad alike. Consuming it keeps the sign out of the period text.
        if (o == EditLaikotarpis && k->text() == QLatin1String("+")) {
            QChar key = k->text().at(0);
            core::PickPeriodOnKey(EditLaikotarpis, &key);
            return true;
        }
        if (o == Edit1 && (k->text() == QLatin1String("+") || k->text() == QLatin1String("*")))
            return core::PickOnKey(23, Edit1, k);
        // Has to come before stepThroughHeader, which is given the same key and knows this button
        // as one of its stops.
        if (o == AtrinktiBtn && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            AtrinktiBtnClick();
            return true;
        }
        // The callback is where the focus goes when the steps leave the header, namely into the
        // list.
        if (stepThroughHeader(order_, o, k, [this] { SMDBGrid1->setFocus(); })) return true;
    }
    // The object name is looked up as the edit is left. The event still goes on to the base class,
    // so the edit finishes its own focus handling.
    if (e->type() == QEvent::FocusOut && o == Edit1 && core::leavesField(e, o)) {
        batch_.Edit1Exit(Edit1->text());
        Label5->setText(batch_.objectName);
    }
    return QWidget::eventFilter(o, e);
}

void registerReceiptBatchWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfIplSpausd"), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              auto *w = new TfIplSpausd(r);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace payments
