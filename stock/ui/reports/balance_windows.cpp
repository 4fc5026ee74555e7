/*
 * Asks for the conditions of a stock balance at a date and shows the result. The query window
 * turns its controls into a BalanceParams and hands it to one of two replaceable openers: the
 * balance report, or the purchase price report, which takes a single department. The result window
 * calculates in its constructor, so it is already filled when the opener gets it. Its grid model,
 * totals, workbooks, print forms and goods exports all draw on the one report object that the
 * window owns.
 */
#include "stock/ui/reports/balance_windows.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/mdi_area.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/wait_cursor.h"
#include "printforms/printing.h"
#include "stock/reports/balance_report_model.h"
#include "stock/reports/report_containers.h"
#include "stock/ui/reports/purchase_price_window.h"
#include "stock/ui/reports/report_window_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace stock {

namespace {

// Pick-list kinds of the edits.
constexpr int kGoodsPick = 7, kGroupPick = 11, kDepartmentPick = 16, kArticlePick = 55;


}  // namespace

// ---------------------------------------------------------------- query window

TfrmAtsrgDat::TfrmAtsrgDat(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("frmAtsrgDat"));
    setWindowTitle(QStringLiteral("Atsargų likučiai datai"));
    setProperty("querySection", QStringLiteral("QueryTfrmAtsrgDat"));
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
    ebData = labelledEdit(grid, "ebData", "Data", 0);
    ebKodas = labelledEdit(grid, "ebKodas", "Prekė kodas", 1);
    ebGrupe = labelledEdit(grid, "ebGrupe", "Grupė", 2);
    ebPadal = labelledEdit(grid, "ebPadal", "Padalinys", 3);
    Edit1 = labelledEdit(grid, "Edit1", "Artikulas", 4);
    const auto combo = [this](const char *name, const QStringList &items) { return queryCombo(this, name, items); };
    cbKaina = combo("cbKaina", {QStringLiteral("Vidutinė kaina"), QStringLiteral("Visos kainos")});
    grid->addWidget(new QLabel(QStringLiteral("Kaina"), this), 5, 0);
    grid->addWidget(cbKaina, 5, 1);
    // Label5 is kept as a member because kindChanged() hides it together with cbGrupping. The
    // "Kaina" label above stays visible, so it needs no name.
    Label5 = new QLabel(QStringLiteral("Grupuoti pagal"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    // parameters() passes the chosen index on as p.grouping, so the order of these items matters;
    // the blank first item gives 0.
    cbGrupping = combo("cbGrupping", {QString(), QStringLiteral("Prekių grupes"), QStringLiteral("Padalinius")});
    grid->addWidget(Label5, 6, 0);
    grid->addWidget(cbGrupping, 6, 1);

    rgA = new QGroupBox(QStringLiteral(" Ataskaita "), this);
    rgA->setObjectName(QStringLiteral("rgA"));
    auto *a = new QGridLayout(rgA);
    // The item order matters here too: the index becomes p.detail, and detailChanged() tests for
    // 3, the documents form.
    cbGruppedDet = combo("cbGruppedDet", {QStringLiteral("Trumpai"), QStringLiteral("Prekių galutinės sumos"),
                                          QStringLiteral("Prekių sumos pagal operacijas"),
                                          QStringLiteral("Detaliai (dokumentai)")});
    a->addWidget(cbGruppedDet, 0, 0, 1, 2);
    Label4 = new QLabel(QStringLiteral("Dokumentai nuo"), rgA);
    Label4->setObjectName(QStringLiteral("Label4"));
    ebDokNuo = queryEdit("ebDokNuo");
    a->addWidget(Label4, 1, 0);
    a->addWidget(ebDokNuo, 1, 1);
    cbEmpty = new QCheckBox(QStringLiteral(" Rodyti tuščias eilutes"), rgA);
    cbEmpty->setObjectName(QStringLiteral("cbEmpty"));
    // Both check boxes pass their events through this window's filter, so Escape closes the window
    // from them as well.
    cbEmpty->installEventFilter(this);
    a->addWidget(cbEmpty, 2, 0, 1, 2);
    CheckBox1 = new QCheckBox(QStringLiteral(" Rodyti visas judėjusias prekes"), rgA);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->installEventFilter(this);
    a->addWidget(CheckBox1, 3, 0, 1, 2);
    v->addWidget(rgA);
    v->addLayout(rememberRow(&cbStoreParams, &SpeedButton1, "SpeedButton1"));
    cbStoreParams->setObjectName(QStringLiteral("cbStoreParams"));
    cbStoreParams->setText(QStringLiteral("Įsiminti parametrus"));

    keys.picks = {{ebKodas, kGoodsPick}, {ebGrupe, kGroupPick}, {ebPadal, kDepartmentPick}, {Edit1, kArticlePick}};
    ebData->setText(core::systemDateText(core::today()));
    // The first detail form is the starting choice, and detailChanged() does not run during
    // construction, so the documents date is hidden by hand.
    Label4->hide();
    ebDokNuo->hide();
    connect(cbKaina, &QComboBox::currentIndexChanged, this, [this] { kindChanged(); });
    connect(cbGrupping, &QComboBox::currentIndexChanged, this, [this] { kindChanged(); });
    // Unlike currentIndexChanged, activated fires only when the user picks an item. Setting the
    // index from code therefore neither rewrites ebDokNuo nor moves the focus, while picking the
    // same item again resets the date.
    connect(cbGruppedDet, &QComboBox::activated, this, [this] { detailChanged(); });
    rememberParameters(cbStoreParams, SpeedButton1);
    // Brings the visibility into line with whatever index cbKaina holds by now.
    kindChanged();
    // Default openers. Each builds its window from the parameters alone, so a replacement can take
    // them without creating a window.
    reportOpener = [this](const BalanceParams &p) { openReport(new TfrmAtsrgLik(p)); };
    purchasePriceOpener = [this](const PurchasePriceParams &p) { openReport(new TfrmAtsrgLkD(p)); };
}

TfrmAtsrgDat::~TfrmAtsrgDat() = default;

// Index 0 is the average price, the only kind that uses grouping and detail. Hiding these controls
// does not clear them: parameters() still reads them, and ShowReport() leaves them out of the
// purchase price request.
void TfrmAtsrgDat::kindChanged() {
    const bool average = cbKaina->currentIndex() == 0;
    rgA->setVisible(average);
    Label5->setVisible(average);
    cbGrupping->setVisible(average);
}

void TfrmAtsrgDat::detailChanged() {
    const bool documents = cbGruppedDet->currentIndex() == 3;
    Label4->setVisible(documents);
    ebDokNuo->setVisible(documents);
    if (documents) {
        cbEmpty->show();
        // Proposes the first day of the balance month: "2024.05.17" keeps its first seven
        // characters, "2024.05", and becomes "2024.05.01". The cut counts characters, so it relies
        // on a four-digit year and a two-digit month.
        ebDokNuo->setText(ebData->text().left(7) + QStringLiteral(".01"));
        documentsFrom_ = ebDokNuo->text();
        ebDokNuo->setFocus();
    } else {
        documentsFrom_.clear();
    }
}

// On each activation the date gets the focus with its text selected, so typing replaces it at
// once. The event still goes on to the base class.
bool TfrmAtsrgDat::event(QEvent *e) {
    if (e->type() == QEvent::WindowActivate) {
        ebData->setFocus();
        ebData->selectAll();
        kindChanged();
    }
    return ReportQueryWindow::event(e);
}

bool TfrmAtsrgDat::eventFilter(QObject *o, QEvent *e) {
    // parameters() only trims this edit, so a typed date is brought to the standard form here,
    // when the focus leaves it. An empty date is left empty, and the event is not consumed.
    if (o == ebData && e->type() == QEvent::FocusOut && !ebData->text().trimmed().isEmpty())
        ebData->setText(core::NormalizeDateText(ebData->text()));
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Escape) {
            core::closeWithFrame(this);
            return true;
        }
        // Enter in either of these edits runs the report. In the other controls the key goes on to
        // the base class.
        if ((o == ebDokNuo || o == Edit1) && isEnterKey(k)) {
            recordOk();
            return true;
        }
    }
    return ReportQueryWindow::eventFilter(o, e);
}

// Not const, because it may fill in the department edit. A range that cannot be parsed throws from
// here, before any opener is called.
BalanceParams TfrmAtsrgDat::parameters() {
    BalanceParams p;
    p.dataFolder = core::session().dataFolder;
    p.workFolder = core::session().workFolder;
    p.heading = core::companyHeadingLine();
    p.decimals = ReportDecimals::company();
    // The purchase price report needs one department, so an empty edit becomes "0-0". This must
    // come before the departments are parsed below, and the text stays visible in the window.
    if (cbKaina->currentIndex() == 1 && ebPadal->text().trimmed().isEmpty())
        ebPadal->setText(QStringLiteral("0-0"));
    if (!ebDokNuo->text().trimmed().isEmpty())
        p.documentsFrom = core::NormalizeDateText(ebDokNuo->text());
    p.goods = parseCodeRange(ebKodas->text(), -1, kLargestInteger);
    p.groups = parseCodeRange(ebGrupe->text(), -1, 32600);
    p.departments = parseCodeRange(ebPadal->text(), -1, 32600);
    p.articles = parseArticleRange(Edit1->text());
    p.showEmptyRows = cbEmpty->isChecked();
    p.showAllMoved = CheckBox1->isChecked();
    p.grouping = cbGrupping->currentIndex();
    p.detail = cbGruppedDet->currentIndex();
    p.date = ebData->text().trimmed();
    return p;
}

void TfrmAtsrgDat::ShowReport() {
    const BalanceParams p = parameters();
    if (cbKaina->currentIndex() == 1) {
        // A range such as "3-5" has different ends and is refused, with the focus put back on the
        // department edit. Past this check both ends are equal, so passing on the lower one is
        // enough.
        if (p.departments.from != p.departments.to) {
            core::ShowErrorByCode(0, QStringLiteral("Ši ataskaita skirta vienam padaliniui skaičiuoti !"));
            ebPadal->setFocus();
            return;
        }
        PurchasePriceParams pp;
        pp.dataFolder = p.dataFolder;
        pp.workFolder = p.workFolder;
        pp.heading = p.heading;
        pp.date = p.date;
        pp.goods = p.goods;
        pp.groups = p.groups;
        pp.department = int(p.departments.from);
        pp.decimals = p.decimals;
        core::WaitCursor wait;
        // Calling an empty std::function would throw, so a cleared opener simply opens nothing.
        if (purchasePriceOpener)
            purchasePriceOpener(pp);
        return;
    }
    // Set before the opener runs, because the default one does the whole calculation while
    // constructing the window.
    core::WaitCursor wait;
    if (reportOpener)
        reportOpener(p);
}

// Only conversion errors are shown here; any other exception passes on to the caller.
void TfrmAtsrgDat::recordOk() {
    try {
        ShowReport();
    } catch (const core::ConvertError &e) {
        core::HandleApplicationError(e);
    }
}

// ---------------------------------------------------------------- report window

TfrmAtsrgLik::TfrmAtsrgLik(const BalanceParams &params, QWidget *parent)
    : ReportResultWindow(true, parent), report_(new StockBalanceReport(params)),
      model_(new StockBalanceModel(*report_, this)) {
    // Members are initialised in the order of their declaration, so report_ must stay declared
    // before model_, whose constructor dereferences it. At this point the report holds its
    // parameters but has not been calculated.
    setObjectName(QStringLiteral("frmAtsrgLik"));
    setWindowTitle(report_->caption());
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    readReportSettings();
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    Label1 = reportLabel(this, "Label1", params.heading, true);
    top->addWidget(Label1, 1);
    sbXLS = reportButton(this, top, "sbXLS", "Excel", "Ataskaitą į EXCEL'į");
    SpeedButton2 = reportButton(this, top, "SpeedButton2", "Excel (pard. kaina)", "Ataskaitą į EXCEL'į pardavimo kaina");
    SpeedButton1 = reportButton(this, top, "SpeedButton1", "Dokumentai", "Likučių ataskaitos dokumentai");
    cbKA = new QComboBox(this);
    cbKA->setObjectName(QStringLiteral("cbKA"));
    cbKA->addItems({QStringLiteral("-- Pasirinkite eksporto būdą --"), QStringLiteral("\"Empirija IMIbank (DOS)\""),
                    QStringLiteral("UAB \"Astera\" SĄMATOS")});
    // Keeps the keyboard focus in the grid; the list is used with the mouse.
    cbKA->setFocusPolicy(Qt::NoFocus);
    top->addWidget(cbKA);
    v->addLayout(top);
    Label2 = headLabel(v, "Label2");
    Label3 = headLabel(v, "Label3");
    Label10 = headLabel(v, "Label10");
    Label11 = headLabel(v, "Label11");
    // These texts are read before build() calculates, so they cannot depend on the calculated
    // rows.
    Label2->setText(report_->goodsLabel());
    Label3->setText(report_->groupLabel());
    Label10->setText(report_->departmentLabel());
    Label11->setText(report_->documentsLabel());

    dbgRes = reportGrid(model_, 4, true);
    dbgRes->setObjectName(QStringLiteral("dbgRes"));
    dbgRes->setItemDelegate(new StockReportDelegate(StockBalanceModel::RedRole, StockBalanceModel::TotalRole,
                                                    params.detail != 0, dbgRes));
    setColumnWidths(dbgRes, {95, 300, 50, 95, 95, 105});
    v->addWidget(dbgRes, 1);

    auto *totals = new QGridLayout;
    const char *const captions[] = {"Pirkimai", "Pardavimai (savikaina)", "Nurašymai", "Vidinis judėjimas", "LIKUTIS"};
    // Runs parallel to the captions and names. Edit1 comes last, because it holds the closing
    // balance, and i == 4 in the loop marks that box out.
    QLineEdit **boxes[] = {&Edit2, &Edit3, &Edit4, &Edit5, &Edit1};
    const char *const names[] = {"Edit2", "Edit3", "Edit4", "Edit5", "Edit1"};
    for (int i = 0; i < 5; ++i) {
        totals->addWidget(new QLabel(QString::fromUtf8(captions[i]), this), 0, i);
        *boxes[i] = totalBox(this, names[i], i == 4);
        totals->addWidget(*boxes[i], 1, i);
    }
    v->addLayout(totals);

    connect(sbXLS, &QPushButton::clicked, this, [this] { ExportToExcel(false); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { ExportToExcel(true); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { PrintDocuments(); });
    connect(cbKA, &QComboBox::activated, this, [this](int index) { openGoodsExport(index); });
    resize(800, 560);
    // Must come last: build() fills the total boxes and focuses the grid created above.
    build();
}

TfrmAtsrgLik::~TfrmAtsrgLik() = default;

// The order matters: the report is calculated first, then the model reloads from it, and only then
// are the totals read.
void TfrmAtsrgLik::build() {
    buildWithProgress([this](core::WorkProgress &progress) { report_->CalculateBalances(&progress); });
    model_->reload();
    using Total = StockBalanceReport::Total;
    Edit2->setText(report_->totalText(Total::Purchases));
    Edit3->setText(report_->totalText(Total::Sales));
    Edit4->setText(report_->totalText(Total::WriteOffs));
    Edit5->setText(report_->totalText(Total::Movements));
    Edit1->setText(report_->totalText(Total::Balance));
    dbgRes->setFocus();
    // A report without rows has no cell to select.
    if (model_->rowCount() > 0)
        dbgRes->setCurrentIndex(model_->index(0, 0));
}

void TfrmAtsrgLik::recordPrint() { PrintDocuments(); }

// The form list gets a plain pointer; the window keeps ownership of the report.
void TfrmAtsrgLik::PrintDocuments() { printforms::ShowPrintFormList(kStockBalanceReportType, 1, report_.get()); }

// A failed export is shown to the user and returns an empty string, so no exception reaches the
// button handlers.
QString TfrmAtsrgLik::ExportToExcel(bool salePrices) {
    try {
        return ExportStockBalanceToExcel(*report_, salePrices);
    } catch (const std::exception &e) {
        core::HandleApplicationError(e);
        return QString();
    }
}

GoodsExportRows TfrmAtsrgLik::goodsExportRows() const {
    GoodsExportRows out;
    out.source = 1;
    out.dataFolder = report_->params().dataFolder;
    out.departmentFrom = int(report_->params().departments.from);
    out.departmentTo = int(report_->params().departments.to);
    const BalanceFormats f = BalanceFormats::of(report_->params());
    // Only the goods rows: department and group rows carry no goods, and the
    // detailed forms' operation and document rows repeat a goods code with a
    // part of its quantity.
    for (size_t i = 0; i < report_->rowCount(); ++i) {
        const At600Row row = report_->row(i);
        if (!row.isItem())
            continue;
        GoodsExportRow r;
        r.PrKodas = row.PrKodas;
        // A row without a quantity counts as 0 here, while its text below is whatever the grid
        // would show for it.
        r.Kiekis = row.Kiekis.value_or(0);
        r.KiekisText = balanceCell(row, BcKiekis, BalanceTarget::Grid, f).text.trimmed();
        r.KainaText = balanceCell(row, BcKaina, BalanceTarget::Grid, f).text.trimmed();
        out.rows.push_back(std::move(r));
    }
    return out;
}

// Entry 0 is the prompt in the list, so it and any unknown index open nothing and return nullptr.
QWidget *TfrmAtsrgLik::openGoodsExport(int index) {
    if (index != 1 && index != 2)
        return nullptr;
    GoodsExportRequest payload;
    payload.source = 1;
    // The request carries a pointer to this window, not a copy of the rows.
    payload.report = this;
    core::OpenRequest r(QString::fromLatin1(index == 1 ? kEmpirijaExportClass : kAsteraExportClass));
    r.carry(payload);
    return core::FormRegistry::instance().open(r, core::enclosingMdiArea(this));
}

}  // namespace stock
