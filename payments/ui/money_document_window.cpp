/*
 * Runs the common window of receipts and payments over a MoneyDocumentModel, with a
 * MoneyWindowSide table supplying what differs between the two. Typed text is only marked in
 * changed_ until its edit is left; headerLeft then gives it to the model and showModel redraws
 * every control from the model. showModel overwrites what the edits hold, so commands call
 * pullHeader first to take in the edit that still has the focus. build() has to run before a
 * request is applied, as it makes the controls that showModel fills.
 */
#include "payments/ui/money_document_window.h"

#include "contracts/contract_settings.h"
#include "contracts/open_requests.h"
#include "core/company_settings.h"
#include "core/currency_rates.h"
#include "core/prompter.h"
#include "core/ui/document_form.h"
#include "core/ui/grid_print_helpers.h"
#include "core/ui/window_parts.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/pickers.h"
#include "ddf/names.h"
#include "payments/ui/document_window_parts.h"
#include "payments/ui/money_window_side.h"
#include "payments/ui/paid_rows_grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace payments {

using W = MoneyDocumentWindow;

namespace {

// The first two rows alike on both sides: number, dates, method and document number.
QList<HeadCell> headStart() {
    // Each cell gives its kind, object name, caption, row and column. Captioned cells start at
    // columns 0, 2 and 4 because the caption takes one column and its edit the next.
    return {{HeadCell::Edit, "Edit1", "&Nr.", 0, 0},
            {HeadCell::Edit, "Edit2", "Mokėjimo &data", 0, 2},
            {HeadCell::Edit, "Edit3", "&Oper.data", 0, 4},
            {HeadCell::Edit, "Edit4", "Mok. &būdas", 1, 0},
            {HeadCell::Edit, "Edit15", "Mokėjimo dokumento Nr.", 1, 2}};
}

// The currency, its rate and units, shown for a method in a currency.
QList<HeadCell> currencyCells(int row) {
    // The captions carry object names because showModel finds them by name to hide them together
    // with their edits.
    return {{HeadCell::ReadOnly, "Edit7", "&Valiuta", row, 0, 1, "LabelValiuta"},
            {HeadCell::Edit, "Edit8", "&Kursas", row, 2, 1, "LabelKursas"},
            {HeadCell::ReadOnly, "Edit31", "V.kiekis už 1 EUR", row, 4, 1, "LabelKiekis"}};
}

}  // namespace

// The header as each side lays it out, in the order its controls are made.
const MoneyWindowSide kReceiptWindowSide{
    .formName = "Iplaukos",
    .title = "Įplauka",
    .newTitle = "Įplauka - nauja",
    .head = headStart() + QList<HeadCell>{
             {HeadCell::ReadOnly, "Edit5", "A/&S banke", 1, 4},
             {HeadCell::Edit, "Edit6", "&Siuntėjas", 2, 0},
             {HeadCell::Label, "Label11", nullptr, 2, 2, 2},
             {HeadCell::ReadOnly, "Edit13", "Siuntėjo A/S", 2, 4},
             {HeadCell::Edit, "EditAsmuo", "Darbuotojas", 3, 0},
             {HeadCell::Label, "LabelAsmuo", nullptr, 3, 2, 2},
             {HeadCell::Edit, "EditTekstas", "Komentaras", 3, 4},
             {HeadCell::Edit, "EditSutartis", "Sutartis", 4, 0, 1, "LabelSutartis"},
             {HeadCell::Edit, "SkolPadalEdit", "Finans.padalinys:", 4, 2, 1, "LabelSkolPadal"},
             } + currencyCells(5) + QList<HeadCell>{
             {HeadCell::Edit, "Edit10", "&Mokama suma", 6, 0},
             {HeadCell::Edit, "Edit12", "Papild.&išlaidos", 6, 2},
             {HeadCell::ReadOnly, "Edit11", "Iš viso", 6, 4},
             {HeadCell::ReadOnly, "Edit14", nullptr, 8, 5},
             {HeadCell::Spin, "Edit9", "&Egzempliorių skaičius", 8, 0},
             {HeadCell::Box, "Box1", "    P&atvirtinti", 7, 0, 2},
             {HeadCell::Box, "Box3", "A&vansinis mokėjimas", 7, 2, 2},
             {HeadCell::Box, "GrazinimasBox", "Mokėjimo grąžinimas", 7, 4, 2}},
    .order = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit15", "Edit6", "EditAsmuo", "EditTekstas", "EditSutartis",
              "SkolPadalEdit", "Edit8", "Edit10", "Edit12", "Box1", "Box3", "GrazinimasBox", "Edit9"},
    .costsEdit = &W::Edit12,
    .totalEdit = &W::Edit11,
    .costsSign = -1,
    .currencyBySymbol = true,
    .advanceContractsOfSales = true,
    .refundCodeTitle = nullptr,
    .departmentRebuildsInBudgetOnly = true,
    .clientPickKind = 10,
    .contractKindOfRefund = 1,
    .keepsCellAfterFullPay = true,
    .chooserKind = int(ChooserKind::SalesInvoices),
    .codePickKind = 41,
    .width = 760,
};

// Costs and total swap edits between the sides: here Edit11 takes the costs and Edit12 shows the
// total, on a receipt the reverse. Every name in .order must also stand in .head, as build() looks
// the controls up by name and uses them unchecked.
const MoneyWindowSide kPaymentWindowSide{
    .formName = "Mokejimas",
    .title = "Mokėjimas",
    .newTitle = "Mokejimas - naujas",
    .head = headStart() + QList<HeadCell>{
             {HeadCell::Label, "Label20", nullptr, 1, 4, 2},
             {HeadCell::Edit, "Edit5", "A/&S banke", 2, 0},
             {HeadCell::Edit, "Edit6", "&Gavėjas", 2, 2},
             {HeadCell::Label, "Label11", nullptr, 2, 4, 2},
             {HeadCell::Edit, "Edit13", "Gavėjo A/S", 3, 0},
             {HeadCell::Edit, "EditAsmuo", "Darbuotojas", 3, 2},
             {HeadCell::Label, "LabelAsmuo", nullptr, 3, 4, 2},
             {HeadCell::Edit, "EditSutartis", "Sutartis", 4, 0, 1, "LabelSutartis"},
             {HeadCell::Label, "Label19", nullptr, 4, 2},
             {HeadCell::Edit, "EditSkolosSask", "Skolos sąskaita", 5, 0, 1, "LabelSkolosSask"},
             {HeadCell::Edit, "SkolPadalEdit", "Finans.padalinys:", 5, 2, 1, "LabelSkolPadal"},
             {HeadCell::Edit, "EditTekstas", "Komentaras", 4, 4},
             } + currencyCells(6) + QList<HeadCell>{
             {HeadCell::Edit, "Edit10", "&Mokama suma", 7, 0},
             {HeadCell::Edit, "Edit11", "Papild. iš&laidos", 7, 2},
             {HeadCell::ReadOnly, "Edit12", "Iš viso", 7, 4},
             {HeadCell::ReadOnly, "Edit14", nullptr, 9, 5},
             {HeadCell::Spin, "Edit9", "&Egzempliorių skaičius", 9, 0},
             {HeadCell::Box, "Box1", "    P&atvirtinti", 8, 0, 2},
             {HeadCell::Box, "Box2", "    &Išsiųsti", 8, 2},
             {HeadCell::Box, "Box3", "A&vansinis mokėjimas", 8, 3},
             {HeadCell::Box, "GrazinimasBox", "Įplaukos grąžinimas", 8, 4, 2}},
    .order = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit15", "Edit6", "Edit13", "EditAsmuo", "EditSutartis",
              "EditSkolosSask", "SkolPadalEdit", "EditTekstas", "Edit8", "Edit10", "Edit11", "Box1", "Box2", "Box3",
              "GrazinimasBox", "Edit9"},
    .costsEdit = &W::Edit11,
    .totalEdit = &W::Edit12,
    .costsSign = 1,
    .currencyBySymbol = false,
    .advanceContractsOfSales = false,
    .refundCodeTitle = "Įplaukos Nr.",
    .departmentRebuildsInBudgetOnly = false,
    .clientPickKind = 5,
    .contractKindOfRefund = 0,
    .keepsCellAfterFullPay = false,
    .chooserKind = int(ChooserKind::PurchaseBook),
    .codePickKind = 20,
    .width = 780,
};

// Only references are kept, so the model and the side table must outlive the window.
MoneyDocumentWindow::MoneyDocumentWindow(MoneyDocumentModel &model, const MoneyWindowSide &side, QWidget *parent)
    : QWidget(parent), doc_(model), side_(side) {}

MoneyDocumentWindow::~MoneyDocumentWindow() = default;

// The controls made in the table's order, then laid out.
void MoneyDocumentWindow::buildHead(QGridLayout *head) {
    // Qt's default tab order follows creation, so the controls are all made in table order before
    // any caption is added.
    QList<QWidget *> made;
    for (const HeadCell &c : side_.head) {
        QWidget *w = nullptr;
        if (c.kind == HeadCell::Edit || c.kind == HeadCell::ReadOnly) {
            w = namedEdit(this, c.name, c.kind == HeadCell::ReadOnly);
        } else if (c.kind == HeadCell::Label) {
            w = new QLabel(this);
        } else if (c.kind == HeadCell::Box) {
            w = new QCheckBox(utf8(c.caption), this);
        } else {
            auto *spin = new QSpinBox(this);
            // The number of copies runs from 1 to 9.
            spin->setRange(1, 9);
            w = spin;
        }
        w->setObjectName(QString::fromLatin1(c.name));
        made << w;
    }
    for (int i = 0; i < made.size(); ++i) {
        const HeadCell &c = side_.head.at(i);
        // A captioned control stands one column to the right of its cell's column, so Edit11 of a
        // receipt at column 4 lands in column 5. Edit14 has no caption and names column 5 itself
        // to stand beneath it. Boxes carry their caption themselves.
        if (c.caption && c.kind != HeadCell::Box) putCaptioned(head, c.caption, made[i], c.row, c.column, c.captionName);
        else head->addWidget(made[i], c.row, c.column, 1, c.columnSpan);
    }
    // Both side tables hold every name looked up below. Dropping one from a table would leave a
    // null pointer that showModel uses without a test.
    auto edit = [this](const char *name) { return findChild<QLineEdit *>(QString::fromLatin1(name)); };
    Edit1 = edit("Edit1");
    Edit2 = edit("Edit2");
    Edit3 = edit("Edit3");
    Edit4 = edit("Edit4");
    Edit15 = edit("Edit15");
    Edit5 = edit("Edit5");
    Edit6 = edit("Edit6");
    Edit13 = edit("Edit13");
    EditAsmuo = edit("EditAsmuo");
    EditTekstas = edit("EditTekstas");
    EditSutartis = edit("EditSutartis");
    SkolPadalEdit = edit("SkolPadalEdit");
    Edit7 = edit("Edit7");
    Edit8 = edit("Edit8");
    Edit31 = edit("Edit31");
    Edit10 = edit("Edit10");
    Edit11 = edit("Edit11");
    Edit12 = edit("Edit12");
    Edit14 = edit("Edit14");
    Label11 = findChild<QLabel *>(QStringLiteral("Label11"));
    LabelAsmuo = findChild<QLabel *>(QStringLiteral("LabelAsmuo"));
    Edit9 = findChild<QSpinBox *>(QStringLiteral("Edit9"));
    Box1 = findChild<QCheckBox *>(QStringLiteral("Box1"));
    Box3 = findChild<QCheckBox *>(QStringLiteral("Box3"));
    GrazinimasBox = findChild<QCheckBox *>(QStringLiteral("GrazinimasBox"));
}

void MoneyDocumentWindow::build() {
    setObjectName(QString::fromLatin1(side_.formName));
    setWindowTitle(utf8(side_.title));
    auto *layout = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    // The grid joins the window's layout before it is filled, because putCaptioned takes the
    // captions' parent from it.
    layout->addLayout(head);
    buildHead(head);

    TabbedNotebook1 = new QTabWidget(this);
    TabbedNotebook1->setObjectName(QStringLiteral("TabbedNotebook1"));
    layout->addWidget(TabbedNotebook1, 1);
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    core::beginFirstRowOnTypedKey(Grid, Qt::Key_Return);
    TabbedNotebook1->addTab(Grid, utf8("Dokumentai"));
    Grids = new QTableView(this);
    Grids->setObjectName(QStringLiteral("Grids"));
    Grids->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TabbedNotebook1->addTab(Grids, utf8("Sąskaitos"));
    // The side's own pages come after the two common ones, so the documents stay at index 0, where
    // FormKeyDown sends the cursor.
    addPages();

    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    const ButtonRow row{this, buttons};
    addRecordButtons(row, SBtn1, SpeedButton1, SBtn3, SBtn4, SBtn5, [this](int step) { move(step); },
                     [this] { Uzrasyti(); });
    addButtons(row);
    buttons->addStretch();
    LabelBusena = new QLabel(this);
    LabelBusena->setObjectName(QStringLiteral("LabelBusena"));
    LabelBusena->setWordWrap(true);
    LabelBusena->hide();
    layout->addWidget(LabelBusena);

    for (const char *name : side_.order) order_ << findChild<QWidget *>(QString::fromLatin1(name));
    for (QWidget *w : order_) w->installEventFilter(this);
    // textEdited comes from typing and not from setText. A value set by code therefore has to be
    // put in changed_ by hand, or headerLeft passes over it.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            if (showing_) return;
            changed_.insert(e);
            doc_.SetModified();
            core::showToolbarStateOf(this, *this);
            // showModel hides the button again once the model is no longer modified.
            SBtn5->setVisible(true);
        });
    // Each box's rule through a small function, not a member pointer: GCC 12's
    // vptr check of a call through a member pointer on doc_ (a reference
    // member) inside a lambda checks the wrong object and reports one that is
    // not there.
    const auto box = [this](QCheckBox *b, bool (*click)(MoneyDocumentModel &, bool)) {
        // clicked fires for the user's clicks but not for setChecked, so showModel can set the
        // boxes without running their rules. The rule's result is not needed: showModel sets the
        // box to what the model holds, which also turns back a refused click.
        connect(b, &QCheckBox::clicked, this, [this, click](bool on) {
            click(doc_, on);
            showModel();
        });
    };
    box(Box1, [](MoneyDocumentModel &d, bool on) { return d.Box1Click(on); });
    box(Box3, [](MoneyDocumentModel &d, bool on) { return d.Box3Click(on); });
    box(GrazinimasBox, [](MoneyDocumentModel &d, bool on) { return d.GrazinimasBoxClick(on); });
    connectSide();

    const core::CompanySettings &s = core::companySettings();
    // The grid is given a function and not a list, so each reload reads the rows the model has at
    // that moment.
    documents_ = new PaidRowsGrid([this] { return doc_.documents().rows(); }, this);
    documents_->setColumns(paidColumnsOfSide());
    documents_->edit = paidRowEditor(this, doc_, [this] { showModel(); });
    core::setUpRowGrid(Grid, documents_);
    // The grid is not in order_, so it needs the filter separately; its events take their own
    // branch in eventFilter.
    Grid->installEventFilter(this);
    accounts_ = new AccountRowsGrid([this] { return doc_.accounts().rows(); }, s.currencySign, this);
    Grids->setModel(accounts_);
    // The financial department is shown for company types 4 and 5 alone; the same two types decide
    // in headerLeft whether a receipt rebuilds its account lines.
    const bool budget = s.companyType == 4 || s.companyType == 5;
    SkolPadalEdit->setVisible(budget);
    findChild<QLabel *>(QStringLiteral("LabelSkolPadal"))->setVisible(budget);
    doc_.askRate = rateAsker(this);
    setUpSide();
}

void MoneyDocumentWindow::applyRequest(const core::OpenRequest &r) {
    if (r.NewRecordRequested) {
        // The side may deal with a new-document request itself; true means nothing is left to do
        // here.
        if (newRequested(r)) return;
        Nforma(r.CopyRequested != 0);
        return;
    }
    if (r.DocumentToOpen > 0) {
        // The list's order is set before the document is loaded, with Mnum when the request names
        // none.
        doc_.listOrder = r.ListIndexFields.isEmpty() ? QStringLiteral("Mnum") : r.ListIndexFields;
        doc_.copy = false;
        if (showStored(r.DocumentToOpen)) {
            doc_.modified = false;
            showModel();
            return;
        }
    }
    // Reached without a document number, or when the stored document could not be shown: the
    // window then offers a new one.
    Nforma(false);
}

void MoneyDocumentWindow::reopen(const core::OpenRequest &request) {
    // The focused edit is taken in first, so its text counts as a change when the question is
    // asked. If the user refuses, the request is dropped and the present document stays.
    pullHeader();
    if (!doc_.AskSaveChanges(core::promptAnswers())) return;
    applyRequest(request);
}

// ---------------------------------------------------------------- showing

void MoneyDocumentWindow::showModel() {
    // Marks the texts set below as the window's own, so that the textEdited handler would not take
    // them for changes.
    showing_ = true;
    const MoneyDocumentModel &m = doc_;
    setWindowTitle(utf8(m.isNew ? side_.newTitle : side_.title));
    Edit1->setText(QString::number(m.number));
    Edit2->setText(m.paymentDate);
    Edit3->setText(m.operationDate);
    Edit4->setText(m.methodText);
    Edit15->setText(m.documentNumber);
    Edit5->setText(m.bankAccount);
    Edit6->setText(m.clientText);
    Label11->setText(m.clientName);
    EditAsmuo->setText(m.employeeText);
    LabelAsmuo->setText(m.employeeName);
    EditTekstas->setText(m.comment);
    EditSutartis->setText(m.contractText);
    SkolPadalEdit->setText(m.financialDepartment);
    // A currency alone is not enough: with the method left blank the currency cells stay hidden.
    const bool inCurrency = m.currency != 0 && !m.methodText.isEmpty();
    for (QLineEdit *e : {Edit7, Edit8, Edit31}) e->setVisible(inCurrency);
    for (const char *name : {"LabelValiuta", "LabelKursas", "LabelKiekis"})
        findChild<QLabel *>(QString::fromLatin1(name))->setVisible(inCurrency);
    if (inCurrency) {
        // The names go into the shared currency state and are read straight away, before another
        // load can replace them.
        core::LoadCurrencyNames(m.dataFolder(), m.currency);
        Edit7->setText(side_.currencyBySymbol ? core::currencyState().CurrencySymbol : core::currencyState().CurrencyName);
        Edit8->setText(core::formatRate(m.rate, 12));
        // Currency units for one unit of the base currency: with units 1 and rate 0.25 it shows 4.
        // A rate of 0 leaves the edit blank, as there is nothing to divide by.
        Edit31->setText(m.rate != 0 ? core::formatRate(m.units / m.rate, 5) : QString());
    }
    // The sign of the costs differs by side: an amount of 100 with costs of 5 makes a total of 95
    // on a receipt and 105 on a payment.
    Edit10->setText(paddedAmountText(m.amount));
    (this->*side_.costsEdit)->setText(paddedAmountText(m.costs));
    (this->*side_.totalEdit)->setText(paddedAmountText(m.amount + side_.costsSign * m.costs));
    Edit14->setVisible(!m.confirmed);
    Box1->setChecked(m.confirmBox);
    Box3->setChecked(m.advance);
    GrazinimasBox->setChecked(m.refund);
    Box1->setEnabled(m.confirmBoxEnabled());
    Box3->setEnabled(m.kindBoxesEnabled());
    GrazinimasBox->setEnabled(m.kindBoxesEnabled());
    // The reason text also decides visibility, so the label takes no room while the document is
    // not locked.
    LabelBusena->setText(m.lockReason());
    LabelBusena->setVisible(!LabelBusena->text().isEmpty());
    const contracts::ContractSettingsData &cs = contracts::ContractSettings();
    // An advance on a receipt belongs to a sales contract and its refund to a purchase contract;
    // on a payment it is the other way round. The edit appears only if the settings have that kind
    // of contract switched on.
    const bool contract = side_.advanceContractsOfSales
                              ? (m.advance && cs.pardavime) || (m.refund && cs.pirkime)
                              : (m.advance && cs.pirkime) || (m.refund && cs.pardavime);
    EditSutartis->setVisible(contract);
    findChild<QLabel *>(QStringLiteral("LabelSutartis"))->setVisible(contract);
    SBtn5->setVisible(m.modified);
    // The columns are changed in a copy, and showPaidRows hands them back to the grid.
    QList<PaidColumn> columns = documents_->columns();
    const int code = documents_->columnOf(QStringLiteral("Tfaktnr"));
    // Entry by code wins over a refund. A receipt has no refund title, so its refunds keep the
    // ordinary one.
    columns[code].title = m.byCode                             ? QStringLiteral("Mok.kodas")
                          : m.refund && side_.refundCodeTitle ? utf8(side_.refundCodeTitle)
                                                              : QStringLiteral("TfaktNr.");
    columns[code].editable = m.byCode;
    showPaidRows(Grid, documents_, columns);
    Grid->setColumnHidden(documents_->columnOf(QStringLiteral("Data")), m.byCode);
    // The debt is hidden for rows entered by code, and for every confirmed document.
    Grid->setColumnHidden(documents_->columnOf(QStringLiteral("Skola")), m.byCode || m.confirmed);
    showSide();
    accounts_->reload();
    applyEditLock();
    // Every edit now shows the model's value, so no typed text is left to take in.
    changed_.clear();
    core::showToolbarStateOf(this, *this);
    showing_ = false;
}

void MoneyDocumentWindow::applyEditLock() {
    const bool locked = doc_.editLocked();
    // The number follows its own rule and not the lock: it can be typed only in a new document,
    // and only where the company settings allow changing it.
    Edit1->setReadOnly(!doc_.isNew || core::companySettings().NegalimaKeistiNr);
    // Read-only edits keep their text selectable; stepThroughHeader passes them over and the pick
    // keys ignore them. The member pointer locks the costs edit of the side in use, while the
    // total is read-only from the start.
    for (QLineEdit *e : {Edit2, Edit3, Edit4, Edit6, EditAsmuo, EditTekstas, EditSutartis, SkolPadalEdit, Edit15,
                         Edit10, this->*side_.costsEdit, Edit8})
        e->setReadOnly(locked);
    documents_->setReadOnly(locked);
    lockSide(locked);
}

// ---------------------------------------------------------------- edits and keys

void MoneyDocumentWindow::pullHeader() {
    // A toolbar command need not move the focus, so the edit being typed in may never have been
    // left. When the focus is elsewhere, such as in the grid, there is nothing to do.
    if (auto *e = qobject_cast<QLineEdit *>(focusWidget())) headerLeft(e);
}

void MoneyDocumentWindow::headerLeft(QLineEdit *e) {
    // Leaving an edit without typing runs no rule and no redraw.
    if (!changed_.contains(e)) return;
    // Removed before the rules run: a message they show can take the focus away again, and the
    // same text would then be handled twice.
    changed_.remove(e);
    const QString text = e->text();
    bool ok = true;
    // The side goes first and may claim any edit, including the common ones; it reports a refusal
    // through ok.
    if (sideHeaderLeft(e, text, ok)) {
    } else if (e == Edit1) {
        ok = doc_.Edit1Exit(text);
    } else if (e == Edit2) {
        ok = doc_.Edit2Exit(text);
    } else if (e == Edit3) {
        ok = doc_.Edit3Exit(text);
    } else if (e == Edit4) {
        ok = doc_.Edit4Exit(text);
    } else if (e == Edit10) {
        ok = doc_.Edit10Exit(text);
    } else if (e == EditSutartis) {
        ok = doc_.EditSutartisExit(text);
    } else if (e == EditTekstas) {
        doc_.comment = text;
    } else if (e == SkolPadalEdit) {
        doc_.financialDepartment = text.trimmed();
        const int type = core::companySettings().companyType;
        // A payment rebuilds its account lines for every company type, a receipt only for types 4
        // and 5. With no lines built yet there is nothing to bring up to date.
        const bool rebuilds = !side_.departmentRebuildsInBudgetOnly || type == 4 || type == 5;
        if (rebuilds && !doc_.accounts().rows().isEmpty()) doc_.BuildAccountLines();
    } else if (e == Edit8) {
        // The account lines are rebuilt only for an accepted rate; a refused one leaves the model
        // as it was.
        if (takeTypedRate(text, doc_.rate)) doc_.BuildAccountLines();
    }
    // Shows the value as the model took it, or the earlier one after a refusal.
    showModel();
    if (!ok) {
        // Done after showModel, which replaces the text and would drop the selection.
        core::takeFocusInOwnWindow(e);
        e->selectAll();
    }
}

bool MoneyDocumentWindow::FormKeyDown(QObject *o, QKeyEvent *k) {
    // Keys are tried from the most particular to the general: the side's own, full amount,
    // contract, pick lists, and last the steps between controls. False leaves the key to the
    // control.
    if (!order_.contains(qobject_cast<QWidget *>(o))) return false;
    if (sideKey(o, k)) return true;
    if (auto *e = qobject_cast<QLineEdit *>(o)) {
        // The keypad's plus alone does this; the plus of the main keyboard goes on to the tests
        // below.
        if (e == Edit10 && (k->modifiers() & Qt::KeypadModifier) && k->key() == Qt::Key_Plus && !e->isReadOnly()) {
            doc_.Edit10Plus();
            showModel();
            return true;
        }
        if (e == EditSutartis && k->text() == QLatin1String("+") && !e->isReadOnly()) {
            // The client's contracts; the chosen number comes into the edit.
            core::OpenRequest r(QStringLiteral("TPoFPasirSutart"));
            contracts::ContractPickRequest p;
            // The kind turns over with the refund box: a receipt asks for kind 1 on a refund and 0
            // otherwise, a payment for 0 on a refund and 1 otherwise.
            p.ContractKind = GrazinimasBox->isChecked() ? side_.contractKindOfRefund : 1 - side_.contractKindOfRefund;
            p.ClientText = Edit6->text();
            r.carry(p);
            r.PickTarget = e;
            // The chosen number arrives without typing; marked here, it is still given to the
            // model when the edit is left.
            changed_.insert(e);
            core::openDocumentWindow(r);
            return true;
        }
        if (k->text() == QLatin1String("+") || k->text() == QLatin1String("*")) {
            // The side's kind holds only for edits not named below. Kind 0 means no pick list, and
            // the key goes on to stepThroughHeader.
            int kind = sidePickKind(e);
            if (e == Edit4) kind = 13;
            else if (e == Edit6) kind = side_.clientPickKind;
            else if (e == EditAsmuo) kind = 1;
            else if (e == EditTekstas) kind = 2;
            else if (e == SkolPadalEdit) kind = 16;
            if (kind != 0 && !e->isReadOnly()) {
                changed_.insert(e);
                return core::PickOnKey(kind, e, k);
            }
        }
    }
    return stepThroughHeader(order_, o, k, [this] {
        // The page comes to the front first, because a grid on a hidden page cannot take the
        // focus.
        TabbedNotebook1->setCurrentIndex(0);
        Grid->setFocus();
    });
}

bool MoneyDocumentWindow::gridKey(QKeyEvent *k) {
    const QModelIndex at = Grid->currentIndex();
    const QString field = at.isValid() ? documents_->columns()[at.column()].field : QString();
    // A locked document runs none of these commands, but the keys still reach the grid for moving
    // about.
    if (doc_.editLocked()) return false;
    if (k->key() == Qt::Key_Plus) {
        const bool fullPay = (k->modifiers() & Qt::KeypadModifier) && field == QLatin1String(kMokSumaField);
        if (fullPay && (at.isValid() || side_.keepsCellAfterFullPay)) {
            // The row is named by its Nr and not by its place in the grid.
            doc_.payRowInFull(documents_->rows()[at.row()].Nr);
            doc_.BuildAccountLines();
            showModel();
            if (side_.keepsCellAfterFullPay) Grid->setCurrentIndex(documents_->index(at.row(), at.column()));
            return true;
        }
        // True for the date and number columns, or with no current cell. In an advance or a refund
        // no document is picked here, and the key goes on to the other pick lists.
        const bool firstColumn = !at.isValid() || at.column() <= documents_->columnOf(QStringLiteral("Tfaktnr"));
        if (firstColumn && !doc_.advance && !doc_.refund) {
            if (doc_.otherCurrency) {
                // The chooser does not block; its document comes back to this window later as the
                // request's target.
                openDocumentChooser(this, doc_.client(), side_.chooserKind, doc_.currency, doc_.paymentDate);
                return true;
            }
            core::ShowPickFormWithCallback(side_.codePickKind, [this](const QString &code) {
                // The callback runs when a code is chosen, so the current row is looked up again
                // at that time. Without one, a new row takes the code.
                const QModelIndex i = Grid->currentIndex();
                const int nr = i.isValid() ? documents_->rows()[i.row()].Nr : doc_.appendCodeRow();
                doc_.setRowCode(nr, code);
                showModel();
            });
            return true;
        }
        const int kind = gridPickKind(field);
        if (kind != 0 && at.isValid()) {
            const QModelIndex target = at;
            core::ShowPickFormWithCallback(kind, [this, target](const QString &code) {
                // Goes through the grid's model with the edit role, the way a typed value does.
                documents_->setData(target, code, Qt::EditRole);
            });
            return true;
        }
    }
    // Tab is taken here too, so that it moves by the document's rules and not to the neighbouring
    // cell.
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab) {
        paidGridEnter(Grid, documents_, doc_, field, [this] { showModel(); });
        return true;
    }
    return false;
}

bool MoneyDocumentWindow::eventFilter(QObject *o, QEvent *e) {
    // The side sees every event first, and the handling below goes on regardless.
    filterEvent(o, e);
    if (o == Grid) {
        if (e->type() == QEvent::KeyPress) return gridKey(static_cast<QKeyEvent *>(e));
        // The cell editor taking the keys is still the grid.
        const QWidget *now = QApplication::focusWidget();
        // Opening a cell editor also takes the focus from the grid. Counting that as leaving would
        // redraw the grid and close the editor just opened.
        if (core::leavesField(e, o) && !(now && Grid->isAncestorOf(now)) &&
            !doc_.editLocked()) {
            const QModelIndex at = Grid->currentIndex();
            // The model learns the row before the account lines are built; -1 stands for none.
            doc_.currentRow = at.isValid() ? at.row() : -1;
            doc_.BuildAccountLines();
            showModel();
        }
        return false;
    }
    if (e->type() == QEvent::KeyPress && FormKeyDown(o, static_cast<QKeyEvent *>(e))) return true;
    // The event is not consumed, so the edit still gets its own focus handling afterwards.
    if (core::leavesField(e, o))
        if (auto *le = qobject_cast<QLineEdit *>(o)) headerLeft(le);
    return QWidget::eventFilter(o, e);
}

// ---------------------------------------------------------------- commands

void MoneyDocumentWindow::Uzrasyti() {
    // The text under the cursor goes to the model first, or the save would miss it. showModel
    // follows whatever the outcome, and the cursor is placed last so that the redraw does not undo
    // its selection.
    pullHeader();
    beforeSave();
    doc_.Uzrasyti(core::promptAnswers());
    showModel();
    focusRefusedCode();
}

void MoneyDocumentWindow::focusRefusedCode() {
    const QString &field = doc_.refusedCode.field;
    // Only the client and employee codes have an edit to return to; for another field the focus
    // stays where it is.
    QLineEdit *e = field == QLatin1String(ddf::mok1::Tpkodas)  ? Edit6
                   : field == QLatin1String(ddf::mok1::MatAts) ? EditAsmuo
                                                                : nullptr;
    if (!e || !e->isEnabled()) return;
    e->setFocus();
    e->selectAll();
}

void MoneyDocumentWindow::Nforma(bool copy) {
    pullHeader();
    // Refusing the question keeps the present document and makes no new one.
    if (!doc_.AskSaveChanges(core::promptAnswers())) return;
    newDocument(copy);
    showModel();
    Edit2->setFocus();
}

void MoneyDocumentWindow::Nutr() {
    // With both flags off and discardOnClose_ set, closeEvent neither takes in the focused edit
    // nor asks about saving, so the changes are dropped.
    doc_.isNew = doc_.modified = false;
    discardOnClose_ = true;
    core::closeInFrame(this);
}

void MoneyDocumentWindow::Pasalinti() {
    pullHeader();
    // The model puts its questions through the prompt answers; the redraw then shows whichever
    // document it holds.
    doc_.Pasalinti(core::promptAnswers());
    showModel();
}

void MoneyDocumentWindow::move(int step) {
    // Text still in an edit has to reach the model before the step, which asks about unsaved
    // changes.
    pullHeader();
    stepDocument(doc_, step);
    showModel();
}

std::array<bool, core::RecordActionCount> MoneyDocumentWindow::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    // Every action is offered; toolbarState decides which of them are enabled at the moment.
    a.fill(true);
    return a;
}

core::ToolbarState MoneyDocumentWindow::toolbarState() const {
    return paidDocumentToolbar(doc_.isNew, doc_.modified, doc_.deleteEnabled());
}

void MoneyDocumentWindow::closeEvent(QCloseEvent *e) {
    // Skipped after "Nutraukti", where taking in the edit could raise a message about text that is
    // being thrown away.
    if (!discardOnClose_) pullHeader();
    // The row count decides whether a changed document is asked about at all. If closing is
    // refused, perhaps by a failed save, the document is shown again with the cursor on the
    // refused code.
    closePaidDocument(e, discardOnClose_, doc_.modified, doc_.documents().count(),
                      [this] { return doc_.Uzrasyti(core::promptAnswers()); }, [this] {
                          showModel();
                          focusRefusedCode();
                      });
}

}  // namespace payments
