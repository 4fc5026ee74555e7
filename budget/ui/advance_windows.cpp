/*
 * Builds the advance report window, the list of reports and the window of expense items, and
 * registers them under their class names. In the report window a finished edit goes to a setter of
 * AdvanceReport, and showModel then writes the model back into the widgets. The balance is
 * recomputed only when it is stale and a person, a tab, a save or a new report calls for it.
 * Saving, moving and starting a new report first commit the focused edit and the open cell
 * editors, so that the last typed value reaches the model.
 */
#include "budget/ui/advance_windows.h"

#include "budget/advance/advance_report.h"
#include "budget/advance/expense_items.h"
#include "core/company_settings.h"
#include "core/currency_rates.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/session_state.h"
#include "core/ui/currency_dialog.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_dictionary_window.h"
#include "core/ui/grid_edit_view.h"
#include "core/ui/window_parts.h"
#include "core/widgets/document_lists.h"
#include "core/widgets/field_captions.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace budget {

namespace {

QString awU(const char *s) { return QString::fromUtf8(s); }
// Code 0 means that none is set and shows as an empty text: 0 gives "", 12 gives "12".
QString awCode(int code) { return code == 0 ? QString() : QString::number(code); }
QString awAmount(double v) { return QString::number(v, 'f', 2); }

// A read-only grid over the rows of a balance tab.
core::RowsGridModel *balanceModel(QObject *parent, const std::vector<AdvanceBalanceRow> *rows,
                                  const AdvanceBalanceRow &titles) {
    // The model keeps the pointer to the rows and copies nothing, so a recomputed balance shows
    // after reload() alone. The vector therefore has to stay at its address for as long as the
    // grid can ask for cells.
    auto *m = new core::RowsGridModel(parent);
    m->rows = [rows] { return int(rows->size()); };
    m->editable = [] { return false; };
    m->value = [rows](int row, const QString &field) -> QVariant {
        // Fields are named c0 to c5 when the columns are set below, so "c3" reads element 3 of the
        // row. A row or column outside the range gives an empty cell.
        const int c = field.mid(1).toInt();
        if (row < 0 || row >= int(rows->size()) || c < 0 || c > 5) return {};
        return (*rows)[size_t(row)][size_t(c)];
    };
    QList<core::RowsGridColumn> columns;
    for (int c = 0; c < 6; ++c) columns << core::RowsGridColumn{QStringLiteral("c%1").arg(c), titles[size_t(c)], -1, true};
    m->setColumns(columns);
    return m;
}

}  // namespace

// One set of hooks for the whole program, built on the first call. The window reads
// distributionPage while it is being constructed and the other hooks at the moment of use, so
// distributionPage has to be filled before the first report window opens.
AdvanceWindowHooks &advanceWindowHooks() {
    static AdvanceWindowHooks hooks;
    return hooks;
}

// The model is created before the widgets, because their handlers keep a reference to it; report_
// must keep the same object for the window's whole life. The report itself is loaded last, when
// the edits, grids and tabs that showModel writes to exist.
TfAvansoApyskaita::TfAvansoApyskaita(const core::OpenRequest &request, QWidget *parent)
    : core::DocumentForm(parent), report_(std::make_unique<AdvanceReport>(core::session().dataFolder)) {
    setObjectName(QStringLiteral("fAvansoApyskaita"));
    caption_ = awU("Avanso apyskaita");
    setWindowTitle(caption_);
    AdvanceReport &r = *report_;
    // The model asks the window for a currency rate through this callback. The dialog leaves its
    // answer in the shared currency state, so RateKnown has to be read straight after GetRate,
    // before anything else uses that state.
    r.askRate = [this](int currency, const QString &date) {
        core::TValiutDlg dialog(this);
        dialog.GetRate(currency, date, true);
        return core::currencyState().RateKnown;
    };
    auto changedHeader = [this] {
        showModel();
        return true;
    };

    DBEdit1 = addEdit("DBEdit1", awU("Nr:"));
    DBEdit1->setEnabled(false);
    DBEditApyskNr = addEdit("DBEditApyskNr", awU("Apyskaitos nr."), [this, &r, changedHeader] {
        r.setReportNumber(DBEditApyskNr->text());
        return changedHeader();
    });
    breakRow();
    DBEditDataNuo = addEdit("DBEditDataNuo", awU("Už laikotarpį"), [this, &r, changedHeader] {
        // A date the model refuses ends the handler with false before the redraw, so showModel
        // does not replace the typed text here.
        if (!r.setDateFrom(DBEditDataNuo->text())) return false;
        return changedHeader();
    });
    DBEditDataIki = addEdit("DBEditDataIki", awU("-"), [this, &r, changedHeader] {
        if (!r.setDateTo(DBEditDataIki->text())) return false;
        return changedHeader();
    });
    breakRow();
    DBEditMatats = addEdit("DBEditMatats", awU("Atskaitingas asmuo"), [this, &r] {
        // The person's balance is computed before the redraw, as the totals and two of the tabs
        // show it. The other header edits only redraw, and a balance left stale by them waits for
        // the next tab change, save or new report.
        r.setPerson(DBEditMatats->text());
        refreshBalance();
        showModel();
        return true;
    }, 1);
    DBTextAsmuo = addLabel("DBTextAsmuo");
    breakRow();
    DBEditBsask = addEdit("DBEditBsask", awU("Pagal &sąskaitą"), [this, &r, changedHeader] {
        r.setAccount(DBEditBsask->text());
        return changedHeader();
    }, 4);
    addLabel("Label12", awU("Asmens kodas:"));
    Label13 = addLabel("Label13");
    breakRow();
    DBEditKomentaras = addEdit("DBEditKomentaras", awU("Komentaras"), [this, &r, changedHeader] {
        r.setComment(DBEditKomentaras->text());
        return changedHeader();
    }, 2);
    CheckBox1 = addBox("CheckBox1", awU("  Pa&tvirtinti"), [this, &r](bool on) {
        r.setApproveBox(on);
        showModel();
    });
    // The hook is looked up at each click and not stored, so one filled after the window was
    // opened still works.
    SpeedButton2 = addButton("SpeedButton2", awU("Spausdinimo formos"), [this, &r] {
        if (advanceWindowHooks().printForms) advanceWindowHooks().printForms(r, this);
    });
    SpeedButton2->setFocusPolicy(Qt::NoFocus);
    breakRow();
    EditLikutisP = addEdit("EditLikutisP", awU("Likutis pradžiai"));
    EditGauta = addEdit("EditGauta", awU("Iš viso gauta"));
    breakRow();
    EditIsleista = addEdit("EditIsleista", awU("Iš viso išleista"));
    EditLikutisG = addEdit("EditLikutisG", awU("Likutis pabaigai"));
    // These four totals are only shown: showModel writes them from the balance and the lines, and
    // no handler takes text back from them.
    for (QLineEdit *e : {EditLikutisP, EditGauta, EditIsleista, EditLikutisG}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }

    auto *buttons = new QHBoxLayout;
    // Makes one button of the row and stores it in the member given by reference. Without a focus
    // policy a click leaves the focus in the edit or cell being typed in, where moveTo and
    // recordOk can still find and commit it.
    auto button = [&](QPushButton *&b, const char *name, const char *caption, std::function<void()> clicked) {
        b = new QPushButton(awU(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, std::move(clicked));
        buttons->addWidget(b);
    };
    // The numbers 0 to 3 are cast to ReportMove in moveTo, so they have to keep to the order of
    // that enum.
    button(SBtn1, "SBtn1", "Pirmas įrašas", [this] { moveTo(0); });
    button(SBtn2, "SBtn2", "Ankstesnis įrašas", [this] { moveTo(1); });
    button(SBtn3, "SBtn3", "Kitas įrašas", [this] { moveTo(2); });
    button(SBtn4, "SBtn4", "Paskutinis įrašas", [this] { moveTo(3); });
    button(SBtn5, "SBtn5", "Išsaugoti", [this] { recordOk(); });
    button(sbXLS, "sbXLS", "Excel", [this, &r] {
        if (advanceWindowHooks().workbook) advanceWindowHooks().workbook(r, this);
    });
    sbXLS->setToolTip(awU("Ataskaitą į EXCEL"));
    buttons->addStretch();
    mainLayout()->addLayout(buttons);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // "Išlaidos": the lines.
    auto *linesPage = new QWidget(PageControl1);
    auto *linesLayout = new QVBoxLayout(linesPage);
    linesModel_ = new core::RowsGridModel(this);
    linesModel_->rows = [&r] { return int(r.lines.size()); };
    linesModel_->editable = [&r] { return r.editable; };
    // Currency symbols by code, shared with the value function below. A grid asks for its cells at
    // every repaint, so each code is loaded once per window; a symbol changed in the meantime
    // shows only in a window opened later.
    auto symbols = std::make_shared<QHash<int, QString>>();
    linesModel_->value = [&r, symbols](int row, const QString &field) -> QVariant {
        if (row < 0 || row >= r.lines.size()) return {};
        const AdvanceReportLine &l = r.lines.at(row);
        if (field == QLatin1String("IslKodas")) return l.IslKodas;
        if (field == QLatin1String("Data")) return l.Data;
        if (field == QLatin1String("Tekstas")) return l.Tekstas;
        // Vsuma is the amount in the line's own currency, given by Vkodas, and Suma the one headed
        // with the company's currency sign. Amounts show two decimals and the rate four.
        if (field == QLatin1String("Vsuma")) return awAmount(l.Vsuma);
        if (field == QLatin1String("Bsask")) return l.Bsask;
        if (field == QLatin1String("Vkodas")) return QString::number(l.Vkodas);
        if (field == QLatin1String("Valiuta")) {
            auto it = symbols->constFind(l.Vkodas);
            if (it == symbols->constEnd()) {
                // The loaded symbol arrives in the shared currency state and is copied into the
                // cache at once, before another load can replace it.
                core::LoadCurrencyNames(r.dataFolder(), l.Vkodas);
                it = symbols->insert(l.Vkodas, core::currencyState().CurrencySymbol);
            }
            return *it;
        }
        if (field == QLatin1String("Vkursas")) return QString::number(l.Vkursas, 'f', 4);
        if (field == QLatin1String("Suma")) return awAmount(l.Suma);
        if (field == QLatin1String("Pkodas")) return awCode(l.Pkodas);
        if (field == QLatin1String("Projekt")) return awCode(l.Projekt);
        if (field == QLatin1String("Objekt")) return awCode(l.Objekt);
        return {};
    };
    linesModel_->setText = [this, &r](int row, const QString &field, const QString &text) {
        const bool ok = r.setLineText(row, field, text);
        // The redraw reloads the grid, so it waits for the event loop: run at once, it would reset
        // the model while the cell editor is still handing over its text. With this as context the
        // call is dropped if the window is destroyed first.
        if (ok) QTimer::singleShot(0, this, [this] { showModel(); });
        return ok;
    };
    const QString sign = core::companySettings().currencySign;
    // The field names have to match those tested in value above, as a name it does not know shows
    // an empty cell. Valiuta and Suma carry true in the fourth place, like the columns of the
    // read-only balance tabs: the symbol follows from Vkodas, and neither is typed in.
    linesModel_->setColumns({{"IslKodas", awU("Kodas"), -1, false, 31},
                             {"Data", awU("Data")},
                             {"Tekstas", awU("Tekstas")},
                             {"Vsuma", awU("Suma")},
                             {"Bsask", awU("Sąskaita"), -1, false, 4},
                             {"Vkodas", awU("Val. kodas"), -1, false, 17},
                             {"Valiuta", awU("Valiuta"), -1, true},
                             {"Vkursas", awU("Kursas")},
                             {"Suma", awU("Suma ") + sign, -1, true},
                             {"Pkodas", awU("Padal."), -1, false, 16},
                             {"Projekt", awU("Projektas"), -1, false, 22},
                             {"Objekt", awU("Objektas"), -1, false, 23}});
    DBGridIslaidos = new core::RowsGridView(linesModel_, linesPage);
    DBGridIslaidos->setObjectName(QStringLiteral("DBGridIslaidos"));
    // Gives the grid the index of the added line, or -1, which is no row, when the report may not
    // be edited; the model then gets no line.
    DBGridIslaidos->appendRow = [&r] {
        if (!r.editable) return -1;
        return r.appendLine();
    };
    DBGridIslaidos->onEscape = [this] { DBEditKomentaras->setFocus(); };
    linesLayout->addWidget(DBGridIslaidos, 1);
    PrekesDelBtn = new QPushButton(awU("Pašalinti eilutę"), linesPage);
    PrekesDelBtn->setObjectName(QStringLiteral("PrekesDelBtn"));
    // The button must not take the focus: once the focus left the grid, refreshLineDeleteButton
    // would disable the button in the middle of its own click.
    PrekesDelBtn->setFocusPolicy(Qt::NoFocus);
    connect(PrekesDelBtn, &QPushButton::clicked, this, [this, &r] {
        const int row = DBGridIslaidos->currentIndex().row();
        if (row >= 0 && row < r.lines.size()) r.deleteLine(row);
        r.changed = true;
        showModel();
    });
    linesLayout->addWidget(PrekesDelBtn, 0, Qt::AlignLeft);
    // The delete button depends on the focus being in the grid or in a cell editor inside it, so
    // focus changes of the whole application are watched. The connection is kept so that the
    // destructor can cut it.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this] { refreshLineDeleteButton(); });
    PageControl1->addTab(linesPage, awU("Išlaidos"));
    // "Pirkimai" and "Mokėjimai": the balance's rows.
    purchasesModel_ = balanceModel(this, &r.balance.purchases, advancePurchaseTitles(sign));
    PirkimGrid = new core::RowsGridView(purchasesModel_, PageControl1);
    PirkimGrid->setObjectName(QStringLiteral("PirkimGrid"));
    PageControl1->addTab(PirkimGrid, awU("Pirkimai"));
    paymentsModel_ = balanceModel(this, &r.balance.payments, advancePaymentTitles(sign));
    MokGrid = new core::RowsGridView(paymentsModel_, PageControl1);
    MokGrid->setObjectName(QStringLiteral("MokGrid"));
    PageControl1->addTab(MokGrid, awU("Mokėjimai"));
    // The distribution page: its content comes from its own part.
    TabDistribution = new QWidget(PageControl1);
    TabDistribution->setObjectName(QStringLiteral("TabSheetPaskirstymas"));
    auto *distributionLayout = new QVBoxLayout(TabDistribution);
    // Asked once for each window. The hook may give no widget; distributionContent then stays
    // null, and that null is what distributionShown gets later.
    if (advanceWindowHooks().distributionPage) {
        distributionContent = advanceWindowHooks().distributionPage(r, TabDistribution);
        if (distributionContent) distributionLayout->addWidget(distributionContent, 1);
    }
    // This page has to stay the fourth one, because tabChosen knows it by index 3.
    PageControl1->addTab(TabDistribution, awU("Mokėjimų paskirstymas pagal išlaidų str."));
    // Connected after the tabs are added: adding the first tab already changes the current page
    // and would run tabChosen before a report is loaded.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) { tabChosen(i); });
    mainLayout()->addWidget(PageControl1, 1);
    resize(980, 620);

    // Without a report named (opened by class name alone) the last one is
    // shown, a new one when there is none.
    int nr = request.DocumentToOpen;
    // A number given in the request is used as it is: 12 opens report 12, while 0 asks for the
    // last one. If that also gives 0 or less, the branch below starts a new report.
    if (!request.NewRecordRequested && nr <= 0) nr = r.LastReportNumber(nullptr);
    if (request.NewRecordRequested || nr <= 0) {
        r.NewReport();
    } else if (!r.ShowReport(nr)) {
        // The window cannot close inside its own constructor, as the caller has still to show it,
        // so the closing waits for the event loop. discard_ keeps closeEvent from asking about
        // saving a report that was not loaded.
        discard_ = true;
        QTimer::singleShot(0, this, [this] { core::closeWithFrame(this); });
    }
    showModel();
}

TfAvansoApyskaita::~TfAvansoApyskaita() {
    // The children go after the model: no focus change may reach them half gone.
    disconnect(focusWatch_);
}

// Brings the balance and then the totals up to date, and returns at once when the balance is not
// stale, so callers need not check first. It does not redraw; the caller has to follow it with
// showModel.
void TfAvansoApyskaita::refreshBalance() {
    if (!report_->balanceStale) return;
    report_->ComputeBalance();
    report_->RecalcTotals();
}

// The distribution page is told of every visit and sees to its own content. For the other tabs a
// stale balance is computed and the window redrawn, and nothing happens when the balance is up to
// date.
void TfAvansoApyskaita::tabChosen(int index) {
    AdvanceReport &r = *report_;
    if (index == 3) {
        if (advanceWindowHooks().distributionShown) advanceWindowHooks().distributionShown(r, distributionContent);
        return;
    }
    if (r.balanceStale) {
        refreshBalance();
        showModel();
    }
}

void TfAvansoApyskaita::refreshLineDeleteButton() {
    // focusWidget() is null while the application has no focus, and the button is then disabled as
    // well.
    const QWidget *focus = QApplication::focusWidget();
    const bool inGrid = focus && (focus == DBGridIslaidos || DBGridIslaidos->isAncestorOf(focus));
    PrekesDelBtn->setEnabled(inGrid && report_ && !report_->readOnly());
}

// Writes the header, totals, button states and the three grids from the model, so it can follow a
// change of the model without knowing what changed. The distribution page is not touched here.
// loading stays true during the writing, which marks these changes as the model's and not the
// user's.
void TfAvansoApyskaita::showModel() {
    loading = true;
    AdvanceReport &r = *report_;
    const bool ro = r.readOnly();
    setWindowTitle(r.isNew ? caption_ + awU(" - nauja") : caption_);
    core::setEditText(DBEdit1, QString::number(r.header.Nr));
    core::setEditText(DBEditApyskNr, r.header.ApyskNr);
    core::setEditText(DBEditDataNuo, r.header.DataNuo);
    core::setEditText(DBEditDataIki, r.header.DataIki);
    core::setEditText(DBEditMatats, awCode(r.header.MatAts));
    core::setEditText(DBEditBsask, r.header.Bsask);
    core::setEditText(DBEditKomentaras, r.header.Komentaras);
    DBTextAsmuo->setText(r.header.Pavarde);
    Label13->setText(r.personalCode);
    for (QLineEdit *e : {DBEditApyskNr, DBEditDataNuo, DBEditDataIki, DBEditBsask, DBEditMatats, DBEditKomentaras})
        e->setReadOnly(ro);
    CheckBox1->setChecked(r.approveBox);
    CheckBox1->setEnabled(r.approveBoxEnabled);
    // A new report with no person and no balance rows shows four empty totals instead of zeros.
    // Once it has a line, the spent and closing totals appear, while the opening and received ones
    // stay empty until there is a person or a balance row.
    const bool blank = r.isNew && r.balance.purchases.empty() && r.balance.payments.empty() && r.header.MatAts == 0;
    core::setEditText(EditLikutisP, blank ? QString() : AdvanceReport::totalText(r.balance.opening));
    core::setEditText(EditGauta, blank ? QString() : AdvanceReport::totalText(r.balance.received));
    core::setEditText(EditIsleista, blank && r.lines.isEmpty() ? QString() : AdvanceReport::totalText(r.spent()));
    core::setEditText(EditLikutisG, blank && r.lines.isEmpty() ? QString() : AdvanceReport::totalText(r.closing()));
    // The same condition as for Gerai in toolbarState; the two have to change together, or the
    // button and the toolbar would disagree.
    SBtn5->setVisible(r.changed && r.editable);
    refreshLineDeleteButton();
    linesModel_->reload();
    purchasesModel_->reload();
    paymentsModel_->reload();
    loading = false;
    refreshToolbar();
}

// An edit that cannot be left stops the save. The typed values are committed before the balance is
// refreshed, since they may make it stale, and the balance before SaveReport, so that the totals
// are current when the report is saved. The window stays open and shows the result.
void TfAvansoApyskaita::recordOk() {
    if (!leaveFocusedEdit()) return;
    core::commitOpenCellEditors(this);
    AdvanceReport &r = *report_;
    if (!r.editable) return;
    refreshBalance();
    r.SaveReport();
    showModel();
    focusRefusedCode();
}

// Does nothing unless the model holds a refused code. Callers redraw first, because writing the
// edit's text afterwards could drop the selection made here.
void TfAvansoApyskaita::focusRefusedCode() {
    if (report_->refusedCode.isEmpty()) return;
    DBEditMatats->setFocus();
    DBEditMatats->selectAll();
}

void TfAvansoApyskaita::recordNew() {
    if (!leaveFocusedEdit()) return;
    core::commitOpenCellEditors(this);
    refreshBalance();
    // False means that no new report was started, and the focus then goes to the person if a code
    // was refused. Otherwise typing begins at the report number, the first header edit that is
    // enabled.
    const bool started = report_->Nforma();
    showModel();
    if (!started) {
        focusRefusedCode();
        return;
    }
    DBEditApyskNr->setFocus();
}

void TfAvansoApyskaita::recordDelete() {
    bool close = false;
    // The window closes only if the deletion succeeded and the model also asked for closing; in
    // the other cases it shows what the model now holds. discard_ is set first so that closing
    // does not ask to save the deleted report.
    if (report_->Pasalinti(&close) && close) {
        discard_ = true;
        core::closeWithFrame(this);
        return;
    }
    showModel();
}

void TfAvansoApyskaita::recordPrint() {
    if (advanceWindowHooks().print) advanceWindowHooks().print(*report_, this);
}

void TfAvansoApyskaita::recordCancel() {
    // "Nutraukti": closes without the question.
    discard_ = true;
    core::closeWithFrame(this);
}

void TfAvansoApyskaita::moveTo(int move) {
    if (!leaveFocusedEdit()) return;
    core::commitOpenCellEditors(this);
    report_->move(ReportMove(move));
    showModel();
    focusRefusedCode();
}

// The fixed set of five actions that this window has. toolbarState fills the same five, and there
// only Gerai varies: it is 1 while the report is both changed and editable.
std::array<bool, core::RecordActionCount> TfAvansoApyskaita::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = a[core::ActionNaujas] = a[core::ActionPasalinti] = a[core::ActionSpausdinti] =
        a[core::ActionNutraukti] = true;
    return a;
}

core::ToolbarState TfAvansoApyskaita::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionGerai] = report_->changed && report_->editable ? 1 : 0;
    s[core::ActionNaujas] = s[core::ActionNutraukti] = s[core::ActionPasalinti] = s[core::ActionSpausdinti] = 1;
    return s;
}

// When discard_ is set by a deletion, a cancel or a failed load, the window closes without a
// question. Otherwise pending typing is committed first, so that AskSaveChanges judges the
// complete report; its false keeps the window open, redrawn and with a refused person selected.
void TfAvansoApyskaita::closeEvent(QCloseEvent *e) {
    if (!discard_) {
        leaveFocusedEdit();
        core::commitOpenCellEditors(this);
        if (!report_->AskSaveChanges()) {
            showModel();
            focusRefusedCode();
            e->ignore();
            return;
        }
    }
    e->accept();
}

// ---------------------------------------------------------------- items

namespace {

core::GridDictionaryWindow *makeItemsWindow(const QString &dataFolder) {
    // The grid pointer and the lambdas below use the object directly and do not own it. d.owner
    // shares the ownership, which keeps it alive after this function returns.
    auto items = std::make_shared<AdvanceExpenseItems>(dataFolder);
    AdvanceExpenseItems *m = items.get();
    core::GridDictionaryDef d;
    d.className = QStringLiteral("TfAvansIsl");
    d.caption = awU("Avanso apyskaitų išlaidos");
    d.grid = &m->grid();
    d.owner = items;
    d.stayOpenOnSave = true;
    d.geraiWhileModified = true;
    d.save = [m] { return m->Uzrasyti(); };
    d.deleteRow = [m](int row) { return m->Pasalinti(row); };
    d.confirmClose = [m] { return m->AskSaveChanges(); };
    // The account column has the same number 4 as the account edit and the Bsask column in the
    // report window; the three belong together.
    d.pickKinds = {{AdvanceExpenseItems::Bsask, 4}};
    m->grid().setTitle(AdvanceExpenseItems::Bsask, core::FieldCaption(QStringLiteral("Bsask")));
    d.actions = {core::ActionGerai, core::ActionNaujas, core::ActionPasalinti};
    return new core::GridDictionaryWindow(d);
}

core::DocumentListDef reportList() {
    core::DocumentListDef d;
    d.className = QStringLiteral("TfAvansSar");
    d.caption = awU("Avanso apyskaitos");
    d.table = QStringLiteral("AvansAp1.db");
    d.initialOrder = QStringLiteral("Nr");
    d.columns = {core::listColumn("Nr"),
                 core::listColumn("ApyskNr"),
                 core::markColumn("Patv"),
                 core::listColumn("DataIki", "Data"),
                 core::listColumn("matats", "Kodas"),
                 core::listColumn("Pavarde", "Pavardė"),
                 core::listColumn("Suma")};
    d.orders = core::fieldNames({"Nr", "ApyskNr"});
    // Has to be the class name under which registerAdvanceWindows registers the report, as the
    // list names its document window by it.
    d.documentClass = QStringLiteral("TfAvansoApyskaita");
    d.markInputs = {QStringLiteral("patvirt")};
    // inputs follows the order of markInputs, so element 0 is the value of patvirt. True shows
    // "T"; false or a missing value shows an empty mark.
    d.mark = [](const QVariantList &inputs, const core::PaymentTermTypes &) {
        return inputs.value(0).toBool() ? QStringLiteral("T") : QString();
    };
    return d;
}

}  // namespace

void registerAdvanceWindows(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfAvansoApyskaita"), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              auto *w = new TfAvansoApyskaita(r);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    core::registerDocumentList(registry, reportList());
    // The data folder is read when the window is opened and not at registration, so each window
    // works on the folder the session has at that moment.
    core::registerShownForm(registry, QStringLiteral("TfAvansIsl"), core::FormKind::F,
                            [](const core::OpenRequest &) { return makeItemsWindow(core::session().dataFolder); });
}

}  // namespace budget
