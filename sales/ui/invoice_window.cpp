/*
 * The sales invoice window: it builds the header, page and total widgets and moves values between
 * them and the invoice model. showModel writes the model into the widgets, and the flag showing_
 * keeps those writes from being taken for typing. Typed values go back when an edit is left or
 * when pullForSave or pullHeader runs before a save or print. The line grids share one line model,
 * which is given its settings by pushGridState before it reloads. Pickers in other windows return
 * their choice through reopen, which takes the same path as the first open.
 */
#include "sales/ui/invoice_window.h"
#include "sales/ui/register_windows.h"
#include "sales/registers/receipt_takeover.h"
#include "sales/registers/datecs_receipt.h"
#include "sales/registers/euro2000t_receipt.h"
#include "sales/ui/datecs_windows.h"
#include "sales/registers/kvitas_receipt.h"
#include "sales/registers/register_common.h"
#include "core/ui/fetched_rows_table.h"
#include "core/ui/window_keys.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "core/dates.h"

#include "contracts/late_interest_adapters.h"
#include "contracts/open_requests.h"
#include "sales/open_requests.h"
#include "sales/invoice/advance_offsets.h"
#include "sales/invoice/line_grid_model.h"
#include "sales/invoicefiles/invoice_sheet.h"
#include "sales/ui/invoice_imports_panel.h"
#include "sales/ui/line_grids.h"
#include "sales/ui/invoice_print.h"

#include "core/company_settings.h"
#include "core/messages.h"
#include "core/open_request.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "core/widgets/pick_list.h"
#include "ddf/names.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

namespace sales {

// A table over rows the model gives as values; edited takes typed numbers.
class InvoiceRowsView : public core::FetchedRowsTable {
public:
    using FetchedRowsTable::FetchedRowsTable;
    // Receives a cell's parsed number. While it is unset, setData refuses input.
    std::function<void(int row, int column, double value)> edited;
    // Decimal comma and point are both accepted, so "12,50" gives 12.5. An emptied cell counts as
    // 0 and text that is no number is refused. No dataChanged is emitted here; the edited handler
    // has to refresh the rows itself.
    bool setData(const QModelIndex &i, const QVariant &v, int role) override {
        if (!takesEdit(i, role) || !edited) return false;
        bool ok = false;
        const QString text = v.toString().trimmed().replace(u',', u'.');
        const double x = text.isEmpty() ? 0 : text.toDouble(&ok);
        if (!text.isEmpty() && !ok) return false;
        edited(i.row(), i.column(), x);
        return true;
    }
};

namespace {

}  // namespace

// The order matters: the services and the late interest object must be in place before the widgets
// are built, and the request comes last because showing the invoice needs every widget. fields_
// keeps a bare pointer to the late interest object, which this window owns.
TPardavimas::TPardavimas(const core::OpenRequest &request, QWidget *parent)
    : InvoiceWindowFrame(kInvoiceWindowClass, kInvoiceFormName, ddf::pard1::table_, parent) {
    model_.services = sales::ProgramInvoiceServices(model_);
    lateInterest_ = std::make_unique<contracts::SalesLateInterest>(model_.dataFolder());
    fields_.lateInterest = lateInterest_.get();
    FormCreate();
    applyRequest(request);
}

// Child objects are destroyed by the QWidget base after this class's members are gone. A signal
// from the line model at that point would run handlers on dead members, so its connections to this
// window are cut here.
TPardavimas::~TPardavimas() {
    // The line model is a child too.
    if (lineModel_) lineModel_->disconnect(this);
}

// Runs once, from the constructor. The settings are read first because the visibility of edits,
// the contents of the combo boxes and the starting page depend on them.
void TPardavimas::FormCreate() {
    settings_ = readInvoiceWindowSettings(core::companySettings(), core::session().pdbPath, model_.dataFolder());
    setWindowTitle(QStringLiteral("Pardavimas"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);

    // ---- header panel
    QGridLayout *hg = makePanel(this, "Panel1");
    Panel1 = hg->parentWidget();
    makeEdits(Panel1, {{&Edit1, "Edit1", 90}, {&EditData, "EditData", 90}, {&EditOData, "EditOData", 90},
                       {&EditPirkejas, "EditPirkejas", 70}, {&EditPirkejoPav, "EditPirkejoPav"},
                       {&EditMterm, "EditMterm", 50}, {&EditKontaktas, "EditKontaktas"},
                       {&EditMusuAsmuo, "EditMusuAsmuo"}, {&EditKomentaras, "EditKomentaras"},
                       {&EditPadalinys, "EditPadalinys", 60}, {&EditKainorastis, "EditKainorastis", 60},
                       {&EditDokNr, "EditDokNr", 120}, {&EditAntkainis, "EditAntkainis", 60},
                       {&EditSutartis, "EditSutartis", 70}, {&EditUzsakymas, "EditUzsakymas", 70}});
    EditPirkejoPav->setReadOnly(true);
    Box1 = makeBox(Panel1, "Box1", QStringLiteral("Patvirtinta"));
    Box4 = makeBox(Panel1, "Box4", QStringLiteral("Apmokėta iš anksto"));
    PardKainaSuPVM = makeBox(this, "PardKainaSuPVM", QStringLiteral("Pardavimo kaina su PVM"));
    int row = 0;
    const auto put = [hg](int r, int c, const QString &label, QWidget *w, int span = 1) {
        return putCaptioned(hg, r, c, label, w, span);
    };
    put(row, 0, QStringLiteral("Nr."), Edit1);
    put(row, 2, QStringLiteral("Data"), EditData);
    put(row, 4, QStringLiteral("Oper. data"), EditOData);
    put(row, 6, QStringLiteral("Dok. Nr."), EditDokNr);
    ++row;
    put(row, 0, QStringLiteral("Pirkėjas"), EditPirkejas);
    hg->addWidget(EditPirkejoPav, row, 2, 1, 3);
    put(row, 6, QStringLiteral("Mok. terminas"), EditMterm);
    ++row;
    put(row, 0, QStringLiteral("Kontaktas"), EditKontaktas, 3);
    put(row, 4, QStringLiteral("Mūsų asmuo"), EditMusuAsmuo, 3);
    ++row;
    put(row, 0, QStringLiteral("Komentaras"), EditKomentaras, 3);
    put(row, 4, QStringLiteral("Padalinys"), EditPadalinys);
    put(row, 6, QStringLiteral("Kainoraštis"), EditKainorastis);
    ++row;
    put(row, 0, QStringLiteral("Antk./nuol. %"), EditAntkainis);
    // The two labels are kept so that a caption can be hidden together with its edit.
    QLabel *contractLabel = put(row, 2, QStringLiteral("Sutartis"), EditSutartis);
    QLabel *orderLabel = put(row, 4, QStringLiteral("Užsakymas"), EditUzsakymas);
    hg->addWidget(Box1, row, 6);
    hg->addWidget(Box4, row, 7);
    contractLabel->setVisible(settings_.contractEditShown);
    EditSutartis->setVisible(settings_.contractEditShown);
    orderLabel->setVisible(settings_.orderEditShown);
    EditUzsakymas->setVisible(settings_.orderEditShown);
    root->addWidget(Panel1);

    // ---- pages
    lineModel_ = new LineGridModel(model_, this);
    // Totals are recalculated before they are shown, as showTotals only formats what the model
    // holds.
    lineModel_->weightsChanged = [this] {
        model_.RecalcTotals();
        showTotals();
    };
    // Typed lines change the totals, the account lines and the changed flag.
    const auto linesEdited = [this] {
        // Leaves at once while showModel reloads the lines, and also while the window is being
        // built: these connections are made before accounts_ and the save button are there.
        if (showing_ || !SBtn5) return;
        showTotals();
        accounts_->reload();
        // Only the first change shows the button and updates the toolbar; later edits find it
        // shown already.
        if (model_.changed && SBtn5->isHidden()) {
            SBtn5->setVisible(true);
            updateToolbar();
        }
    };
    connect(lineModel_, &QAbstractItemModel::dataChanged, this, linesEdited);
    connect(lineModel_, &QAbstractItemModel::rowsInserted, this, linesEdited);
    connect(lineModel_, &QAbstractItemModel::rowsRemoved, this, linesEdited);
    // The rows are fetched from the model through the function at each reload, so the order of
    // values must match the order of titles.
    accounts_ = new InvoiceRowsView(
        {"Sąskaita", "Pavadinimas", "Debetas", "Kreditas", "Padalinys", "Projektas", "Objektas"},
        [this] {
            QList<QVariantList> out;
            for (const AccountRow &a : model_.accountRows())
                out << QVariantList{a.Saskaita, a.Pavadinimas, a.Dsuma, a.Ksuma, a.Pkodas, a.Projekt, a.Objekt};
            return out;
        },
        this);
    // Thirteen titles and thirteen values in the same order. The kAdv constants used below address
    // these columns by position, so a column put in between means changing them too.
    advances_ = new InvoiceRowsView(
        {"Įpl. Nr.", "Data", "Vkodas", "Valiuta", "Kursas", "  Suma valiuta", "   Suma ", "Deng.avansas",
         "Deng.pardav.", "Deng.sumaVal", "Padalinys", "Projektas", "Objektas"},
        [this] {
            // A zero code becomes an empty cell instead of a 0.
            const auto code = [](int c) { return c ? QVariant(c) : QVariant(); };
            QList<QVariantList> out;
            for (const AdvanceRow &a : model_.advances())
                out << QVariantList{a.MokNr,  a.Data,     a.Vkodas,   a.Valiuta,         a.Vkursas,
                                    a.VSuma,  a.Suma,     a.MokSuma,  a.MokSuma2,        a.SumDokVal,
                                    code(a.Pkodas), code(a.Projekt), code(a.Objekt)};
            return out;
        },
        this, {2, 2, 2, 2, 6});

    TabbedNote = new QTabWidget(this);
    TabbedNote->setObjectName(QStringLiteral("TabbedNote"));
    const char *gridNames[4] = {"PDBGrid1", "PDBGrid2", "PDBGrid3", "PDBGrid4"};
    const QString goodsPages[4] = {QStringLiteral("Prekės"), QStringLiteral("P2"), QStringLiteral("P3"),
                                   QStringLiteral("P4")};
    const GridLayout goodsLayouts[4] = {GridLayout::Goods, GridLayout::P2, GridLayout::P3, GridLayout::P4};
    // Makes one view over the shared line model. The six line grids differ only in layout, so a
    // line edited on one page is changed on the others too.
    auto lineGrid = [this](const char *name, GridLayout layout) {
        auto *g = new LineGridView(lineModel_, layout, this);
        g->setObjectName(QString::fromLatin1(name));
        g->onPicker = [this, g](int row, LineField, LinePicker p) { linePicker(g, row, p); };
        g->onLineKey = [this, g](int row, LineKey k) { lineKey(g, row, k); };
        g->onEscape = [this] {
            // In register-receipt mode the header panel is hidden, and then Escape leaves the
            // focus in the grid.
            if (EditMterm->isVisible()) EditMterm->setFocus(Qt::BacktabFocusReason);
        };
        return g;
    };
    for (int i = 0; i < 4; ++i) {
        LinesGrid[i] = lineGrid(gridNames[i], goodsLayouts[i]);
        addPage(TabbedNote, goodsPages[i], LinesGrid[i]);
    }
    ProfitGrid = lineGrid("ProfitGrid", GridLayout::Profit);
    addPage(TabbedNote, QStringLiteral("PP"), ProfitGrid);
    WeightGrid = lineGrid("WeightGrid", GridLayout::Weight);
    addPage(TabbedNote, QStringLiteral("Svoris"), WeightGrid);
    AccountsGrid = makeGrid(this, "AccountsGrid", accounts_, false);
    addPage(TabbedNote, QStringLiteral("Sąskaitos"), AccountsGrid);
    AdvancesGrid = makeGrid(this, "AdvancesGrid", advances_, false);
    // The handlers work on the same offsets object as the typed cells below. After a key command
    // they redraw the whole window through showModel.
    offsets_ = std::make_shared<AdvanceOffsets>(model_);
    advanceKeys_ = std::make_shared<AdvanceGridHandlers>(*offsets_, AdvancesGrid, [this] { showModel(); });
    advanceKeys_->sumColumn = kAdvSuma, advanceKeys_->usedColumn = kAdvMokSuma,
    advanceKeys_->coveredColumn = kAdvMokSuma2;
    // The column is hidden and not removed, so the positions of the columns after it stay as the
    // constants expect.
    AdvancesGrid->setColumnHidden(kAdvVkodas, true);
    AdvancesGrid->verticalHeader()->setVisible(false);
    // The covered invoice part is typed, in the base currency (MokSuma2) or
    // in the invoice's (SumDokVal); the rest is shown.
    AdvancesGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
    advances_->editableColumns = {kAdvMokSuma2, kAdvSumDokVal};
    // Asked again at each edit, so the answer follows the invoice currently shown. Read-only
    // invoices and those with TPoz equal to T refuse typing.
    advances_->canEdit = [this] { return !model_.readOnly() && model_.header.TPoz != QLatin1String("T"); };
    // The column decides the currency of the typed amount: SumDokVal is in the invoice currency,
    // MokSuma2 in the base one. The refresh then shows what the offsets made of it in the whole
    // row.
    advances_->edited = [this](int row, int column, double value) {
        if (column == kAdvSumDokVal)
            offsets_->typeCoveredInInvoiceCurrency(row, value);
        else
            offsets_->typeCovered(row, value);
        advances_->refresh();
        showTotals();
        SBtn5->setVisible(model_.changed);
        updateToolbar();
    };
    addPage(TabbedNote, QStringLiteral("Avansai"), advanceKeys_->makePage());

    auto *other = new QWidget;
    auto *of = new QFormLayout(other);
    EditKasosNr = makeEdit(other, "EditKasosNr", 120);
    EditCekisNr = makeEdit(other, "EditCekisNr", 120);
    BankCombo = new QComboBox(other);
    BankCombo->setObjectName(QStringLiteral("BankCombo"));
    BankCombo->addItems(settings_.banks);
    CopiesSpin = new QSpinBox(other);
    CopiesSpin->setObjectName(QStringLiteral("CopiesSpin"));
    CopiesSpin->setRange(1, 9);
    // The range is set before the value, so a setting outside 1 to 9 is clamped; a stored 0 shows
    // as 1.
    CopiesSpin->setValue(settings_.copies);
    CopiesSpin->setMaximumWidth(60);
    BankCombo->setMaximumWidth(320);
    of->addRow(QStringLiteral("Kasos Nr."), EditKasosNr);
    of->addRow(QStringLiteral("Čekio Nr."), EditCekisNr);
    LabelKasosID = makeLabel(other, "LabelKasosID");
    EditCekisData = makeEdit(other, "EditCekisData", 120);
    bbSukurtiCeki = new QPushButton(QStringLiteral("Sukurti"), other);
    bbSukurtiCeki->setObjectName(QStringLiteral("bbSukurtiCeki"));
    bbSukurtiCeki->setToolTip(QStringLiteral("Sukurti faktūrą iš kasos čekių"));
    bbSukurtiCeki->setMaximumWidth(120);
    EditCekisNr->setToolTip(QStringLiteral("\"z\", \"Z\", 0 (nulis)- Z-ataskaita"));
    of->addRow(QStringLiteral("Kasos ID"), LabelKasosID);
    of->addRow(QStringLiteral("Čekio data"), EditCekisData);
    of->addRow(QString(), bbSukurtiCeki);
    of->addRow(QStringLiteral("Bankas"), BankCombo);
    of->addRow(QStringLiteral("Egzemp.sk."), CopiesSpin);
    if (settings_.budgetInstitution) of->addRow(QStringLiteral("Skolos padalinys:"), makeEdit(other, "EditSkolPadal", 60));
    AddInvoiceImportControls(*this, of);
    addPage(TabbedNote, QStringLiteral("Kita"), other);
    auto *waybill = new QWidget;
    auto *wf = new QFormLayout(waybill);
    CarrierCombo = new QComboBox(waybill);
    CarrierCombo->setObjectName(QStringLiteral("CarrierCombo"));
    CarrierCombo->setEditable(true);
    // The own company is the first entry and so the carrier shown at the start; the box is
    // editable for others.
    CarrierCombo->addItem(settings_.companyName);
    wf->addRow(QStringLiteral("Vežėjas"), CarrierCombo);
    addPage(TabbedNote, QStringLiteral("Važtaraštis"), waybill);
    root->addWidget(TabbedNote, 1);

    if (settings_.PardavimoPP) {
        ProfitGrid->setVisible(false);
        AccountsGrid->setVisible(false);
    }

    // ---- totals and bottom panel
    // The buttons stand beside the totals: the currency, language and VAT
    // edits need the bottom row's whole width on an 800-pixel screen.
    auto *totals = new QHBoxLayout;
    auto *bottom = new QHBoxLayout;
    addRecordButtons(this, totals, QStringLiteral("Išsaugoti"));
    ReceiptButton = makeButton(this, "ReceiptButton", QStringLiteral("Kasos čekis"), settings_.receiptButtonHint);
    totals->addWidget(ReceiptButton);
    ReceiptButton->setVisible(false);
    // The two Excel buttons stand at the right of the page tabs: the totals
    // row has no width left on an 800-pixel screen.
    {
        auto *corner = new QWidget(TabbedNote);
        auto *cl = new QHBoxLayout(corner);
        cl->setContentsMargins(0, 0, 0, 0);
        sbXLS = makeButton(corner, "sbXLS", QStringLiteral("XLS"), QStringLiteral("Faktūrą į EXCEL p.prekės kodą"));
        sbXLSArtikulas = makeButton(corner, "sbXLSArtikulas", QStringLiteral("XLS art."),
                                    QStringLiteral("Faktūrą į EXCEL p.prekės artikulą"));
        cl->addWidget(sbXLS);
        cl->addWidget(sbXLSArtikulas);
        TabbedNote->setCornerWidget(corner, Qt::TopRightCorner);
    }
    totals->addWidget(PardKainaSuPVM);
    totals->addStretch(1);
    PaidLabel = makeLabel(this, "PaidLabel");
    TotalLabel = makeLabel(this, "TotalLabel");
    totals->addWidget(PaidLabel);
    totals->addWidget(TotalLabel);
    // Adds to the forms of the pages "Kita" and "Važtaraštis" and to the bottom row, so those
    // three must exist by now.
    buildHeaderControls(of, wf, bottom);
    bottom->addStretch(1);
    root->addLayout(totals);
    root->addLayout(bottom);
    connect(ReceiptButton, &QPushButton::clicked, this, &TPardavimas::bbKasosCekisClick);
    // editingFinished also fires when the focus leaves for another window. The register check can
    // pull the focus back, so it runs only when the focus stayed within this one.
    connect(EditKasosNr, &QLineEdit::editingFinished, this, [this] {
        if (core::leftWithinItsWindow(EditKasosNr)) EditKasosNrExit();
    });
    connect(EditCekisData, &QLineEdit::editingFinished, this,
            [this] { EditCekisData->setText(core::NormalizeDateText(EditCekisData->text())); });
    connect(bbSukurtiCeki, &QPushButton::clicked, this, &TPardavimas::bbSukurtiCekiClick);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(false); });
    connect(sbXLSArtikulas, &QPushButton::clicked, this, [this] { sbXLSClick(true); });
    connect(TabbedNote, &QTabWidget::currentChanged, this, &TPardavimas::TabbedNoteClick);

    // The page tabs too: Enter goes on from them into the lines grid.
    watchEdits([this](QLineEdit *e) { headerEdited(e); }, {Box1, Box4, PardKainaSuPVM, TabbedNote->tabBar()});
    // Uses clicked and not toggled, because showModel sets the box by program and that must not
    // mark the invoice as changed.
    connect(PardKainaSuPVM, &QCheckBox::clicked, this, [this](bool on) {
        model_.pricesWithVat = on;
        model_.MarkChanged();
        SBtn5->setVisible(true);
        updateToolbar();
    });
    connectHeaderControls();
    // textChanged fires for setText as well, so the grid's contract text follows both typing and
    // showModel.
    connect(EditSutartis, &QLineEdit::textChanged, this,
            [this](const QString &text) { lineModel_->state.contractText = text; });
    // Choosing the page that is already current emits no signal, so the columns are set explicitly
    // on the next line and do not rely on TabbedNoteClick.
    TabbedNote->setCurrentIndex(settings_.Ivedimo_forma);
    SetGridColumns();
    applyTabStops();
    resize(900, 560);
}

// A skipped edit gets click focus: Tab passes over it, but the mouse can still enter it. The
// buyer's name is always skipped because it is filled from the model.
void TPardavimas::applyTabStops() {
    const auto skip = [](QWidget *w, bool off) { w->setFocusPolicy(off ? Qt::ClickFocus : Qt::StrongFocus); };
    skip(EditMterm, settings_.skipTerm);
    skip(EditPadalinys, settings_.skipDepartment);
    skip(EditKontaktas, settings_.skipContact);
    skip(EditMusuAsmuo, settings_.skipOurPerson);
    skip(EditKomentaras, settings_.skipComment);
    skip(EditData, settings_.skipDates);
    skip(EditOData, settings_.skipDates);
    skip(EditPirkejas, settings_.skipBuyer);
    skip(EditKainorastis, settings_.skipPriceList);
    skip(EditDokNr, settings_.skipDocumentNumber);
    skip(EditAntkainis, settings_.skipSurcharge);
    EditPirkejoPav->setFocusPolicy(Qt::ClickFocus);
}

// Applies the column options to the six line grids together. It runs on a page change and when the
// currency sign or the other-language state changes.
void TPardavimas::SetGridColumns() {
    GridOptions o;
    o.contractColumnShown = settings_.contractColumnShown;
    o.costColumnShown = settings_.costColumnShown;
    o.expenseItemsShown = settings_.IslaiduStraipsniai;
    o.boxes = settings_.Dezes;
    o.otherLanguageShown = fields_.language != 0;
    for (LineGridView *v : {LinesGrid[0], LinesGrid[1], LinesGrid[2], LinesGrid[3], ProfitGrid, WeightGrid})
        v->applyLayout(o);
}

// Copies settings and invoice state into the line model and the views. It must run before the line
// model reloads, since the cells are then shown by the new state.
void TPardavimas::pushGridState() {
    LineGridModel::State &s = lineModel_->state;
    s.weights = settings_.PrekesSvoris;
    s.adjustPrice = settings_.KoreguotiKaina;
    s.boxes = settings_.Dezes;
    s.defaultQuantity = settings_.PardPrekesKiekis;
    s.contractText = EditSutartis->text();
    s.readOnly = model_.readOnly();
    s.language = fields_.language;
    s.otherLanguageShown = fields_.language != 0;
    s.currencySign = model_.currencySign;
    s.baseCurrencySign = core::companySettings().currencySign;
    TabStopSettings tabs;
    tabs.boxes = settings_.Dezes;
    tabs.budgetInstitution = settings_.budgetInstitution;
    tabs.confirmed = model_.confirmed;
    tabs.goodsText = core::companySettings().PrekTekstas;
    tabs.projects = core::companySettings().FAKTURA_NUO_Projektas;
    PickerSettings picks;
    const core::CompanySettings &cs = core::companySettings();
    picks.oneDepartment = cs.DokPadalVienas;
    picks.projectsByDepartment = cs.ProjektPagalPadalini;
    for (LineGridView *v : {LinesGrid[0], LinesGrid[1], LinesGrid[2], LinesGrid[3], ProfitGrid, WeightGrid}) {
        v->tabSettings = tabs;
        v->pickerSettings = picks;
    }
}

// The view handles the pickers it can open itself; what it declines becomes a request for the lot
// window.
void TPardavimas::linePicker(LineGridView *view, int row, LinePicker picker) {
    if (view->openPicker(row, picker, EditPadalinys->text())) return;
    // The lot window: its choice comes back to this window through a reopen.
    core::OpenRequest r(QString::fromLatin1(stock::kLotChooserClass));
    // The request fields carry other things than their names say: the goods code goes in
    // DocumentToOpen and the department in RecordKey. A department text that is no number gives 0.
    r.DocumentToOpen = lineModel_->line(row).Kodas;
    r.RequestedWindowKind = picker == LinePicker::StockLotsChoosing ? 1 : 0;
    r.RecordKey = EditPadalinys->text().trimmed().toInt();
    r.PickTarget = this;
    QMdiArea *area = nullptr;
    // Climbs the parents to the nearest MDI area. Without one, area stays null and is passed on
    // like that.
    for (QWidget *p = parentWidget(); p && !area; p = p->parentWidget()) area = qobject_cast<QMdiArea *>(p);
    core::FormRegistry::instance().open(r, area);
}

// Keys that need another window fill r and break to the shared opening code at the end; the others
// finish their work and return.
void TPardavimas::lineKey(LineGridView *view, int row, LineKey key) {
    // With no current row an empty line stands in, so nothing is read from the model at row -1.
    const LineRow l = row >= 0 ? lineModel_->line(row) : LineRow();
    core::OpenRequest r;
    switch (key) {
    case LineKey::None: return;
    case LineKey::DeleteLine:
        if (lineModel_->deleteLine(row)) {
            showTotals();
            SBtn5->setVisible(model_.changed);
            updateToolbar();
        }
        return;
    case LineKey::DepartmentList: core::ShowPickList(16, view); return;
    case LineKey::LineTransfer:
        // The dialog works on this window's invoice.
        r = core::OpenRequest(QStringLiteral("TPradInsDlg"));
        r.PickTarget = this;
        break;
    case LineKey::ContractPicker:
        // The buyer's sales contracts; the pick goes to the line's Sutartis.
        {
            r = core::OpenRequest(QStringLiteral("TPoFPasirSutart"));
            contracts::ContractPickRequest p;
            p.ContractKind = 0;
            // An invoice without a buyer sends an empty client text instead of "0".
            p.ClientText = model_.header.TpKodas != 0 ? QString::number(model_.header.TpKodas) : QString();
            r.carry(p);
            // The target is the grid view here and not the window, because the picked contract
            // belongs to a line.
            r.PickTarget = view;
        }
        break;
    case LineKey::PriceChooser:
        // The chosen price comes back on the next activation; until then the
        // line shows none.
        lineModel_->writeByProgram(lineModel_->index(row, int(LineField::Kaina)), QStringLiteral("0.00"));
        r = core::OpenRequest(QString::fromLatin1(stock::kSalePriceChooserClass));
        r.DocumentToOpen = l.Kodas;
        r.PickTarget = this;
        break;
    }
    QMdiArea *area = nullptr;
    for (QWidget *p = parentWidget(); p && !area; p = p->parentWidget()) area = qobject_cast<QMdiArea *>(p);
    core::FormRegistry::instance().open(r, area);
}

void TPardavimas::TabbedNoteClick() { SetGridColumns(); }

// ---------------------------------------------------------------- request

void TPardavimas::applyRequest(const core::OpenRequest &request) {
    // The flag only switches the mode on. A later reopen of this window without it leaves the
    // header panel hidden. A request without a payload counts as a default one.
    if (request.payloadOr<InvoiceRequest>().CashReceiptFlag == 1) {
        // Register-receipt mode: prices with VAT, no header panel.
        Panel1->setVisible(false);
        ReceiptButton->setVisible(true);
    }
    // Works on a copy, since the index fields may have to be filled from the index text.
    core::OpenRequest r = request;
    if (r.ListIndexFields.isEmpty()) r.ListIndexFields = r.ListIndexText;
    // isHidden is used on purpose: during construction the window is not on the screen yet, so
    // isVisible would be false even for a panel that will be shown.
    model_.headerPanelVisible = !Panel1->isHidden();
    // The model takes the request first, the chooser values are laid over it, and the widgets are
    // written last, from the final state.
    model_.applyOpenRequest(r);
    applyChooserValues(r);
    showModel();
    if (model_.isNew && !Panel1->isHidden()) EditData->setFocus();
}

// A choice made in a window opened with this one as its PickTarget arrives here and is applied to
// the open invoice.
void TPardavimas::reopen(const core::OpenRequest &request) { applyRequest(request); }

// ---------------------------------------------------------------- view

void TPardavimas::linesTakenOver() {
    // The lines came from an import, not from the keyboard, so the mark of a typed code is dropped
    // before the redraw.
    lineModel_->state.codeTyped = false;
    showModel();
}

// Writes the whole model into the widgets. Text in an edit that has not been taken into the model
// is overwritten, so callers must pull it first.
void TPardavimas::showModel() {
    // Stays raised until just before the toolbar update, so the signals set off by these writes
    // are not treated as user edits.
    showing_ = true;
    const InvoiceHeader &h = model_.header;
    QString caption = model_.title.isEmpty() ? QStringLiteral("Pardavimas") : model_.title;
    setWindowTitle(caption);
    // The model's number text goes first, as it may hold a number being typed. Otherwise the
    // stored number shows, and 0 leaves the edit blank.
    Edit1->setText(model_.numberText.isEmpty() && h.FaktNr != 0 ? QString::number(h.FaktNr) : model_.numberText);
    EditData->setText(h.FaktD);
    EditOData->setText(h.OData);
    EditPirkejas->setText(h.TpKodas ? QString::number(h.TpKodas) : QString());
    EditPirkejoPav->setText(h.TPav);
    EditMterm->setText(h.MTerm);
    EditKontaktas->setText(h.APard);
    EditMusuAsmuo->setText(h.APirk);
    EditKomentaras->setText(h.Tekstas);
    EditPadalinys->setText(h.PKodas ? QString::number(h.PKodas) : QString());
    EditDokNr->setText(h.DokumentoNr);
    EditSutartis->setText(h.Sutartis ? QString::number(h.Sutartis) : QString());
    EditUzsakymas->setText(h.Uzsakymas ? QString::number(h.Uzsakymas) : QString());
    EditKasosNr->setText(h.KasosNr ? QString::number(h.KasosNr) : QString());
    EditCekisNr->setText(h.CekisNr ? QString::number(h.CekisNr) : QString());
    LabelKasosID->setText(h.KasosID);
    EditCekisData->setText(h.CekisData);
    Box1->setChecked(model_.confirmed);
    Box4->setChecked(model_.paidInAdvance);
    const bool ro = model_.readOnly();
    // The blanket setting comes first and the exceptions after it: the buyer's name is never
    // typed, and the number has a rule of its own in the model.
    for (QLineEdit *e : Panel1->findChildren<QLineEdit *>()) e->setReadOnly(ro);
    EditPirkejoPav->setReadOnly(true);
    Edit1->setReadOnly(!model_.numberEditable());
    // The pages' exits refuse a posted invoice too. Its buyer department is
    // still taken (saved alone); the cargo lines are print-only.
    for (const QString &page : {QStringLiteral("Kita"), QStringLiteral("Važtaraštis")}) {
        // The pages are found by an object name equal to the tab title. After a rename of only one
        // of them the search finds nothing and the page's edits keep their old state without any
        // error.
        if (QWidget *w = TabbedNote->findChild<QWidget *>(page)) {
            for (QLineEdit *e : w->findChildren<QLineEdit *>()) {
                // The inner edit of an editable combo box has the box as its parent, so this test
                // passes over it, as with the carrier.
                if (e == EditPirkPadal || e == EditKrovinys1 || e == EditKrovinys2 ||
                    qobject_cast<QComboBox *>(e->parentWidget()))
                    continue;
                e->setReadOnly(ro);
            }
        }
    }
    Box1->setEnabled(!ro);
    Box4->setEnabled(!ro);
    PardKainaSuPVM->setChecked(model_.pricesWithVat);
    PardKainaSuPVM->setVisible(!ro);
    // Prices and amounts in the invoice currency, advances in the base one.
    const QString base = core::companySettings().currencySign;
    advances_->setTitle(kAdvSuma, QStringLiteral("   Suma ") + base);
    advances_->setTitle(kAdvMokSuma, QStringLiteral("Deng.avansas") + base);
    advances_->setTitle(kAdvMokSuma2, QStringLiteral("Deng.pardav.") + base);
    // The state goes in before the reload. The header signal follows because the column titles
    // depend on the currency sign and language held in that state.
    pushGridState();
    lineModel_->reload();
    emit lineModel_->headerDataChanged(Qt::Horizontal, 0, lineModel_->columnCount() - 1);
    // The layout is applied again only when the sign or the language state differs from the one
    // last shown, so an ordinary redraw leaves the columns alone.
    if (gridTitlesSign_ != model_.currencySign || gridOtherLanguage_ != lineModel_->state.otherLanguageShown) {
        gridTitlesSign_ = model_.currencySign;
        gridOtherLanguage_ = lineModel_->state.otherLanguageShown;
        SetGridColumns();
    }
    accounts_->reload();
    advances_->reload();
    AdvancesGrid->resizeColumnsToContents();
    showTotals();
    SBtn5->setVisible(model_.changed);
    pushHeader();
    showing_ = false;
    // Comes after showing_ is cleared and the save button is set, so the toolbar is worked out
    // from the finished state.
    updateToolbar();
}

// When the gross is 0 the total is built from its parts: a net of 100.00 and VAT of 21.00 show
// 121.00.
void TPardavimas::showTotals() {
    PaidLabel->setText(model_.paidLabel);
    TotalLabel->setText(QStringLiteral("Suma: %1   PVM: %2   Iš viso: %3")
                            .arg(model_.totals.net, 0, 'f', 2)
                            .arg(model_.totals.vat, 0, 'f', 2)
                            .arg(model_.totals.gross != 0 ? model_.totals.gross : model_.totals.net + model_.totals.vat, 0, 'f', 2));
}

// The typed number is stored on each edit, even when the invoice is already marked as changed; the
// marking itself happens once.
void TPardavimas::headerEdited(QLineEdit *edit) {
    if (showing_) return;
    if (edit == Edit1) model_.numberText = Edit1->text();
    if (!model_.changed) {
        model_.MarkChanged();
        SBtn5->setVisible(true);
        updateToolbar();
    }
}

std::array<int, 8> TPardavimas::modelToolbar() const { return model_.toolbarState(); }

// ---------------------------------------------------------------- commands

// The register receipts read the shown totals and write the register's
// answer back into the header (the save stores it) and the page "Kita".
registers::InvoiceSide TPardavimas::registerSide() {
    // The callbacks capture this window, so the returned object must not outlive it.
    registers::InvoiceSide side;
    side.totalText = [this] {
        // The same rule as in showTotals, so the receipt is made out for the amount the user sees.
        const ShownTotals &t = model_.totals;
        return QString::number(t.gross != 0 ? t.gross : t.net + t.vat, 'f', 2);
    };
    side.vatText = [this] { return EditPVM->text(); };
    side.showChange = [this](const QString &text) {
        // The caption has no member of its own and is found by its object name, which must
        // therefore stay as it is.
        findChild<QLabel *>(QStringLiteral("GrazaCaption"))->setVisible(true);
        GrazaLabel->setVisible(true);
        GrazaLabel->setText(text);
    };
    side.setReceipt = [this](const QString &registerNr, const QString &receiptNr, const QString &date) {
        // A null register number means the register reported none, and the number already on the
        // invoice is kept.
        if (!registerNr.isNull()) {
            model_.header.KasosNr = registerNr.toInt();
            EditKasosNr->setText(registerNr);
        }
        model_.header.CekisNr = receiptNr.toInt();
        model_.header.CekisData = date;
        EditCekisNr->setText(receiptNr);
        EditCekisData->setText(date);
    };
    // Goes through the exit handler, so the VAT from the register takes the same path as a typed
    // one.
    side.replaceVat = [this](const QString &vat) {
        EditPVM->setText(vat);
        PvmEditExit();
    };
    // The VAT held in the model, which may differ from the text in the edit that vatText returns.
    side.computedVat = [this] { return model_.totals.vat; };
    return side;
}

// The receipt of the kind the company settings name, of the lines the save
// keeps (the grid's blank last row is no sale).
void TPardavimas::bbKasosCekisClick() {
    // One filtered list serves the register kinds below, so they agree on what counts as a sale.
    const QList<LineRow> lines = registers::ReceiptLines(model_.lines());
    switch (settings_.KasosAparatas) {
    case 0: {
        const registers::TakeOverSettings t = registers::ReadTakeOverSettings(core::session().pdbPath);
        registers::KvitasExchange x{QDir::fromNativeSeparators(t.folder), registers::WaitProcessingEvents};
        x.currencySign = core::companySettings().currencySign;
        registers::PrintReceiptThroughKvitasFile(lines, model_.dataFolder(), x);
        break;
    }
    case 1:
        TFPOSSA::Run(lines, model_.dataFolder(), this);
        break;
    case 2:
        TFPOSSAX::Run(lines, model_.dataFolder(), core::session().pdbPath, registerSide(), this);
        break;
    // The names and the comment are taken from the widgets, so text typed but not yet saved gets
    // onto the receipt too.
    case 3: {
        registers::DatecsInvoice invoice =
            registers::DatecsInvoiceFor(lines, model_.dataFolder(), EditMterm->text());
        invoice.departmentName = DepartmentName->text().trimmed();
        invoice.ourPerson = EditMusuAsmuo->text().trimmed();
        invoice.buyerName = EditPirkejoPav->text().trimmed();
        invoice.comment = EditKomentaras->text();
        TFDATECS::Run(invoice, registerSide());
        break;
    }
    case 4:  // "Vilkasa POS": no receipt, no message
        break;
    case 5:
        // The register number is the sales register's of the settings, and
        // only after a payment.
        if (TFDATECS_FP550::Run(lines, model_.dataFolder(), registerSide()) == QDialog::Accepted) {
            // The number is put into the edit and the header here, because EditKasosNrExit returns
            // at once for an invoice that is not new and would leave the header without it.
            const QString id = core::companySettings().PardavimuKasosID;
            EditKasosNr->setText(id);
            model_.header.KasosNr = id.toInt();
            // An empty setting would leave the receipt without its register unseen.
            if (id.trimmed().isEmpty())
                core::prompter().message(core::MessageKind::Warning, core::catalogueCaption(),
                                         registers::SalesRegisterNumberUnsetText());
            EditKasosNrExit();
        }
        break;
    default:
        notReady();
    }
}

// A register typed on a new invoice must be registered; its identity shows
// and is the invoice's, as the save stores it.
void TPardavimas::EditKasosNrExit() {
    // Only a new invoice is checked, and a blank number is allowed. The flag stops a second run
    // while the first is still busy, since a message or the focus change below can make the edit
    // finish again.
    if (!model_.isNew || EditKasosNr->text().trimmed().isEmpty() || inKasosNrExit_) return;
    inKasosNrExit_ = true;
    QString identity;
    if (registers::EditKasosNrExit(model_.dataFolder(), EditKasosNr->text(), identity)) {
        LabelKasosID->setText(identity);
        model_.header.KasosNr = EditKasosNr->text().trimmed().toInt();
        model_.header.KasosID = identity;
    } else {
        // An unregistered number stays in the edit with the focus on it, and the header is left as
        // it was.
        core::takeFocusInOwnWindow(EditKasosNr);
    }
    inKasosNrExit_ = false;
}

// The register's receipts of the day (or one of them) into this invoice.
void TPardavimas::bbSukurtiCekiClick() {
    registers::TakeOverRequest r{EditKasosNr->text(), LabelKasosID->text(), EditCekisNr->text(),
                                 EditCekisData->text()};
    core::ProgressWindowProgress progress;
    const registers::TakeOverResult result = registers::bbSukurtiCekiClick(
        model_, r, registers::ReadTakeOverSettings(core::session().pdbPath), &progress);
    // showModel fills the date and receipt edits from the header, so the texts of the request are
    // put back after it and not before.
    showModel();
    EditCekisData->setText(r.dateText);
    EditCekisNr->setText(r.receiptText);
    if (result != registers::TakeOverResult::Stopped) updateToolbar();
}

// Saves, redraws, and then moves the focus to whatever the user has to correct. The redraw comes
// first so that the edit already shows the value the save left.
void TPardavimas::Uzrasyti() {
    if (model_.isNew) model_.numberText = Edit1->text();
    pullForSave();
    // On a read-only invoice the box is disabled and its state is not taken into the model.
    if (Box1->isEnabled()) model_.confirmed = Box1->isChecked();
    // These three are remembered before the save, which can change the number, the lines and the
    // changed flag; the checks below compare against them.
    const int number = model_.header.FaktNr;
    const bool noLines = model_.lines().isEmpty();
    const bool wasChanged = model_.changed;
    const bool saved = model_.Uzrasyti();
    showModel();
    // Other windows are told only of a real write: there were changes and lines, the save
    // succeeded and the changed flag has gone.
    if (saved && wasChanged && !noLines && !model_.changed) core::noteTableWritten(QString::fromLatin1(ddf::pard1::table_));
    // Nothing to save without lines: the keys go where the first line is typed.
    if (noLines && LinesGrid[0] && LinesGrid[0]->isEnabled()) {
        TabbedNote->setCurrentIndex(0);
        LinesGrid[0]->setFocus();
        return;
    }
    // A number found taken was replaced in the edit: the user looks there.
    if (!saved && model_.header.FaktNr != number && !Panel1->isHidden()) Edit1->setFocus();
    // A buyer or department the save found unknown: its edit.
    if (!saved && model_.refusedCode.field == QLatin1String(ddf::pard1::TpKodas) && !Panel1->isHidden())
        EditPirkejas->setFocus();
    if (!saved && model_.refusedCode.field == QLatin1String(ddf::pard1::PKodas) && !Panel1->isHidden())
        EditPadalinys->setFocus();
    // The agent's, on the page "Kita".
    if (!saved && model_.refusedCode.field == QLatin1String(ddf::pard1::Agentas)) {
        // The page is found by asking which one contains the edit, so the order of tabs may
        // change. It is made current first, as an edit on a hidden page cannot show the cursor.
        for (int i = 0; i < TabbedNote->count(); ++i)
            if (TabbedNote->widget(i)->isAncestorOf(AgentasEdit)) TabbedNote->setCurrentIndex(i);
        AgentasEdit->setFocus();
    }
}

// If the save offer is not settled, the current invoice stays as it is. With copy set, the model
// decides what is carried over.
void TPardavimas::Nforma(bool copy) {
    if (!model_.OfferSave()) return;
    model_.NewInvoice(copy);
    showModel();
    if (!Panel1->isHidden()) EditData->setFocus();
}

// Clears only the flags; the values in the model and the edits stay until something else is
// loaded.
void TPardavimas::dropChanges() { model_.isNew = model_.changed = model_.copy = false; }

bool TPardavimas::deleteRecord() { return model_.Pasalinti(); }

// Collects what the printout and the Excel export need. pullHeader runs first, because part of the
// values is read from fields_ and not from the widgets.
InvoicePrintWindowValues TPardavimas::printValues() {
    pullHeader();
    InvoicePrintWindowValues w;
    w.confirmed = Box1->isChecked();
    w.documentNumber = EditDokNr->text();
    w.copiesText = QString::number(CopiesSpin->value());
    w.bankIndex = BankCombo->currentIndex();
    w.termText = EditMterm->text();
    w.dueDateText = model_.dueDate;
    w.comment = EditKomentaras->text();
    w.ourPerson = EditMusuAsmuo->text();
    w.contact = EditKontaktas->text();
    // Set before TakeHeaderPrintValues, which fills in a carrier from its own list only when this
    // one is empty.
    w.carrier = CarrierCombo->currentText();
    TakeHeaderPrintValues(fields_, w);
    w.onlyConfirmed = settings_.SpausdintiTikPatvirtinta;
    w.startLine = settings_.printStartLine;
    return w;
}

void TPardavimas::sbXLSClick(bool byArticle) {
    // The invoice as the window shows it, saved or not.
    const InvoicePrintWindowValues w = printValues();
    lastWorkbook = ExportSalesInvoice(model_, w, byArticle ? InvoiceSheetGoods::ByArticle : InvoiceSheetGoods::ByCode);
}

// Redraws even after a cancelled print, because the command may already have saved the invoice or
// given it another number.
void TPardavimas::recordPrint() {
    Spausdinti(model_, printValues(), this);
    showModel();
}

// The step is cast by its number, so both enumerations must list their values in the same order.
void TPardavimas::moveTo(documents::Step step) { model_.move(InvoiceModel::Move(int(step))); }

void TPardavimas::stepped() { SBtn5->setVisible(false); }

// ---------------------------------------------------------------- keys and closing

bool TPardavimas::FormKeyDown(QKeyEvent *k) {
    // Runs the same handler as the receipt button and is tested before the keys that move the
    // focus.
    if ((k->modifiers() & Qt::AltModifier) && k->key() == Qt::Key_K) {
        bbKasosCekisClick();
        return true;
    }
    return core::moveFocusByKey(this, k);
}

bool TPardavimas::eventFilter(QObject *o, QEvent *e) {
    // Grids handle their own keys; only edits and boxes are previewed.
    if (e->type() == QEvent::FocusIn && (o == Edit1 || o == EditData || o == EditPirkejas)) fields_.headerEntered();
    // The header gets presses and releases first; a key it takes does not reach the window's own
    // keys.
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && headerKey(o, static_cast<QKeyEvent *>(e)))
        return true;
    // Key presses in tables are left out, so Enter and the arrows there are not turned into moves
    // between edits.
    if (e->type() == QEvent::KeyPress && !qobject_cast<QTableView *>(o) && FormKeyDown(static_cast<QKeyEvent *>(e)))
        return true;
    // Leaving the number edit of a new invoice checks the number and shows the result. The
    // showing_ test keeps a redraw from starting the check again.
    if (e->type() == QEvent::FocusOut && o == Edit1 && model_.isNew && !showing_) {
        model_.numberText = Edit1->text();
        model_.CheckInvoiceNumber();
        showModel();
    }
    return QWidget::eventFilter(o, e);
}

bool TPardavimas::closeQuestion() { return model_.closeQuestion(); }

// The window is created without a parent; placing it is left to the form registry.
void registerInvoiceWindow(core::FormRegistry &registry) {
    core::registerShownForm(registry, QString::fromLatin1(kInvoiceWindowClass), core::FormKind::F,
                            [](const core::OpenRequest &r) -> QWidget * { return new TPardavimas(r); });
}

}  // namespace sales
