/*
 * Shows a stock balance at purchase prices with its grand total, prints it, writes it to a
 * workbook and offers its rows to a separate export window. The constructor builds the widgets and
 * ends with calculate(), which recordOk runs again later. Each run empties the grid model,
 * recalculates the report and reloads the model. Grid, print forms and exports read one shared
 * report object, so what they give is a balance only after a run that was not cut short.
 */
#include "stock/ui/reports/purchase_price_window.h"

#include "core/error_messages.h"
#include "core/messages.h"
#include "core/ui/form_registry.h"
#include "core/ui/mdi_area.h"
#include "printforms/printing.h"
#include "stock/ui/reports/report_window_parts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace stock {

PurchasePriceModel::PurchasePriceModel(const PurchasePriceBalance &report, QObject *parent)
    : QAbstractTableModel(parent), report_(report), rows_(int(report.rows().size())) {}

void PurchasePriceModel::reload() {
    beginResetModel();
    rows_ = int(report_.rows().size());
    endResetModel();
}

// Sets only the model's own count to zero and leaves the report alone. From then on data() turns
// every index away before it touches the report's rows, which may be changing.
void PurchasePriceModel::clear() {
    beginResetModel();
    rows_ = 0;
    endResetModel();
}

int PurchasePriceModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }
// The number of columns is also written out in data(), in headerData() and in the list of titles,
// so a new column means changing all of them.
int PurchasePriceModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 6; }

QVariant PurchasePriceModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= 6)
        return {};
    const At600aRow &r = report_.rows()[size_t(index.row())];
    if (role == Qt::TextAlignmentRole)
        return index.column() == 0 || index.column() == 5 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0: return r.PrKodasTxt;
    case 1: return r.Pavadinimas;
    case 2: return r.Vnt;
    case 3: return r.PrKiekisTxt;
    case 4: return r.PrKainaTxt;
    // The sum is the one column formatted here; the others arrive as ready texts. A separator row
    // stays blank in place of showing a number.
    case 5: return r.separator() ? QString() : fixedText(r.Suma, 2);
    }
    return {};
}

QVariant PurchasePriceModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char *const titles[] = {"   Prekė/Grupė", "                  Prekės/Grupės pavadinimas",
                                         " Mat. vnt.",     "    Kiekis",
                                         "     Kaina",     "     Suma"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 6)
        return {};
    // The titles hold Lithuanian letters as UTF-8 bytes, which a Latin-1 conversion would garble.
    return QString::fromUtf8(titles[section]);
}

TfrmAtsrgLkD::TfrmAtsrgLkD(const PurchasePriceParams &params, QWidget *parent)
    : ReportResultWindow(true, parent), report_(new PurchasePriceBalance(params)) {
    model_ = new PurchasePriceModel(*report_, this);
    setObjectName(QStringLiteral("frmAtsrgLkD"));
    setWindowTitle(report_->caption());
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    Label1 = reportLabel(this, "Label1", params.heading, true);
    top->addWidget(Label1, 1);
    sbXLS = reportButton(this, top, "sbXLS", "Excel", "Ataskaitą į EXCEL'į");
    SpeedButton1 = reportButton(this, top, "SpeedButton1", "Dokumentai", "Likučių ataskaitos dokumentai");
    cbKA = new QComboBox(this);
    cbKA->setObjectName(QStringLiteral("cbKA"));
    cbKA->addItems({QStringLiteral("-- Pasirinkite eksportavimo būdą --"), QStringLiteral("UAB \"Astera\" SĄMATOS")});
    // Keeps the keyboard focus in the grid after a choice.
    cbKA->setFocusPolicy(Qt::NoFocus);
    top->addWidget(cbKA);
    v->addLayout(top);
    Label2 = headLabel(v, "Label2");
    Label3 = headLabel(v, "Label3");
    Label4 = headLabel(v, "Label4");
    Label2->setText(report_->goodsLabel());
    Label3->setText(report_->groupLabel());
    Label4->setText(report_->departmentLabel());
    dbgRes = reportGrid(model_, 4, true);
    dbgRes->setObjectName(QStringLiteral("dbgRes"));
    setColumnWidths(dbgRes, {100, 320, 60, 90, 90, 100});
    v->addWidget(dbgRes, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(new QLabel(QStringLiteral("LIKUTIS"), this));
    Edit1 = totalBox(this, "Edit1", true);
    bottom->addWidget(Edit1);
    v->addLayout(bottom);
    connect(sbXLS, &QPushButton::clicked, this, [this] { ExportToExcel(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { recordPrint(); });
    // activated also fires when the item already shown is picked again, so the export can be
    // repeated without going back to the prompt.
    connect(cbKA, &QComboBox::activated, this, [this](int index) { openGoodsExport(index); });
    resize(820, 560);
    // Must come last: it uses the total box, the model and the grid.
    calculate();
}

TfrmAtsrgLkD::~TfrmAtsrgLkD() = default;

// Names the same two actions that toolbarState() switches on, so a change here belongs there too.
// The braces set all other entries to false.
std::array<bool, core::RecordActionCount> TfrmAtsrgLkD::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = true;
    a[core::ActionSpausdinti] = true;
    return a;
}

core::ToolbarState TfrmAtsrgLkD::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionGerai] = 1;
    s[core::ActionSpausdinti] = 1;
    return s;
}

void TfrmAtsrgLkD::calculate() {
    // The old total goes first, so that it never stands beside an emptied grid or survives a run
    // that is cut short.
    Edit1->clear();
    // The grid reads nothing of the rows the run replaces: the progress
    // window lets it paint meanwhile.
    model_->clear();
    buildWithProgress([this](core::WorkProgress &progress) { report_->CalculateBalances(&progress); });
    // Done before the test for a cut-short run, so the model's count agrees with the rows the
    // report holds in either case.
    model_->reload();
    if (cutShort()) {
        // "Nutraukti": the rows read so far are no balance. A new window is
        // not opened; one run again from "Gerai" closes rather than show them.
        if (isVisible())
            close();
        return;
    }
    Edit1->setText(report_->totalText());
    dbgRes->setFocus();
    if (model_->rowCount() > 0)
        dbgRes->setCurrentIndex(model_->index(0, 0));
}

// Runs the same report object again, with the parameters it was constructed with.
void TfrmAtsrgLkD::recordOk() { calculate(); }

void TfrmAtsrgLkD::recordPrint() { printforms::ShowPrintFormList(kPurchasePriceBalanceType, 1, report_.get()); }

QString TfrmAtsrgLkD::ExportToExcel() {
    try {
        return ExportPurchasePriceToExcel(*report_);
    } catch (const std::exception &e) {
        core::HandleApplicationError(e);
        return QString();
    }
}

GoodsExportRows TfrmAtsrgLkD::goodsExportRows() const {
    GoodsExportRows out;
    out.source = 2;
    out.dataFolder = report_->params().dataFolder;
    // The report is for a single department, so both ends of the range are the same.
    out.departmentFrom = out.departmentTo = report_->params().department;
    const ReportDecimals &d = report_->params().decimals;
    // Each report row gives one export row in the same order, separator rows included.
    for (const At600aRow &row : report_->rows()) {
        GoodsExportRow r;
        r.PrKodas = row.PrKodas;
        r.Kiekis = row.Kiekis;
        // The number goes out as it is, and beside it a text formatted with the report's decimals
        // for quantities. The price is passed only as text.
        r.KiekisText = fixedText(row.Kiekis, d.quantity);
        r.KainaText = fixedText(row.Kaina, d.purchasePrice);
        out.rows.push_back(std::move(r));
    }
    return out;
}

QWidget *TfrmAtsrgLkD::openGoodsExport(int index) {
    // Item 0 is the prompt to choose and opens nothing, so the caller gets a null pointer for it.
    if (index != 1)
        return nullptr;
    GoodsExportRequest payload;
    // The same source number as in goodsExportRows(), so the two must be changed together.
    payload.source = 2;
    // The request carries a plain pointer to this window, which deletes itself on closing, so the
    // receiver must not use it after that.
    payload.report = this;
    core::OpenRequest r(QString::fromLatin1(kAsteraExportClass));
    r.carry(payload);
    return core::FormRegistry::instance().open(r, core::enclosingMdiArea(this));
}

}  // namespace stock
