/*
 * Shows one purchase invoice in a window and passes what the user types to the invoice model,
 * model_, which holds the data and does the calculating. The constructor builds the header, the
 * tab pages and the totals panel, then applies the opening request. Typed header text goes through
 * edited while it changes and through leave when the field is left; grid cells go through the line
 * model or the edited callback of a PurchaseRowsTable. After most actions showModel writes the
 * whole model back to the widgets. Meanwhile the showing_ flag keeps those writes from being taken
 * for typing.
 */
#include "purchases/ui/invoice_window.h"

#include "contracts/open_requests.h"
#include "core/ui/fetched_rows_table.h"
#include "core/ui/grid_print_helpers.h"
#include "core/ui/mdi_area.h"
#include "core/ui/window_keys.h"
#include "core/ui/window_parts.h"
#include "core/widgets/field_captions.h"
#include "debts/open_requests.h"
#include "payments/open_requests.h"
#include "purchases/invoice/invoice_links.h"
#include "sales/open_requests.h"

#include "core/company_settings.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "core/ui/grid_edit_view.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/pickers.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "platform/db/folder.h"
#include "platform/ini/ini_file.h"
#include "purchases/invoice/invoice_sheet.h"
#include "purchases/invoice/line_grid_model.h"
#include "purchases/invoice/purchase_lookups.h"
#include "purchases/open_requests.h"
#include "purchases/ui/line_grid_view.h"
#include "purchases/ui/line_transfer_window.h"
#include "purchases/ui/purchase_dialogs.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace purchases {

// A table over rows the model gives as values; the typed text goes to
// edited as it is, and the rows are read again.
class PurchaseRowsTable : public core::FetchedRowsTable {
public:
    using FetchedRowsTable::FetchedRowsTable;
    // Returns false to refuse the text. With no handler set, the table takes no edits.
    std::function<bool(int row, int column, const QString &text)> edited;
    // The reload follows a refused edit as well, so the cell goes back to the value the model
    // holds and the rejected text does not stay on screen.
    bool setData(const QModelIndex &i, const QVariant &v, int role) override {
        if (!takesEdit(i, role) || !edited) return false;
        const bool ok = edited(i.row(), i.column(), v.toString());
        reload();
        return ok;
    }
};

namespace {

// The order must match the titles and the value list in buildCostsPage. The array of pick lists in
// eventFilter is indexed by these numbers too, so a column added before kCostTiekejas shifts it.
enum CostColumn { kCostKodas, kCostTurinys, kCostSuma, kCostVkodas, kCostValiuta, kCostVkursas, kCostSumaLt,
                  kCostTiekejas, kCostTfaktnr, kCostPvm, kCostPvmSuma, kCostP };
// The order must match the titles and the value list in buildAdvancesPage.
enum AdvanceColumn { kAdvMokNr, kAdvData, kAdvVkodas, kAdvValiuta, kAdvVkursas, kAdvVSuma, kAdvSuma, kAdvMokSuma,
                     kAdvMokSuma2, kAdvSumDokVal, kAdvPkodas, kAdvProjekt, kAdvObjekt, kAdvIstraipsnis };

// A code of zero means none and is shown as an empty field; pwInt reads the empty field back as
// zero, so an unset code survives the round trip.
QString pwCode(int v) { return v != 0 ? QString::number(v) : QString(); }
// Text that is not a whole number also gives zero: "12a" becomes 0, the same as a blank field,
// with no error reported.
int pwInt(const QString &text) { return text.trimmed().toInt(); }

// Takes a comma or a point as the decimal mark, so "12,5" gives 12.5. Blank text counts as a valid
// zero. Text such as "1.200,5" turns into "1.200.5" and is refused, so callers check the result
// before they use the number.
bool pwNumber(const QString &text, double *v) {
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool ok = t.isEmpty();
    *v = ok ? 0 : t.toDouble(&ok);
    return ok;
}

}  // namespace

TPirkimas::TPirkimas(const core::OpenRequest &request, QWidget *parent)
    : InvoiceWindowFrame(kInvoiceWindowClass, kInvoiceFormName, ddf::pirkim1::table_, parent) {
    // The widgets have to exist first, because applyRequest normally ends in showModel, which
    // writes to nearly all of them.
    FormCreate();
    applyRequest(request);
}

// The grids of the pages take typed cells and show no row numbers.
QTableView *TPirkimas::pageGrid(QWidget *parent, const char *name, QAbstractItemModel *rows) {
    QTableView *g = makeGrid(parent, name, rows, true);
    g->verticalHeader()->setVisible(false);
    return g;
}

// Builds the top panel and returns it for the root layout. The fields stay empty here; showModel
// fills them and decides which are read-only.
QWidget *TPirkimas::buildHeader() {
    const core::CompanySettings &cs = core::companySettings();
    QGridLayout *g = makePanel(this, "Panel1");
    QWidget *panel = g->parentWidget();
    makeEdits(panel, {{&Edit1, "Edit1", 90}, {&Edit2, "Edit2", 90}, {&Edit16, "Edit16", 90}, {&Edit3, "Edit3", 70}});
    Label4 = makeLabel(panel, "Label4");
    Edit11 = makeEdit(panel, "Edit11", 60);
    Label13 = makeLabel(panel, "Label13");
    Edit7 = makeEdit(panel, "Edit7", 60);
    Edit8 = makeEdit(panel, "Edit8", 90);
    // The due date comes from model_.dueDate and has no branch in leave, so the field takes
    // neither text nor focus.
    Edit8->setReadOnly(true);
    Edit8->setFocusPolicy(Qt::NoFocus);
    Edit9 = makeEdit(panel, "Edit9", 140);
    Label16 = makeLabel(panel, "Label16");
    EditKoment = makeEdit(panel, "EditKoment");
    Edit25 = makeEdit(panel, "Edit25", 80);
    Edit14 = makeEdit(panel, "Edit14", 80);
    Box2 = makeBox(panel, "Box2", QStringLiteral("Patvirtinti,užraš.ir į didž.&knygą"));
    Box1 = makeBox(panel, "Box1", QStringLiteral("P&atvirtinti tik prekių kiekius"));
    Box4 = makeBox(panel, "Box4", QStringLiteral("Ap&mokėta iš anksto "));
    YraAvansasButton = makeButton(panel, "YraAvansasButton", QStringLiteral("Yra avansas !"));
    const auto put = [g](int r, int c, const QString &label, QWidget *w, int span = 1) {
        return putCaptioned(g, r, c, label, w, span);
    };
    put(0, 0, QStringLiteral("&Nr."), Edit1);
    put(0, 2, QStringLiteral("Fakt.&data"), Edit2);
    put(0, 4, QStringLiteral("Ope&r.data"), Edit16);
    g->addWidget(Label16, 0, 6);
    put(1, 0, QStringLiteral("&Tiekėjas"), Edit3);
    g->addWidget(Label4, 1, 2, 1, 3);
    put(1, 5, QStringLiteral("Tiek.&fakt.Nr."), Edit9);
    put(2, 0, QStringLiteral("&Padalinys"), Edit11);
    g->addWidget(Label13, 2, 2, 1, 2);
    put(2, 4, QStringLiteral("M&okėjimo terminas"), Edit7);
    put(2, 6, QStringLiteral("Atsiskaitymo data"), Edit8);
    put(3, 0, QStringLiteral("Komentaras"), EditKoment, 3);
    // The caption is kept so that it can be hidden together with its edit further down.
    QLabel *contract = put(3, 4, QStringLiteral("Sutartis"), Edit25);
    QLabel *order = put(3, 6, QStringLiteral("Užsakymas"), Edit14);
    g->addWidget(Box2, 4, 0, 1, 3);
    g->addWidget(Box1, 4, 3, 1, 2);
    g->addWidget(Box4, 4, 5, 1, 2);
    g->addWidget(YraAvansasButton, 4, 7);
    const QString pdb = core::session().pdbPath;
    ini::IniFile f(pdb);
    // The settings file decides whether the contract and order fields appear. With no file path
    // the read is skipped and both stay hidden.
    const bool contractShown = !pdb.isEmpty() && f.readBool(QStringLiteral("SUTARTYS"), QStringLiteral("PIRKIME"), false);
    const bool orderShown = !pdb.isEmpty() && f.readBool(QStringLiteral("UZSAKYMAI"), QStringLiteral("PIRKIME"), false);
    contract->setVisible(contractShown);
    Edit25->setVisible(contractShown);
    order->setVisible(orderShown);
    Edit14->setVisible(orderShown);
    // Fields the settings skip during entry are left out of the tab order.
    if (cs.Mterminas) Edit7->setFocusPolicy(Qt::ClickFocus);
    // With click focus the field can still be reached by mouse; Tab merely passes it by.
    if (cs.Padalin) Edit11->setFocusPolicy(Qt::ClickFocus);
    if (cs.Koment) EditKoment->setFocusPolicy(Qt::ClickFocus);
    return panel;
}

// Builds the page of additional costs. Its table holds no data of its own: one callback lists the
// model's cost rows, another writes a typed cell back, and the buttons work on the model and then
// call showModel.
QWidget *TPirkimas::buildCostsPage() {
    auto *page = new QWidget;
    auto *l = new QVBoxLayout(page);
    costs_ = new PurchaseRowsTable(
        {"Kodas", "Turinys", "Suma", "Valiut", "V.Ženkl.", "Kursas", "SumaLt", "Tiekejas", "Tfaktnr", "PVM",
         "PVMsuma", "P"},
        [this] {
            QList<QVariantList> out;
            for (const CostRow &c : model_.costs()) {
                // The description is looked up from the code at each reload. An unknown code
                // leaves the cell blank and does not drop the row.
                const std::optional<CostCode> code = model_.lookups().costCode(c.Kodas);
                out << QVariantList{c.Kodas, code ? code->Turinys : QString(), c.Suma, c.Vkodas, QString(), c.Vkursas,
                                    CostBaseAmount(c), pwCode(c.Tiekejas), c.Tfaktnr, c.PVMkodas, c.PVMSuma,
                                    c.Paskirstyti ? QStringLiteral("T") : QString()};
            }
            return out;
        },
        this);
    // The columns left out are derived or have no editor: the description, the currency sign, the
    // base amount and the VAT amount.
    costs_->editableColumns = {kCostKodas, kCostSuma, kCostVkodas, kCostVkursas, kCostTiekejas, kCostTfaktnr, kCostPvm,
                               kCostP};
    // Asked at the moment of editing, so the grid follows model_.editable without being set up
    // again when the invoice is locked or unlocked.
    costs_->canEdit = [this] { return model_.editable; };
    costs_->edited = [this](int row, int column, const QString &text) {
        QList<CostRow> rows = model_.costs();
        if (row < 0 || row >= rows.size()) return false;
        // The change is made on a copy. A number that cannot be read returns before CostRowChanged
        // is called, which leaves the model's row as it was.
        CostRow c = rows.at(row);
        double x = 0;
        // Names the changed field for CostRowChanged. The code column relies on this starting
        // value, and the other accepted columns replace it.
        const char *field = "Kodas";
        switch (column) {
        case kCostKodas: c.Kodas = text.trimmed(); break;
        case kCostSuma:
            if (!pwNumber(text, &x)) return false;
            c.Suma = x;
            field = "Suma";
            break;
        case kCostVkodas: c.Vkodas = pwInt(text); field = "Vkodas"; break;
        case kCostVkursas:
            if (!pwNumber(text, &x)) return false;
            c.Vkursas = x;
            field = "Vkursas";
            break;
        case kCostTiekejas: c.Tiekejas = pwInt(text); field = "Tiekejas"; break;
        case kCostTfaktnr: c.Tfaktnr = text.trimmed(); field = "Tfaktnr"; break;
        case kCostPvm: c.PVMkodas = pwInt(text); field = "PVMkodas"; break;
        // Any text other than blanks sets the mark and blank text clears it, so "x" typed here is
        // shown as "T" after the reload.
        case kCostP: c.Paskirstyti = !text.trimmed().isEmpty(); field = "Paskirstyti"; break;
        default: return false;
        }
        // The model gets the whole row and the name of the field that changed. Totals and toolbar
        // are refreshed here; the table itself is reloaded by setData once this callback returns.
        model_.CostRowChanged(c, QString::fromLatin1(field));
        showTotals();
        updateToolbar();
        return true;
    };
    Grid3 = pageGrid(page, "Grid3", costs_);
    // Lets eventFilter see the grid's keys, which is how Insert, Down and plus add rows or open
    // pick lists.
    Grid3->installEventFilter(this);
    core::beginFirstRowOnTypedKey(Grid3, Qt::Key_Down);
    l->addWidget(Grid3);
    auto *buttons = new QHBoxLayout;
    SpeedButton1 = makeButton(page, "SpeedButton1", QStringLiteral("Atstatyti savikaina"));
    SpeedButton2 = makeButton(page, "SpeedButton2", QStringLiteral("Paskaičiuoti savikaina"));
    DelBtn2 = makeButton(page, "DelBtn2", QStringLiteral("X"), QStringLiteral("Pašalinti išlaidų eilutę"));
    EditPaklaida = makeEdit(page, "EditPaklaida", 100);
    EditPaklaida->setReadOnly(true);
    buttons->addWidget(SpeedButton2);
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(DelBtn2);
    buttons->addStretch(1);
    buttons->addWidget(new QLabel(QStringLiteral("Paklaidos suma"), page));
    buttons->addWidget(EditPaklaida);
    l->addLayout(buttons);
    connect(SpeedButton2, &QPushButton::clicked, this, [this] {
        if (!model_.editable || model_.costs().isEmpty()) return;
        const int method = AskDistributionMethod(this);
        // A negative answer means no method was chosen, and the costs stay as they are.
        if (method < 0) return;
        model_.DistributeCosts(method);
        showModel();
    });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] {
        model_.ResetDistribution();
        showModel();
    });
    connect(DelBtn2, &QPushButton::clicked, this, [this] {
        const QModelIndex at = Grid3->currentIndex();
        const QList<CostRow> rows = model_.costs();
        // The row is deleted by its Nr, not by its position in the grid. The position is checked
        // against the model's current list first, and nothing is redrawn when the model refuses.
        if (at.isValid() && at.row() < rows.size() && model_.DeleteCostRow(rows.at(at.row()).Nr)) showModel();
    });
    return page;
}

// Builds the page of advance payments set against this invoice. It follows the same pattern as the
// costs page, but a single column can be typed.
QWidget *TPirkimas::buildAdvancesPage() {
    auto *page = new QWidget;
    auto *l = new QVBoxLayout(page);
    advances_ = new PurchaseRowsTable(
        {"Mokėjimo Nr", "Data", "Valiutos kodas", "Valiuta", "Kursas", "VSuma", "   Suma ", "Deng.avansas", "Deng.pirkimas",
         "Deng.sumaVal", "Padalinys", "Projektas", "Objektas", "Išl.str."},
        [this] {
            QList<QVariantList> out;
            for (const AdvanceRow &a : model_.advances())
                out << QVariantList{a.MokNr,  a.Data,      a.Vkodas,    a.Valiuta,      a.Vkursas,
                                    a.VSuma,  a.Suma,      a.MokSuma,   a.MokSuma2,     a.SumDokVal,
                                    pwCode(a.Pkodas), pwCode(a.Projekt), pwCode(a.Objekt), a.Istraipsnis};
            return out;
        },
        this);
    advances_->editableColumns = {kAdvMokSuma2};
    advances_->canEdit = [this] { return model_.editable; };
    // The column argument is ignored because kAdvMokSuma2 is the only editable one. The row
    // position is turned into the advance's Nr before the model is told.
    advances_->edited = [this](int row, int, const QString &text) {
        double x = 0;
        const QList<AdvanceRow> rows = model_.advances();
        if (!pwNumber(text, &x) || row < 0 || row >= rows.size()) return false;
        model_.SetCoveredPurchase(rows.at(row).Nr, x);
        showTotals();
        return true;
    };
    DBGrid1 = pageGrid(page, "DBGrid1", advances_);
    const core::CompanySettings &cs = core::companySettings();
    // Uses the same condition as expenseItems in applyGridOptions, so the expense item shows here
    // and in the line grids under the same settings.
    DBGrid1->setColumnHidden(kAdvIstraipsnis, !(cs.budgetInstitution || cs.IslaiduStraipsniai));
    l->addWidget(DBGrid1);
    auto *buttons = new QHBoxLayout;
    SBLygu = makeButton(page, "SBLygu", QStringLiteral("="), QStringLiteral("Sulyginti avansus su faktūros suma"));
    SpeedButton3 = makeButton(page, "SpeedButton3", QStringLiteral("X"), QStringLiteral("Pašalinti deng.avansų eilutę"));
    Edit17 = makeEdit(page, "Edit17", 100);
    Edit17->setReadOnly(true);
    SpeedButton9 = makeButton(page, "SpeedButton9",
                            QString::fromUtf8("Avansinių mokėjimų keitimas į mokėjimus už šią faktūrą"));
    // Set once when the page is built; showModel does not touch it afterwards.
    SpeedButton9->setVisible(cs.TLKPozymis);
    buttons->addWidget(SBLygu);
    buttons->addWidget(SpeedButton3);
    buttons->addWidget(SpeedButton9);
    buttons->addStretch(1);
    buttons->addWidget(Edit17);
    l->addLayout(buttons);
    connect(SpeedButton9, &QPushButton::clicked, this, &TPirkimas::SpeedButton9Click);
    connect(SBLygu, &QPushButton::clicked, this, [this] {
        model_.CoverAdvances();
        showModel();
    });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] {
        const QModelIndex at = DBGrid1->currentIndex();
        const QList<AdvanceRow> rows = model_.advances();
        if (at.isValid() && at.row() < rows.size() && model_.DeleteAdvanceRow(rows.at(at.row()).Nr)) showModel();
    });
    return page;
}

// The captions and the model's field names differ on this page: Edit19, captioned as the date of
// receipt, is kept in header.Fondas, and Edit20, captioned as a reference, in header.IStraipsnis.
QWidget *TPirkimas::buildOtherPage() {
    auto *page = new QWidget;
    auto *f = new QFormLayout(page);
    BSanSaskEdit = makeEdit(page, "BSanSaskEdit", 80);
    AsmuoEdit = makeEdit(page, "AsmuoEdit", 80);
    AsmuoLabel = makeLabel(page, "AsmuoLabel");
    Edit19 = makeEdit(page, "Edit19", 100);
    Edit20 = makeEdit(page, "Edit20");
    f->addRow(QStringLiteral("Skolos padalinys:"), BSanSaskEdit);
    auto *person = new QHBoxLayout;
    person->addWidget(AsmuoEdit);
    person->addWidget(AsmuoLabel, 1);
    f->addRow(QStringLiteral("Mat.atskaiting.asmuo:"), person);
    f->addRow(QStringLiteral("Dokum.gavimo data"), Edit19);
    f->addRow(QStringLiteral("Nuoroda"), Edit20);
    return page;
}

// Builds the bottom panel. The user can type in two of its fields, the VAT sum Edit5 and the
// currency code Edit13; the others are results that showTotals writes.
QWidget *TPirkimas::buildTotals() {
    QGridLayout *g = makePanel(this, "Panel2");
    QWidget *panel = g->parentWidget();
    makeEdits(panel, {{&Edit6, "Edit6", 110}, {&Edit5, "Edit5", 110}, {&Edit4, "Edit4", 110}, {&Edit30, "Edit30", 110},
                      {&Edit13, "Edit13", 50}, {&Edit10, "Edit10", 110}, {&Edit12, "Edit12", 130},
                      {&Edit39, "Edit39", 100}});
    for (QLineEdit *e : {Edit6, Edit4, Edit30, Edit10, Edit12, Edit39}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    // Each pair takes two grid columns, the caption in c and the field in c + 1, so the three
    // pairs of a row start at columns 0, 2 and 4.
    auto put = [&](int r, int c, const QString &label, QWidget *w) {
        g->addWidget(new QLabel(label, panel), r, c);
        g->addWidget(w, r, c + 1);
    };
    // Three pairs a row and two rows of buttons: four pairs and one row cut
    // the captions on an 800-pixel screen.
    put(0, 0, QStringLiteral("Iš viso"), Edit4);
    put(0, 2, QStringLiteral("PVM"), Edit5);
    put(0, 4, QStringLiteral("Bendra suma"), Edit6);
    put(1, 0, QStringLiteral("T.sk tara"), Edit30);
    put(1, 2, QStringLiteral("Papildomos išlaidos"), Edit10);
    put(1, 4, QStringLiteral("Valiuta"), Edit13);
    put(2, 0, QStringLiteral("Kursas"), Edit12);
    put(2, 2, QStringLiteral("Valiutos kiekis už 1 EUR"), Edit39);
    // Column 6 lies past the last pair and takes the spare width, which keeps the captions next to
    // their fields.
    g->setColumnStretch(6, 1);
    auto *buttons = new QHBoxLayout;
    auto *moreButtons = new QHBoxLayout;
    addRecordButtons(panel, buttons, QString());
    DelBtn = makeButton(panel, "DelBtn", QStringLiteral("X"), QStringLiteral("Pašalinti dokumento eilutę"));
    SpeedButton8 = makeButton(panel, "SpeedButton8", QStringLiteral("Įtraukti PVM į savikainą"));
    SBtn6 = makeButton(panel, "SBtn6", QStringLiteral("Susumuoti prekes"));
    sbXLS = makeButton(panel, "sbXLS", QStringLiteral("XLS"), QStringLiteral("Faktūrą į EXCEL (savikaina)"));
    SpeedButton11 = makeButton(panel, "SpeedButton11", QStringLiteral("XLS"),
                               QStringLiteral("Faktūrą į EXCEL (pardavimo kaina)"));
    ValLt = makeButton(panel, "ValLt", QString());
    // Its sign is enough, as the arrows': the style's 80 pixels would push
    // the captions beside them out of sight.
    DelBtn->setMaximumWidth(40);
    CheckBox1 = makeBox(panel, "CheckBox1", QStringLiteral("PVM sumoka pirkėjas"));
    for (QPushButton *b : {DelBtn, SpeedButton8, SBtn6}) buttons->addWidget(b);
    // The casts give the list one element type, since it mixes buttons with a check box.
    for (QWidget *w : {static_cast<QWidget *>(sbXLS), static_cast<QWidget *>(SpeedButton11),
                       static_cast<QWidget *>(ValLt), static_cast<QWidget *>(CheckBox1)})
        moreButtons->addWidget(w);
    buttons->addStretch(1);
    moreButtons->addStretch(1);
    g->addLayout(buttons, 3, 0, 1, 7);
    g->addLayout(moreButtons, 4, 0, 1, 7);
    return panel;
}

// Builds the window from top to bottom. The order counts: the line model and the accounts table
// come before the grids that show them, and the signals are connected after the widgets they
// belong to have been made.
void TPirkimas::FormCreate() {
    setWindowTitle(QStringLiteral("Pirkimas"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->addWidget(buildHeader());

    // The five line grids share this one model, so a cell changed on one page is at once the same
    // on the others.
    lineModel_ = new LineGridModel(model_, this);
    const auto linesEdited = [this] {
        // showModel reloads the line model itself and ends with the totals and toolbar, so signals
        // raised during that time are ignored.
        if (showing_) return;
        showTotals();
        updateToolbar();
    };
    connect(lineModel_, &QAbstractItemModel::dataChanged, this, linesEdited);
    connect(lineModel_, &QAbstractItemModel::rowsInserted, this, linesEdited);
    // Created without titles because its columns vary; refreshPages sets them.
    accounts_ = new PurchaseRowsTable({}, [this] {
        QList<QVariantList> out;
        // While costs are distributed and the invoice is not confirmed, the page lists six-column
        // cost postings; otherwise it lists seven-column account rows. refreshPages tests the same
        // condition for the titles, and the two must change together or the headings will not fit
        // the values.
        if (model_.costsDistributed && !model_.confirmed) {
            for (const CostAccountRow &r : model_.costAccountRows())
                out << QVariantList{r.Tiekejas, r.IslKod, pwCode(r.Pkodas), r.Bsask, r.Ksask, r.Suma};
        } else {
            for (const AccountRow &a : model_.accountRows())
                out << QVariantList{a.Saskaita, a.Pavadinimas, a.Dsuma, a.Ksuma, pwCode(a.Pkodas), pwCode(a.Projekt),
                                    pwCode(a.Objekt)};
        }
        return out;
    }, this);

    TabbedNote = new QTabWidget(this);
    TabbedNote->setObjectName(QStringLiteral("TabbedNote"));
    auto lineGrid = [this](const char *name, LineGrid kind) {
        auto *g = new LineGridView(lineModel_, kind, this);
        g->setObjectName(QString::fromLatin1(name));
        // The grid is captured along with the picker, so the pick list is opened for the grid
        // where the key was pressed and not for a fixed one.
        g->onPicker = [this, g](int, LinePicker p) { linePicker(g, p); };
        // Escape leads from the lines back to the department field in the header.
        g->onEscape = [this] { Edit11->setFocus(Qt::BacktabFocusReason); };
        g->onTransfer = [this] { openLineTransfer(); };
        return g;
    };
    const auto page = [this](const QString &title, QWidget *content) { addPage(TabbedNote, title, content); };
    Grid = lineGrid("Grid", LineGrid::Goods);
    DBGrid2 = lineGrid("DBGrid2", LineGrid::Quantities);
    DBGrid3 = lineGrid("DBGrid3", LineGrid::SalePrice);
    DBGrid5 = lineGrid("DBGrid5", LineGrid::Weight);
    DBGrid6 = lineGrid("DBGrid6", LineGrid::Article);
    AccountsGrid = pageGrid(this, "AccountsGrid", accounts_);
    // pageGrid makes a grid for typing; the accounts are a result of the other data, so editing is
    // switched off again.
    AccountsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    page(QStringLiteral("Prekės"), Grid);
    page(QStringLiteral("Papildomos išlaidos"), buildCostsPage());
    // TabbedNoteClick recognises this page and the advances page by their tab texts. A title
    // changed here has to be changed there as well, or the recalculation on opening the page
    // stops.
    page(QStringLiteral("Sąskaitos"), AccountsGrid);
    page(QStringLiteral("Avansai"), buildAdvancesPage());
    page(QStringLiteral("Kita"), buildOtherPage());
    {
        // The quantities page with the buttons that form other documents.
        auto *quantities = new QWidget(this);
        auto *v = new QVBoxLayout(quantities);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(DBGrid2, 1);
        auto *row = new QHBoxLayout;
        SpeedButton4 = makeButton(quantities, "SpeedButton4", QStringLiteral("Suformuoti pardavimą"));
        SpeedButton5 = makeButton(quantities, "SpeedButton5", QStringLiteral("Kvito spausdinimas"));
        SpeedButton6 = makeButton(quantities, "SpeedButton6", QStringLiteral("Suformuoti suderinimo aktą"));
        SpeedButton7 = makeButton(quantities, "SpeedButton7", QStringLiteral("Užskaityti PVM"));
        for (QPushButton *b : {SpeedButton4, SpeedButton5, SpeedButton6, SpeedButton7}) row->addWidget(b);
        row->addStretch();
        v->addLayout(row);
        connect(SpeedButton4, &QPushButton::clicked, this, &TPirkimas::SpeedButton4Click);
        connect(SpeedButton5, &QPushButton::clicked, this, &TPirkimas::SpeedButton5Click);
        connect(SpeedButton6, &QPushButton::clicked, this, &TPirkimas::SpeedButton6Click);
        connect(SpeedButton7, &QPushButton::clicked, this, &TPirkimas::SpeedButton7Click);
        page(QStringLiteral("Faktinis ir fizinis kiekiai"), quantities);
    }
    page(QStringLiteral("Pardavimo kaina"), DBGrid3);
    page(QStringLiteral("Svoris"), DBGrid5);
    page(QStringLiteral("Artikulas"), DBGrid6);
    root->addWidget(TabbedNote, 1);
    root->addWidget(buildTotals());

    connect(DelBtn, &QPushButton::clicked, this, [this] {
        const QModelIndex at = Grid->currentIndex();
        // The line is deleted by its Nr, read from the line model at the goods grid's current row.
        // With no current cell, or when the model refuses, the view stays as it is.
        if (!at.isValid() || !model_.DeleteLine(lineModel_->line(at.row()).Nr)) return;
        showModel();
    });
    connect(SpeedButton8, &QPushButton::clicked, this, [this] {
        model_.IncludeVatInCost();
        showModel();
    });
    connect(SBtn6, &QPushButton::clicked, this, [this] {
        model_.SumUpGoods();
        showModel();
    });
    connect(sbXLS, &QPushButton::clicked, this,
            [this] { lastWorkbook = ExportPurchaseInvoice(model_, PurchaseSheetKind::Cost); });
    connect(SpeedButton11, &QPushButton::clicked, this,
            [this] { lastWorkbook = ExportPurchaseInvoice(model_, PurchaseSheetKind::SalePrice); });
    connect(ValLt, &QPushButton::clicked, this, [this] {
        // Flips the display between document and base currency. The totals hold both sets of
        // amounts, so showTotals picks the other set and converts nothing.
        model_.baseView = !model_.baseView;
        showModel();
    });
    // The boxes use clicked, which the user's action raises and setChecked does not, so showModel
    // can set them without starting these handlers again. It also lets the model have the last
    // word: if it did not accept the click, the box returns to the model's state.
    connect(Box1, &QCheckBox::clicked, this, [this](bool on) {
        model_.ClickQuantitiesBox(on);
        showModel();
    });
    connect(Box2, &QCheckBox::clicked, this, [this](bool on) {
        model_.ClickBookBox(on);
        showModel();
    });
    connect(Box4, &QCheckBox::clicked, this, [this](bool on) {
        model_.ClickAdvanceBox(on);
        // Changing the advance mark makes an unconfirmed invoice count as modified; on a confirmed
        // one the click alone does not.
        if (!model_.confirmed) model_.SetModified();
        showModel();
    });
    connect(CheckBox1, &QCheckBox::clicked, this, [this](bool on) {
        model_.ClickBuyerPaysVat(on);
        showModel();
    });
    // Connected after the pages are added, because adding the first tab already raises
    // currentChanged, and the handler would then run before the totals panel had any fields.
    connect(TabbedNote, &QTabWidget::currentChanged, this, &TPirkimas::TabbedNoteClick);
    watchEdits([this](QLineEdit *e) { edited(e); }, {Box1, Box2, Box4, TabbedNote->tabBar()});
    resize(960, 600);
}

// Runs at each showModel, not just at the start, because the columns depend on model_.baseView,
// which the currency button changes.
void TPirkimas::applyGridOptions() {
    const core::CompanySettings &cs = core::companySettings();
    const QString pdb = core::session().pdbPath;
    LineGridOptions o;
    o.contractColumn = !pdb.isEmpty() &&
                       ini::IniFile(pdb).readBool(QStringLiteral("SUTARTYS"), QStringLiteral("PIRKIMOEILUTEJE"), false);
    o.expenseItems = cs.budgetInstitution || cs.IslaiduStraipsniai;
    o.fundColumn = cs.budgetInstitution;
    o.baseView = model_.baseView;
    // These settings are handed to the views for moving between cells; the options above govern
    // the columns shown.
    LineStopSettings stops;
    stops.budgetInstitution = cs.budgetInstitution;
    stops.lineTexts = cs.PrekTekstas;
    stops.projects = cs.FAKTURA_NUO_Projektas;
    stops.objects = cs.Objektas;
    // The same settings go to all five line grids, and what each page shows then depends on the
    // kind it was created with.
    for (LineGridView *v : {Grid, DBGrid2, DBGrid3, DBGrid5, DBGrid6}) {
        v->applyColumns(o);
        v->stopSettings = stops;
        v->projectsByDepartment = cs.ProjektPagalPadalini;
    }
}

// ---------------------------------------------------------------- request

void TPirkimas::applyRequest(const core::OpenRequest &request) {
    // Handles three kinds of request in this order: a hand-over from a prepayment invoice, a new
    // invoice, and an existing invoice to open. A request that fits none of them just redraws the
    // present state.
    const InvoiceRequest payload = request.payloadOr<InvoiceRequest>();
    if (request.OpenModeText == QLatin1String(kFromPrepaymentMode)) {
        // Only a window that shows nothing yet takes the hand-over.
        if (model_.header.FaktNr == 0) model_.NewFromPrepaymentInvoice(payload.PurchasePrepaymentNumber);
    } else if (request.NewRecordRequested) {
        // When the user does not let go of unsaved changes, the request is dropped and the window
        // keeps its invoice.
        if (!model_.AskSaveChanges()) return;
        model_.NewInvoice(request.CopyRequested != 0);
        if (payload.PresetSupplier != 0) {
            // Follows the same path as a typed supplier in leave: the code goes into the header
            // first, then LeaveSupplier works from it.
            model_.header.TpKodas = payload.PresetSupplier;
            model_.LeaveSupplier();
        }
    } else if (request.DocumentToOpen != 0 && request.DocumentToOpen != -1) {
        // Zero and -1 do not count as invoice numbers. ShowInvoice takes no arguments, so the
        // number, the list order and the copy mark are put into the model before the call.
        model_.header.FaktNr = request.DocumentToOpen;
        model_.listOrder = request.ListIndexFields.trimmed().isEmpty() ? QStringLiteral("FaktNr") : request.ListIndexFields;
        model_.copy = false;
        model_.ShowInvoice();
        // Cleared after loading, so an invoice that was just opened does not count as changed.
        model_.modified = false;
    }
    showModel();
    if (model_.isNew) Edit2->setFocus();
}

void TPirkimas::reopen(const core::OpenRequest &request) { applyRequest(request); }

// ---------------------------------------------------------------- view

void TPirkimas::showModel() {
    // Raised for the whole redraw: setText on the fields would otherwise reach edited and mark the
    // invoice modified. It is a plain flag, not a counter, so nothing called before the end should
    // run showModel again.
    showing_ = true;
    const PurchaseHeader &h = model_.header;
    setWindowTitle(model_.title);
    // Typed number text has priority over the stored number, so an entry in progress survives a
    // redraw. With neither, the field is empty.
    Edit1->setText(model_.numberText.isEmpty() ? pwCode(h.FaktNr) : model_.numberText);
    Edit2->setText(h.FaktD);
    Edit16->setText(h.Odata);
    Edit3->setText(pwCode(h.TpKodas));
    Label4->setText(model_.supplierName);
    Edit11->setText(pwCode(h.PKodas));
    Label13->setText(model_.departmentName);
    Edit7->setText(h.MTerm);
    Edit8->setText(model_.dueDate);
    Edit9->setText(h.TFaktNr);
    Label16->setText(model_.bookNumberLabel);
    EditKoment->setText(h.Tekstas);
    Edit25->setText(pwCode(h.Sutartis));
    Edit14->setText(pwCode(h.Uzsakymas));
    BSanSaskEdit->setText(pwCode(h.SkolPkodas));
    AsmuoEdit->setText(pwCode(h.Matats));
    AsmuoLabel->setText(model_.personName);
    Edit19->setText(h.Fondas);
    Edit20->setText(h.IStraipsnis);
    // Unlike the other codes, a currency code of zero is shown as "0" and not as a blank.
    Edit13->setText(QString::number(h.VKodas));
    Box1->setChecked(model_.quantitiesBox);
    Box2->setChecked(model_.bookBox);
    Box4->setChecked(model_.advanceFlag);
    CheckBox1->setChecked(model_.buyerPaysVat);
    YraAvansasButton->setVisible(model_.advanceIndicator);
    const bool editable = model_.editable;
    // Edit1 and Edit5 are missing here because they have conditions of their own below.
    for (QLineEdit *e : {Edit2, Edit16, Edit3, Edit11, Edit7, Edit9, EditKoment, Edit25, Edit14, BSanSaskEdit, AsmuoEdit,
                         Edit19, Edit20, Edit13})
        e->setReadOnly(!editable);
    Edit1->setReadOnly(!model_.numberEditable());
    Edit5->setReadOnly(!editable || model_.costsDistributed);
    // Must follow the loop above, which would otherwise unlock the fields again. Once costs are
    // distributed, the supplier, the currency and the VAT sum stay locked even on an editable
    // invoice.
    if (model_.costsDistributed) {
        Edit3->setReadOnly(true);
        Edit13->setReadOnly(true);
    }
    DelBtn->setVisible(editable);
    DelBtn2->setVisible(editable);
    SpeedButton8->setVisible(editable);
    SBtn6->setVisible(editable);
    CheckBox1->setEnabled(editable && !model_.confirmed);
    ValLt->setVisible(h.VKodas != 0);
    // Names the currency the click will lead to, not the one on display: in base view it offers
    // the document's sign, and in document view the base sign.
    ValLt->setText(QStringLiteral("Perskaičiuoti į ") + (model_.baseView ? model_.currencySign : model_.baseSign));
    // The grids show the sign of the current view, so in base view both signs are the base one.
    lineModel_->currencySign = model_.baseView ? model_.baseSign : model_.currencySign;
    lineModel_->baseSign = model_.baseSign;
    applyGridOptions();
    lineModel_->reload();
    // The signs are plain fields of the line model, and setting them tells the views nothing. This
    // makes them read the headings again.
    emit lineModel_->headerDataChanged(Qt::Horizontal, 0, lineModel_->columnCount() - 1);
    refreshPages();
    showTotals();
    // Set directly, since toolbarSet does nothing while showing_ is raised.
    SBtn5->setVisible(model_.modified);
    // Lowered before updateToolbar for the same reason: toolbar changes are skipped while the flag
    // stands.
    showing_ = false;
    updateToolbar();
}

void TPirkimas::openLineTransfer() {
    // The transfer window is made on first use and then kept, so later calls bring the same one to
    // the front.
    if (!transfer_) {
        // Climbs the parents until it meets the MDI area. Outside one, the pointer stays null and
        // is passed on as such.
        QMdiArea *area = nullptr;
        for (QWidget *p = parentWidget(); p && !area; p = p->parentWidget())
            area = qobject_cast<QMdiArea *>(p);
        transfer_ = new TfPirkIns(model_, area, this);
        // Transferred lines change the model behind this window, so it redraws itself when told.
        transfer_->transferred = [this] { showModel(); };
    }
    transfer_->PageControl1->setCurrentIndex(0);
    transfer_->show();
    transfer_->raise();
    transfer_->activateWindow();
    transfer_->LBox1->setFocus();
}

void TPirkimas::refreshPages() {
    // The base-currency amounts are headed with the base sign, the columns
    // of a bare field name with words.
    const QString base = model_.baseSign;
    // The same condition as in the row callback of accounts_ in FormCreate: six titles for cost
    // postings, seven for account rows.
    if (model_.costsDistributed && !model_.confirmed)
        accounts_->setTitles({"Tiekėjas", "Išlaidos", "Padalinys", "Debetas", "Kreditas", "Suma"});
    else
        accounts_->setTitles({QStringLiteral("Sąskaita"), QStringLiteral("Pavadinimas"),
                              QStringLiteral("Dsuma ") + base, QStringLiteral("Ksuma ") + base,
                              QStringLiteral("Padalinys"), QStringLiteral("Projektas"),
                              QStringLiteral("Objektas")});
    costs_->setTitle(kCostSumaLt, QStringLiteral("Suma ") + base);
    for (const auto &[column, field] :
         {std::pair{kCostTiekejas, "Tiekejas"}, std::pair{kCostTfaktnr, "Tfaktnr"},
          std::pair{kCostPvmSuma, "PVMsuma"}})
        costs_->setTitle(column, core::FieldCaption(field));
    advances_->setTitle(kAdvVSuma, core::FieldCaption("VSuma"));
    advances_->setTitle(kAdvSuma, QStringLiteral("   Suma ") + base);
    advances_->setTitle(kAdvMokSuma, QStringLiteral("Deng.avansas") + base);
    advances_->setTitle(kAdvMokSuma2, QStringLiteral("Deng.pirkimas") + base);
    costs_->reload();
    advances_->reload();
}

void TPirkimas::showTotals() {
    // Only displays the model's totals; apart from adding VAT to the net sum, nothing is
    // calculated here. With net 100 and VAT 21, Edit6 shows 121, in whichever currency is being
    // viewed.
    const PurchaseTotals &t = model_.totals;
    const bool base = model_.baseView;
    const double net = base ? t.baseNet : t.net;
    const double vat = base ? t.baseVat : t.vat;
    Edit4->setText(documents::paddedAmount(net, 12));
    Edit5->setText(documents::paddedAmount(vat, 10));
    Edit6->setText(documents::paddedAmount(net + vat, 12));
    // Packaging has no base-currency counterpart here and shows the same figure in both views.
    Edit30->setText(documents::paddedAmount(t.packaging, 10));
    const double costs = base ? t.costsBase : t.costsDocument;
    Edit10->setText(documents::paddedAmount(costs, costs < 0 ? 10 : 12));
    Edit12->setText(QString::number(model_.header.Vkursas, 'f', 12));
    Edit39->setText(QString::number(model_.unitsPerEuro, 'f', 5));
    Edit17->setText(documents::paddedAmount(t.advancesCovered, 12));
    EditPaklaida->setText(documents::paddedAmount(t.costDifference, 12));
}

void TPirkimas::toolbarSet() {
    if (!showing_) SBtn5->setVisible(model_.modified);
}

// ---------------------------------------------------------------- header edits

void TPirkimas::edited(QLineEdit *e) {
    // Text written by showModel is not typing and must not mark the invoice modified.
    if (showing_) return;
    // Kept up to date while typing, because showModel writes numberText back to the field and
    // would otherwise restore the older text.
    if (e == Edit1) model_.numberText = Edit1->text();
    // These edits' changes do not mark the invoice modified by themselves.
    if (e == Edit13 || e == Edit19 || e == Edit20 || e == Edit25) return;
    model_.SetModified();
    // The advances belong to the supplier. They are not reloaded at each keystroke;
    // TabbedNoteClick loads them when the advances page is next opened.
    if (e == Edit3) model_.advancesStale = true;
    updateToolbar();
}

// Moves a finished field into the model, lets the model check it or fill in what depends on it,
// and redraws. It is called by eventFilter when focus leaves an edit and by Uzrasyti for the edit
// still in focus.
void TPirkimas::leave(QLineEdit *e) {
    if (showing_) return;
    // Compares with the text noted at focus-in. Several branches do their work only on a real
    // change, so tabbing through does not repeat lookups or questions.
    const bool changed = entered_.value(e) != e->text();
    // Forgetting the entry keeps one visit from being handled twice, since both callers look for
    // it first.
    entered_.remove(e);
    PurchaseHeader &h = model_.header;
    bool refocus = false;
    if (e == Edit1) {
        // The number of an existing invoice, or an untouched one, needs no check. This returns
        // before the redraw below.
        if (!model_.isNew || !changed) return;
        model_.numberText = Edit1->text();
        model_.CheckInvoiceNumber();
        // The check may replace the number. If the model's text now differs from what was typed,
        // focus returns so that the user sees the new one.
        refocus = model_.numberText != Edit1->text();
    } else if (e == Edit2) {
        h.FaktD = Edit2->text().trimmed();
        model_.LeaveInvoiceDate(changed);
    } else if (e == Edit16) {
        // A blank date does not clear the header; the redraw puts the earlier date back into the
        // field.
        if (!Edit16->text().trimmed().isEmpty()) h.Odata = core::NormalizeDateText(Edit16->text());
    } else if (e == Edit3) {
        if (!changed) return;
        h.TpKodas = pwInt(Edit3->text());
        // A false result means the supplier was not accepted, and focus goes back to the field
        // after the redraw.
        refocus = !model_.LeaveSupplier();
    } else if (e == Edit11) {
        h.PKodas = pwInt(Edit11->text());
        // Runs even when the text is unchanged, so an unaccepted department holds the user again
        // on the next attempt to leave. A read-only field is exempt, as it could not be corrected.
        if (!Edit11->isReadOnly()) refocus = !model_.LeaveDepartment();
    } else if (e == Edit7) {
        h.MTerm = Edit7->text().trimmed();
        refocus = !model_.LeaveTerm();
    } else if (e == Edit9) {
        h.TFaktNr = Edit9->text().trimmed();
        // A repeated supplier invoice number brings up a message but does not hold the user: the
        // number stays in the header and focus moves on.
        if (model_.isNew && changed && model_.SupplierInvoiceNumberExists())
            core::ShowErrorByCode(0, QStringLiteral("Tokia tiekėjo faktūra jau yra"));
    } else if (e == EditKoment) {
        h.Tekstas = EditKoment->text();
    } else if (e == Edit25) {
        // A changed contract goes through ApplyContract, which gets the typed text and the
        // prompter for questions; an unchanged one is simply read back into the header. The order
        // field below works the same way.
        if (changed) ApplyContract(model_, Edit25->text(), core::promptAnswers());
        else h.Sutartis = pwInt(Edit25->text());
    } else if (e == Edit14) {
        if (changed) ApplyOrder(model_, Edit14->text(), core::promptAnswers());
        else h.Uzsakymas = pwInt(Edit14->text());
    } else if (e == Edit13) {
        if (changed) model_.LeaveCurrency(Edit13->text());
    } else if (e == Edit5) {
        if (changed) model_.SetTypedVat(Edit5->text());
    } else if (e == BSanSaskEdit) {
        h.SkolPkodas = pwInt(BSanSaskEdit->text());
        if (!BSanSaskEdit->isReadOnly()) model_.LeaveDebtDepartment();
    } else if (e == AsmuoEdit) {
        h.Matats = pwInt(AsmuoEdit->text());
        if (!AsmuoEdit->isReadOnly()) model_.LeavePerson();
    } else if (e == Edit19) {
        if (!Edit19->text().trimmed().isEmpty()) h.Fondas = core::NormalizeDateText(Edit19->text());
    } else if (e == Edit20) {
        h.IStraipsnis = Edit20->text();
    } else {
        return;
    }
    // The redraw comes before refocusing, so the field regains focus with the model's text already
    // in it.
    showModel();
    if (refocus) core::takeFocusInOwnWindow(e);
}

// Turns a plus or star typed in a code field into a pick list. Returns true when the key was used,
// which keeps the character out of the field.
bool TPirkimas::headerKey(QObject *o, QKeyEvent *k) {
    auto *e = qobject_cast<QLineEdit *>(o);
    if (!e || k->type() != QEvent::KeyPress || k->text().size() != 1) return false;
    const QChar c = k->text().at(0);
    const bool keypad = k->modifiers() & Qt::KeypadModifier;
    // The number of the pick list to open; zero means the key has no special meaning here and goes
    // on as ordinary typing.
    int kind = 0;
    if (e == Edit3 && c == u'+') kind = 6;
    else if ((e == Edit11 && c == u'+') || (e == BSanSaskEdit && (c == u'+' || c == u'*'))) kind = 16;
    else if (e == Edit7 && c == u'+') kind = 14;
    else if (e == AsmuoEdit && (c == u'+' || c == u'*')) kind = 1;
    else if (e == EditKoment && (c == u'+' || c == u'*')) kind = 2;
    else if (e == Edit13 && keypad && c == u'+') {
        // Currency reacts to the keypad plus alone. Without a supplier, or when the field is
        // locked, no list opens, yet the key is still consumed.
        if (model_.header.TpKodas != 0 && !Edit13->isReadOnly()) core::ShowPickList(17, Edit13);
        return true;
    } else if ((e == Edit25 || e == Edit14) && c == u'+') {
        if (!Edit3->isReadOnly()) openContractPicker(e, e == Edit25 ? 1 : 3);
        return true;
    }
    if (kind == 0) return false;
    QChar key = c;
    core::PickOnKey(kind, e, key);
    return true;
}

bool TPirkimas::FormKeyDown(QKeyEvent *k) {
    if (k->key() == Qt::Key_F4) {
        // F4 is consumed whether or not the invoice could be unlocked; the redraw is needed only
        // on success, to open the fields.
        if (model_.UnlockForEditing()) showModel();
        return true;
    }
    return core::moveFocusByKey(this, k);
}

// Central point for keyboard and focus. It notes an edit's text on entry, finishes the edit on
// exit, handles row keys of the costs grid, and offers the remaining keys to headerKey and then
// FormKeyDown.
bool TPirkimas::eventFilter(QObject *o, QEvent *e) {
    auto *edit = qobject_cast<QLineEdit *>(o);
    if (e->type() == QEvent::FocusIn && edit) entered_.insert(edit, edit->text());
    // An edit with no noted entry is skipped, which covers one that Uzrasyti has already finished.
    if (e->type() == QEvent::FocusOut && edit && entered_.contains(edit) && core::leftWithinItsWindow(edit)) leave(edit);
    if (o == Grid3 && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const QModelIndex at = Grid3->currentIndex();
        // No current cell counts as the last row, so Down can start the first row of an empty
        // grid.
        const bool last = !at.isValid() || at.row() == costs_->rowCount() - 1;
        // Insert adds a row anywhere. Down adds one only from the last row, and only if that row
        // has a code: with two rows and the second still without a code, Down just moves as usual,
        // so blank rows do not pile up.
        if (model_.editable && (k->key() == Qt::Key_Insert || (k->key() == Qt::Key_Down && last &&
                                                                (costs_->rowCount() == 0 ||
                                                                 !model_.costs().last().Kodas.isEmpty())))) {
            model_.appendCost(CostRow());
            // The new row has an index only after the reload, so the current cell is set
            // afterwards.
            costs_->reload();
            Grid3->setCurrentIndex(costs_->index(costs_->rowCount() - 1, kCostKodas));
            return true;
        }
        if (at.isValid() && k->text() == QLatin1String("+")) {
            // Indexed by CostColumn: the code column opens list 18, the currency code list 17 and
            // the supplier list 6; zero means none. The array ends at kCostTiekejas, so the column
            // is compared with it before the array is read.
            const int kinds[] = {18, 0, 0, 17, 0, 0, 0, 6};
            if (at.column() <= kCostTiekejas && kinds[at.column()] != 0) {
                QChar key = u'+';
                core::PickOnKey(kinds[at.column()], Grid3, key);
                return true;
            }
        }
    }
    // Table views are left out so that their own arrow, Enter and typing keys are not taken for
    // moving between header fields.
    if (e->type() == QEvent::KeyPress && !qobject_cast<QTableView *>(o)) {
        auto *k = static_cast<QKeyEvent *>(e);
        // headerKey goes first, so a pick-list character is not taken for a navigation key.
        if (headerKey(o, k) || FormKeyDown(k)) return true;
    }
    return QWidget::eventFilter(o, e);
}

// ---------------------------------------------------------------- lines and pages

void TPirkimas::linePicker(LineGridView *view, LinePicker picker) {
    // The same goods picker serves three cases and tells them apart by the key: plus for all
    // goods, star for stocked goods, minus for other goods.
    QChar plus(u'+'), star(u'*'), minus(u'-');
    switch (picker) {
    case LinePicker::None: return;
    case LinePicker::AllGoods: core::PickGoodsGroupOnKey(view, plus); return;
    case LinePicker::StockedGoods: core::PickGoodsGroupOnKey(view, star); return;
    case LinePicker::OtherGoods: core::PickGoodsGroupOnKey(view, minus); return;
    case LinePicker::VatCodes: core::PickOnKey(12, view, plus); return;
    case LinePicker::Departments: core::PickOnKey(16, view, plus); return;
    case LinePicker::Projects: core::PickOnKey(22, view, plus); return;
    case LinePicker::Objects: core::PickOnKey(23, view, plus); return;
    case LinePicker::DepartmentProjects:
        // The project list is narrowed by the department of the current line, so the view needs a
        // current row here. The objects below are narrowed in the same way.
        core::PickDepartmentProjectOnKey(view, lineModel_->line(view->currentIndex().row()).Padalinys, plus);
        return;
    case LinePicker::DepartmentObjects:
        core::PickDepartmentObjectOnKey(view, lineModel_->line(view->currentIndex().row()).Padalinys, plus);
        return;
    case LinePicker::Accounts: core::PickOnKey(4, view, plus); return;
    case LinePicker::Contracts:
        // Contracts are listed per supplier, so without one there is nothing to offer.
        if (model_.header.TpKodas == 0) return;
        openContractPicker(view, 1);
        return;
    }
}

void TPirkimas::TabbedNoteClick() {
    // Brings a page up to date as it opens, so costly work waits until its result is looked at.
    if (showing_) return;
    const QString page = TabbedNote->tabText(TabbedNote->currentIndex());
    // The postings are recalculated just for an editable, unconfirmed invoice with neither the
    // quantities box set nor costs distributed. In the other cases the page shows what the model
    // already has.
    if (page == QStringLiteral("Sąskaitos") && !model_.confirmed && !model_.quantitiesBox && model_.editable &&
        !model_.costsDistributed)
        model_.Recalculate(true);
    // Loads only after the supplier was edited, and never for a confirmed invoice, whose advances
    // stay as they are.
    if (page == QLatin1String("Avansai") && model_.advancesStale && !model_.confirmed) model_.LoadAdvances();
    refreshPages();
    showTotals();
}

// ---------------------------------------------------------------- formed documents

void TPirkimas::SpeedButton4Click() {
    // The sale needs an invoice to refer to: a stored number or at least a typed one. Without
    // either the button does nothing.
    if (model_.header.FaktNr == 0 && model_.numberText.trimmed().isEmpty()) return;
    core::OpenRequest r(QStringLiteral("TPardavimas"));
    r.NewRecordRequested = 1;
    r.ListIndexFields = QStringLiteral("Faktnr");
    // The new sale window gets its data from this invoice through the request, and the two windows
    // share no model.
    r.carry(saleRequestOf(model_));
    core::FormRegistry::instance().openSingle(r, core::enclosingMdiArea(this));
}

void TPirkimas::SpeedButton5Click() {
    // The preparation fills a work table that the print reads through data, so it comes before the
    // print, and the table can be dropped only afterwards.
    const ReceiptPrintData data = PrepareReceiptPrint(model_);
    lastPrint = PrintPurchaseInvoice(model_, this, printPdfPath, orderChoice, &data);
    // The deductions served this print only.
    db::Folder::dropTable(model_.workFolder(), data.table);
}

void TPirkimas::SpeedButton6Click() {
    core::OpenRequest r(QStringLiteral("TPoFSuder"));
    r.NewRecordRequested = 1;
    debts::SettlementActRequest p;
    // Supplier and contract are passed on as they stand in the header, and either may be zero.
    p.client = model_.header.TpKodas;
    p.contract = model_.header.Sutartis;
    r.carry(p);
    core::FormRegistry::instance().open(r, core::enclosingMdiArea(this));
}

void TPirkimas::SpeedButton9Click() {
    // Advances can be turned into payments for a confirmed invoice only; otherwise a message is
    // shown and no window opens.
    if (!model_.confirmed) {
        core::ShowErrorByCode(0, QString::fromUtf8("Nepatvirtintos faktūros negalima dengti su mokėjimais."));
        return;
    }
    payments::AdvanceCorrectionRequest p;
    p.supplier = model_.header.TpKodas;
    // A book number of zero is sent as -999; any other is sent unchanged.
    p.bookNumber = model_.header.PKnyga != 0 ? model_.header.PKnyga : -999;
    p.invoiceDate = model_.header.FaktD;
    core::OpenRequest r(QStringLiteral("TfMokAvansKoreg"));
    r.carry(p);
    core::FormRegistry::instance().open(r, core::enclosingMdiArea(this));
}

void TPirkimas::SpeedButton7Click() {
    if (model_.supplierKind == 12) return;
    // The supplier code together with the supplier's own invoice number identifies the earlier
    // offset. If one is found, a message is shown and no second payment is started.
    if (VatAlreadyOffset(model_.dataFolder(), model_.header.TpKodas, model_.header.TFaktNr)) {
        core::ShowErrorByCode(0, QString::fromUtf8(kVatAlreadyOffset));
        return;
    }
    core::OpenRequest r(QStringLiteral("TMokejimas"));
    r.NewRecordRequested = 1;
    payments::VatOffsetRequest p;
    p.offset = vatOffsetOf(model_);
    r.carry(p);
    core::FormRegistry::instance().openSingle(r, core::enclosingMdiArea(this));
}

// Opens the contract list for a header field or a line grid. headerKey passes kind 1 for the
// contract field and 3 for the order field; linePicker passes 1.
void TPirkimas::openContractPicker(QWidget *target, int kind) {
    core::OpenRequest r(QStringLiteral("TPoFPasirSutart"));
    contracts::ContractPickRequest p;
    p.ContractKind = kind;
    // Without a supplier the text is empty, not "0".
    p.ClientText = model_.header.TpKodas != 0 ? QString::number(model_.header.TpKodas) : QString();
    r.carry(p);
    // Tells the list which widget the choice is meant for.
    r.PickTarget = target;
    core::FormRegistry::instance().open(r, core::enclosingMdiArea(this));
}

// ---------------------------------------------------------------- commands

void TPirkimas::Uzrasyti() {
    // Typed text reaches the model only when a cell editor is committed or a field is left, and a
    // save by keyboard does neither. Both are therefore done here before saving, or the last entry
    // would be missing from the record.
    core::commitOpenCellEditors(this);
    if (QLineEdit *e = qobject_cast<QLineEdit *>(focusWidget()); e && entered_.contains(e)) leave(e);
    const bool saved = model_.Uzrasyti();
    if (saved && model_.closeAfterSave && !model_.modified) {
        // Set before close(), because the close handling runs inside that call.
        discardOnClose_ = true;
        close();
        return;
    }
    showModel();
    if (saved) {
        // Announces the written table so that other parts of the program can learn of the change.
        core::noteTableWritten(QString::fromLatin1(ddf::pirkim1::table_));
        Edit1->setFocus();
    }
    // A code the save found unknown: its edit.
    const QString &refused = model_.refusedCode.field;
    // The redraw above comes first, and focus then moves to the field to correct. With no refused
    // code none of these match.
    if (refused == QLatin1String(ddf::pirkim1::TpKodas)) Edit3->setFocus();
    else if (refused == QLatin1String(ddf::pirkim1::PKodas)) Edit11->setFocus();
    else if (refused == QLatin1String(ddf::pirkim1::Matats)) AsmuoEdit->setFocus();
}

void TPirkimas::Nforma(bool copy) {
    // If the user keeps the unsaved changes, the present invoice stays and no new one is started.
    if (!model_.AskSaveChanges()) return;
    model_.NewInvoice(copy);
    showModel();
    Edit2->setFocus();
}

// Prints without the deduction data that SpeedButton5Click prepares, and keeps the result in the
// same lastPrint.
void TPirkimas::Spausdinti() { lastPrint = PrintPurchaseInvoice(model_, this, printPdfPath, orderChoice); }

void registerInvoiceWindow(core::FormRegistry &registry) {
    // The window is created without a parent; its opening request goes straight to the
    // constructor.
    core::registerShownForm(registry, QString::fromLatin1(kInvoiceWindowClass), core::FormKind::F,
                            [](const core::OpenRequest &r) -> QWidget * { return new TPirkimas(r); });
}

}  // namespace purchases
