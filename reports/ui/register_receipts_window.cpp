/*
 * Lists the cash register receipts in an upper grid and the lines of the current receipt in a
 * lower one, from two tables opened read only. A move of the receipt cursor or a new filter leads
 * to followReceipt, which reads the goods names of that receipt, narrows the line table to its key
 * and refreshes the lower grid. The totals are worked out from the folder and the current filter,
 * at opening and on the Σ button, and kept as label texts. Printing copies that filter and those
 * texts, so the paper shows the same figures as the window.
 */
#include "reports/ui/register_receipts_window.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/widgets/data_controls.h"
#include "core/widgets/filter_window.h"
#include "core/widgets/find_window.h"
#include "core/widgets/search_panel.h"
#include "core/widgets/sort_grid.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "printforms/printing.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace trade {

namespace {

// For the plain Latin-1 names of tables and fields; headings with Lithuanian letters go through
// QStringLiteral or fromUtf8, since Latin-1 would garble them.
QString rwL(const char *s) { return QString::fromLatin1(s); }

}  // namespace

TfrmKasosCekiai::TfrmKasosCekiai(const QString &dataFolder, QWidget *parent) : QWidget(parent), folder_(dataFolder) {
    setObjectName(QStringLiteral("frmKasosCekiai"));
    setWindowTitle(QString::fromUtf8(kReceiptListCaption));
    receipts_ = std::make_unique<db::Table>(dataFolder, rwL(ddf::cekis1::table_));
    receipts_->open(db::OpenMode::ReadOnly);
    receipts_->first();
    lines_ = std::make_unique<db::Table>(dataFolder, rwL(ddf::cekis2::table_));
    lines_->open(db::OpenMode::ReadOnly);
    // followReceipt gives its range values in the order of this index (register number, register
    // ID, receipt number, date), so the index has to be chosen before the first setRange.
    lines_->setIndex(QStringLiteral("Cekis"));

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    FilterButton1 = new core::TFilterButton(this);
    FilterButton1->setObjectName(QStringLiteral("FilterButton1"));
    FilterButton1->setText(QStringLiteral("Filtras"));
    FilterButton1->SetDBDataSet(receipts_.get());
    FindButton1 = new core::TFindButton(this);
    FindButton1->setObjectName(QStringLiteral("FindButton1"));
    FindButton1->setText(QStringLiteral("Paieška"));
    FindButton1->SetDBDataSet(receipts_.get());
    top->addWidget(FilterButton1);
    top->addWidget(FindButton1);
    top->addStretch(1);
    layout->addLayout(top);

    receiptSource_ = new core::TDataSource(this);
    receiptSource_->setTable(receipts_.get());
    DBSortGrid1 = new core::TDBSortGrid(this);
    DBSortGrid1->setObjectName(QStringLiteral("DBSortGrid1"));
    DBSortGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBSortGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBSortGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The amounts are in the company's base currency (the litas was replaced
    // by the euro): the headings name it.
    const QString currency = core::companySettings().currencySign;
    {
        using namespace ddf::cekis1;
        // Each entry is field, heading and, for amounts, a number format. Headings that are just
        // the field name reuse the constant; the others are spelled out, with the currency sign
        // added to the total and VAT headings.
        DBSortGrid1->setDataSource(receiptSource_, {{rwL(KasosNr), rwL(KasosNr)},
                                                    {rwL(KasosID), rwL(KasosID)},
                                                    {rwL(CekisNr), rwL(CekisNr)},
                                                    {rwL(CekisData), rwL(CekisData)},
                                                    {rwL(Kasininkas), rwL(Kasininkas)},
                                                    {rwL(BendraSuma), QStringLiteral("Suma (iš viso), ") + currency, QStringLiteral("0.00")},
                                                    {rwL(PVMSuma), QStringLiteral("PVM suma, ") + currency, QStringLiteral("0.00")},
                                                    {rwL(NuolAntkSuma), rwL(NuolAntkSuma), QStringLiteral("0.00")},
                                                    {rwL(FaktNr), QStringLiteral("Fakt. Nr.")}});
        // These entries match the nine columns above by position, so a column added or moved there
        // needs the same change here. KasosID shares the KasosNr entry, and the ninth entry
        // belongs to the invoice number.
        DBSortGrid1->setIndexColumns({rwL(KasosNr), rwL(KasosNr), QString(), QString(), QString(), QString(), QString(),
                                      QString(), rwL(FaktNr)});
    }
    layout->addWidget(DBSortGrid1, 3);
    SearchPanel1 = new core::TSearchPanel(this);
    SearchPanel1->setObjectName(QStringLiteral("SearchPanel1"));
    SearchPanel1->setDBSortGrid(DBSortGrid1);
    layout->addWidget(SearchPanel1);

    lineSource_ = new core::TDataSource(this);
    lineSource_->setTable(lines_.get());
    DBSortGrid2 = new core::TDBSortGrid(this);
    DBSortGrid2->setObjectName(QStringLiteral("DBSortGrid2"));
    DBSortGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBSortGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBSortGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    {
        using namespace ddf::cekis2;
        // The name column has no field of its own: it names PrekeKodas as its input and the
        // function turns that code into a name. It looks in names_, which followReceipt fills for
        // the current receipt, so drawing a row reads no table.
        DBSortGrid2->setDataSource(
            lineSource_, {{rwL(PrekeKodas), rwL(PrekeKodas)},
                          {QString(), QStringLiteral("Prekės pavadinimas"), QString(), {rwL(PrekeKodas)},
                           [this](const QVariantList &in) -> QVariant {
                               // value(0) gives an invalid QVariant for an empty list, which
                               // becomes code 0; a code not found in names_ shows the text of
                               // MissingGoodsName().
                               const qint64 code = in.value(0).toLongLong();
                               return names_.value(code, MissingGoodsName());
                           }},
                          {rwL(PrekeQTY), rwL(PrekeQTY), QStringLiteral("0.000")},
                          {rwL(PrekeTotal), rwL(PrekeTotal), QStringLiteral("0.00")},
                          {rwL(PrekePVM), QStringLiteral("PVM suma, ") + currency, QStringLiteral("0.00")},
                          {rwL(PrekeNuolAntkSuma), rwL(PrekeNuolAntkSuma), QStringLiteral("0.00")}});
    }
    layout->addWidget(DBSortGrid2, 2);

    auto *totals = new QHBoxLayout;
    bbSuma = new QToolButton(this);
    bbSuma->setObjectName(QStringLiteral("bbSuma"));
    bbSuma->setText(QStringLiteral("Σ"));
    bbSuma->setToolTip(QStringLiteral("Suskaičiuoti sumą"));
    totals->addWidget(bbSuma);
    totals->addStretch(1);
    totals->addWidget(new QLabel(QStringLiteral("Iš viso:"), this));
    // The pairs hold addresses of the label members, so each pass both creates a label and stores
    // it in its member. The three must exist before bbSumaClick writes to them at the end of the
    // constructor.
    for (auto [label, name] : {std::pair{&Label2, "Label2"}, std::pair{&Label3, "Label3"}, std::pair{&Label4, "Label4"}}) {
        *label = new QLabel(this);
        (*label)->setObjectName(QString::fromLatin1(name));
        (*label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*label)->setMinimumWidth(90);
        totals->addWidget(*label);
    }
    layout->addLayout(totals);

    connect(bbSuma, &QToolButton::clicked, this, [this] { bbSumaClick(); });
    connect(receiptSource_, &core::TDataSource::recordChanged, this, [this] { followReceipt(); });
    connect(receiptSource_, &core::TDataSource::dataSetChanged, this, [this] { followReceipt(); });
    // A filter changes which receipt is current without a move in the grid, so the upper grid is
    // told to reload and the lower one is brought to the new current receipt.
    connect(FilterButton1, &core::TFilterButton::filterChanged, this, [this] {
        receiptSource_->notifyDataSetChanged();
        followReceipt();
    });
    // The search moves the cursor of the table, not the selection of the grid, so the grid is
    // brought to the cursor afterwards.
    connect(FindButton1, &core::TFindButton::recordFound, this, [this] { DBSortGrid1->syncToCursor(); });
    // Enter and Down move on, Escape and Up back, in every control.
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
    // The line table has no range until this call; without it the lower grid would start on lines
    // of all receipts. bbSumaClick then fills the labels and puts the cursor on the first receipt.
    followReceipt();
    bbSumaClick();
    resize(780, 560);
}

TfrmKasosCekiai::~TfrmKasosCekiai() {
    // The grids and data sources are children of the window and are deleted by the QWidget
    // destructor, after the members receipts_ and lines_ are gone. They are detached here, grids
    // first and then sources, so that none of them still points to a destroyed table.
    DBSortGrid1->setDataSource(nullptr);
    DBSortGrid2->setDataSource(nullptr);
    receiptSource_->setTable(nullptr);
    lineSource_->setTable(nullptr);
}

// Names first, then the range, then the refresh: the name column reads names_ while the lower grid
// redraws, so the names must already belong to the new receipt.
void TfrmKasosCekiai::followReceipt() {
    using namespace ddf::cekis1;
    // Both ends at once means that the view holds no receipt, for example under a filter that
    // matches nothing.
    if (receipts_->eof() && receipts_->bof()) {
        names_.clear();
        // There is no key to follow, so the range is put on -1 in the first index field; otherwise
        // the lines of the previous receipt would stay in view.
        lines_->setRange({-1}, {-1});
    } else {
        const QVariant nr = receipts_->field(rwL(KasosNr)).value();
        const QString id = receipts_->field(rwL(KasosID)).asString();
        const qint64 number = receipts_->field(rwL(CekisNr)).asInteger();
        const QString date = receipts_->field(rwL(CekisData)).asString();
        names_ = ReadReceiptGoodsNames(folder_, nr.toInt(), id, number, date);
        // The same key at both ends leaves just the lines of this receipt. For register 2 and
        // receipt 15 the range runs from {2, id, 15, date} to {2, id, 15, date}.
        lines_->setRange({nr, id, number, date}, {nr, id, number, date});
    }
    // The cursor is placed inside the new range before the grid is told to reload.
    lines_->first();
    lineSource_->notifyDataSetChanged();
}

void TfrmKasosCekiai::bbSumaClick() {
    // The sums come from the folder and filter, not from walking receipts_, so the cursor is not
    // used for counting.
    const ReceiptTotals t = ComputeReceiptTotals(folder_, receipts_->filter());
    Label2->setText(ReceiptAmountText(t.total));
    Label3->setText(ReceiptAmountText(t.vat));
    Label4->setText(ReceiptAmountText(t.discount));
    // Pressing Σ also returns to the first receipt in view; the source is told of it so that the
    // grids don't stay on the earlier one.
    receipts_->first();
    receiptSource_->notifyRecordChanged();
}

// Takes the totals as the texts now in the labels and does not compute them again, while the
// filter is read from the table at the moment of the call.
ReceiptListSource TfrmKasosCekiai::printSource() const {
    ReceiptListSource s;
    s.dataFolder = folder_;
    s.filter = receipts_->filter();
    s.today = core::today().toString(QStringLiteral("yyyy.MM.dd"));
    s.total = Label2->text();
    s.vat = Label3->text();
    s.discount = Label4->text();
    return s;
}

void TfrmKasosCekiai::Spausdinti() {
    // The source is a local passed by address, so the pointer is good only until ShowPrintFormList
    // returns.
    const ReceiptListSource s = printSource();
    printforms::ShowPrintFormList(kReceiptListFormType, 1, &s);
}

void TfrmKasosCekiai::recordCancel() { core::closeWithFrame(this); }

std::array<bool, core::RecordActionCount> TfrmKasosCekiai::offeredActions() const {
    // The braces set all flags to false, so an action not named below is not offered. toolbarState
    // must name the same two actions.
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionSpausdinti] = a[core::ActionNutraukti] = true;
    return a;
}

core::ToolbarState TfrmKasosCekiai::toolbarState() const {
    core::ToolbarState s{};
    // The state is fixed: print and cancel stay enabled even when the list is empty.
    s[core::ActionSpausdinti] = s[core::ActionNutraukti] = 1;
    return s;
}

// The constructor installs this on the child widgets that exist at that point. Returning true
// keeps the key from the control, so Down and Up in a grid change the focus and not the row; other
// keys go on as usual.
bool TfrmKasosCekiai::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (key == Qt::Key_Escape || key == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void registerReceiptListWindow(core::FormRegistry &registry) {
    registerReceiptListContainer();
    registry.registerForm(QString::fromLatin1(kReceiptListClass), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              // The folder is read from the session when the window is opened, not
                              // at registration, so a window opened later uses the folder current
                              // then. The open request itself is not used.
                              auto *w = new TfrmKasosCekiai(core::session().dataFolder);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace trade
