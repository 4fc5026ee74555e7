/*
 * Lets the user choose the filters of three journals and shows each finished journal in its own
 * window. A query window reads its edits, combos and boxes into a parameter struct, has the list
 * items checked, and sends the struct in an open request through the form registry. The report
 * window made from that request builds its result inside its constructor, then shows, prints and
 * exports that one stored result. Mode 1 stands for sales and mode 2 for purchases, and the mode
 * changes which rows are visible and what some edits mean. The registration at the end ties the
 * class names used in the requests to the windows, so it has to run before a report can be opened.
 */
#include "reports/ui/journal_windows.h"

#include "core/company_settings.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/grouping_lists.h"
#include "core/ui/form_registry.h"
#include "core/ui/wait_cursor.h"
#include "core/widgets/period_keys.h"
#include "core/widgets/pick_list.h"
#include "printforms/printing.h"
#include "reports/trade/journal_container.h"
#include "reports/trade/journal_output.h"
#include "reports/ui/journal_print.h"
#include "reports/ui/radio_group.h"
#include "reports/ui/trade_report_frame.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace trade {

namespace {

// The pick-list kinds of the edits.
enum PickKind {
    // These numbers go into keys.picks beside the edit they serve. The kind belongs to the use of
    // an edit and not to its name: KlientoPadalEdit picks client departments for sales but
    // accounts for purchases.
    kEmployees = 1, kAccounts = 4, kClients = 10, kDepartments = 16, kCurrencies = 17, kProjects = 22,
    kObjects = 23, kContractKinds = 24, kOrderKinds = 27, kClientCategories = 28, kDrivers = 29,
    kClientDepartments = 30, kSeries = 53
};

// Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter, so both are tested.
bool jwIsEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// Either setting is enough. The invoice journal window asks when it lays out its rows and again
// when it reads the parameters.
bool expenseItemsEnabled() {
    return core::companySettings().IslaiduStraipsniai || core::companySettings().budgetInstitution;
}

// An edit and its label in the next row of a two-column grid.
QLineEdit *rowEdit(core::ReportQueryWindow *w, QGridLayout *grid, QLineEdit *edit, const char *caption,
                   QLabel **label = nullptr) {
    auto *l = new QLabel(QString::fromUtf8(caption), w);
    l->setBuddy(edit);
    // Read once, before either widget is added. Adding the label already raises rowCount, so
    // asking again would put the edit one row below its caption.
    const int row = grid->rowCount();
    grid->addWidget(l, row, 0);
    grid->addWidget(edit, row, 1);
    if (label) *label = l;
    return edit;
}

QComboBox *journalCombo(QWidget *parent, const char *name, const QStringList &items) {
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    c->setMaxVisibleItems(14);
    c->setCurrentIndex(0);
    return c;
}

QCheckBox *journalBox(QWidget *parent, const char *name, const QString &caption, bool checked = false) {
    auto *b = new QCheckBox(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setChecked(checked);
    return b;
}

// The widget is only hidden, not deleted, so code that reads the edit later still has a valid
// pointer. A row without a stored label may pass null.
void hideRow(QLabel *label, QWidget *edit) {
    if (label) label->hide();
    edit->hide();
}

QString trimmed(const QLineEdit *e) { return e->text().trimmed(); }

// The client-department edit's check of the client (the key discarded with a message):
// none chosen, or a range.
bool clientDepartmentRefused(const QLineEdit *client) {
    // A true result means the key must be swallowed. With the client edit empty or holding a range
    // such as "12-15" a message is shown; with "12" alone the key goes on.
    const QString c = trimmed(client);
    if (c.isEmpty()) {
        core::ShowErrorByCode(0, QStringLiteral("Ataskaitai pagal kliento padalinį pasirinkite klientą."));
        return true;
    }
    if (c.contains(u'-')) {
        core::ShowErrorByCode(0, QStringLiteral("Ataskaitai pagal kliento padalinį pasirinkite tik vieną klientą."));
        return true;
    }
    // Shared state outside this window. It is set before the key reaches the base filter, so a
    // pick list opened by that key can find the client there.
    core::pickState().PickFilterValue = c;
    return false;
}

// Keys such as the arrows carry no text, and Backspace carries a control character, so neither
// counts as typed and both pass the client check untouched.
bool typedCharacter(const QKeyEvent *k) {
    return !k->text().isEmpty() && k->text().at(0).isPrint();
}

// "Gerai": message 3 for a list item that is no number, else the report.
template <class Params>
void runReport(const Params &p, const QString &badItem, const std::function<void(const Params &)> &opener) {
    // The check comes before the wait cursor, so the message is shown with the normal cursor and
    // no report window is opened.
    if (!badItem.isEmpty()) {
        core::ShowErrorByCode(3, badItem);
        return;
    }
    // Lasts to the end of the function and so covers the opener, during which the new window
    // builds its whole result. An opener that was not set is skipped.
    core::WaitCursor wait;
    if (opener) opener(p);
}

// A new report window of the class through a typed request carrying the parameters.
template <class Request, class Params>
std::function<void(const Params &)> requestOpener(const char *className, QMdiArea *area) {
    // The class name is captured as a pointer and not copied, so callers must pass a string that
    // lives as long as the program, as the class name constants do.
    return [className, area](const Params &p) {
        Request r;
        r.params = p;
        core::FormRegistry::instance().create(core::OpenRequest(QString::fromLatin1(className)).carry(r), area);
    };
}

// Takes the row number once for both widgets, for the same reason as rowEdit.
void comboRow(QGridLayout *grid, QWidget *parent, const char *caption, QComboBox *combo) {
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(QString::fromUtf8(caption), parent), row, 0);
    grid->addWidget(combo, row, 1);
}

}  // namespace

// ---------------------------------------------------------------- invoice journal query window

TfFaktZurnalUzkl::TfFaktZurnalUzkl(int mode, QMdiArea *area, QWidget *parent)
    : ReportQueryWindow(area, parent), mode_(mode == 2 ? 2 : 1) {
    // The initializer has already reduced the mode to 1 or 2: 0, 1 or 7 all give 1, and only 2
    // means purchases. Later tests can therefore compare with 1 or 2 alone.
    const bool sales = mode_ == 1;
    const bool items = expenseItemsEnabled();
    setObjectName(QStringLiteral("fFaktZurnalUzkl"));
    setWindowTitle(invoiceJournalCaption(mode_));
    setProperty("helpContext", sales ? 33055 : 23035);
    // Closing the window deletes it together with its child widgets, so nobody may keep a pointer
    // to it or to its edits after that.
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
    // rowEdit appends, so the order of these calls is the order of the rows on the screen. Every
    // row is made for both modes, and the ones that do not apply are hidden further down.
    EditLaikotarpis = rowEdit(this, grid, queryEdit("EditLaikotarpis"), "Ataskaitinis laikotarpis");
    KlientasEdit = rowEdit(this, grid, queryEdit("KlientasEdit"), "Klientas");
    KategorEdit = rowEdit(this, grid, queryEdit("KategorEdit"), "Kliento kategorija");
    KlientoPadalEdit = rowEdit(this, grid, queryEdit("KlientoPadalEdit"), "Kliento padalinys", &Label4);
    PadalinysEdit = rowEdit(this, grid, queryEdit("PadalinysEdit"), "Padalinys");
    AgentasEdit = rowEdit(this, grid, queryEdit("AgentasEdit"), "Agentas", &Label6);
    VairuotEdit = rowEdit(this, grid, queryEdit("VairuotEdit"), "Vairuotojas", &Label7);
    SkolosSaskEdit = rowEdit(this, grid, queryEdit("SkolosSaskEdit"), "Skolos sąskaita");
    EditRusis = rowEdit(this, grid, queryEdit("EditRusis"), "Sutarties rūšys");
    EditSutartis = rowEdit(this, grid, queryEdit("EditSutartis"), "Sutarties Nr.");
    // These labels are needed only to hide their rows in this constructor, so they stay local,
    // while Label4, Label6, Label7 and Label15 are members with object names.
    QLabel *orderLabel = nullptr, *cashLabel = nullptr, *seriesLabel = nullptr, *receiptLabel = nullptr;
    EditRusisU = rowEdit(this, grid, queryEdit("EditRusisU"), "Užsakymo rūšys", &orderLabel);
    EditKasosNr = rowEdit(this, grid, queryEdit("EditKasosNr"), "Kasos aparato Nr.", &cashLabel);
    EditSerija = rowEdit(this, grid, queryEdit("EditSerija"), "Dokumento serija", &seriesLabel);
    Edit1 = rowEdit(this, grid, queryEdit("Edit1"), "Išlaidų straipsnis", &Label15);
    EditCekioData = rowEdit(this, grid, queryEdit("EditCekioData"), "Kasos čekio data", &receiptLabel);
    EditValiuta = rowEdit(this, grid, queryEdit("EditValiuta"), "Valiuta");
    Label4->setObjectName(QStringLiteral("Label4"));
    Label6->setObjectName(QStringLiteral("Label6"));
    Label7->setObjectName(QStringLiteral("Label7"));
    Label15->setObjectName(QStringLiteral("Label15"));

    // The chosen grouping is passed on as its text, so these captions are also values that the
    // report receives.
    ComboBoxGrupavimas = journalCombo(this, "ComboBoxGrupavimas", invoiceJournalGroupings(mode_, items));
    // The sort order is passed on as an index: 0 for the date, 1 for the number and, for sales
    // only, 2 for the document number. A new choice belongs at the end, or the existing indexes
    // shift.
    QStringList sorts{QStringLiteral("Data"), QStringLiteral("Numeris")};
    if (sales) sorts << QStringLiteral("Dokumento nr.");
    ComboBoxRusiavimas = journalCombo(this, "ComboBoxRusiavimas", sorts);
    // Lets eventFilter see Enter in the combos and start the report from there.
    for (QComboBox *c : {ComboBoxGrupavimas, ComboBoxRusiavimas}) c->installEventFilter(this);
    comboRow(grid, this, "Grupavimas", ComboBoxGrupavimas);
    comboRow(grid, this, "Rūšiavimas", ComboBoxRusiavimas);

    auto *radios = new QHBoxLayout;
    // The position of a caption in each of these groups is the value put into the parameters.
    // "Galutinės sumos" is 2 here but 1 in the prepayment window, so the two form numbers cannot
    // be exchanged.
    RadioGroupForma = new JournalRadioGroup(
        this, "RadioGroupForma", QStringLiteral(" Forma "),
        {QStringLiteral("Trumpa"), QStringLiteral("Detali"), QStringLiteral("Galutinės sumos")});
    RadioGroup1 = new JournalRadioGroup(this, "RadioGroup1", QStringLiteral("Faktūros"),
                                        {QStringLiteral("Tik patvirtintos"), QStringLiteral("Nepatvirtintos"),
                                         QStringLiteral("Visos"), QStringLiteral("Apmokėtos"),
                                         QStringLiteral("Grąžinimai")});
    RadioGroup2 = new JournalRadioGroup(this, "RadioGroup2", QString(),
                                        {QStringLiteral("Visos"), QStringLiteral("PVM sumoka įmonė"),
                                         QStringLiteral("PVM sumoka pirkėjas")});
    radios->addWidget(RadioGroupForma);
    radios->addWidget(RadioGroup1);
    radios->addWidget(RadioGroup2);
    v->addLayout(radios);
    // Starts ticked in both modes; only the caption differs.
    CheckBox1 = journalBox(this, "CheckBox1",
                           sales ? QStringLiteral("Dokumento Nr.")
                                 : QStringLiteral("Pirkimo sąskaitos pagal tiekėjo faktūros numerį"),
                           true);
    CheckBox4 = journalBox(this, "CheckBox4", QStringLiteral("Pridėti  pagr.padalinio poskyrius"));
    CheckBox2 = journalBox(this, "CheckBox2", QStringLiteral("Ataskaita pagal faktūrų įvedimo datą"));
    CheckBox3 = journalBox(this, "CheckBox3", QStringLiteral("Ataskaita pagal dokumentų gavimo datą"));
    // The order of this list is the order on the screen, which is why CheckBox4 stands second.
    for (QCheckBox *b : {CheckBox1, CheckBox4, CheckBox2, CheckBox3}) {
        b->installEventFilter(this);
        v->addWidget(b);
    }
    // Fills in CheckBoxIsiminti and SpeedButton1, so it has to come before rememberParameters,
    // which takes both.
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));

    keys.period = EditLaikotarpis;
    if (sales) {
        // Edit1 keeps its entry in the pick list table even when its row is hidden, which does no
        // harm because a hidden edit gets no keys.
        if (!items) hideRow(Label15, Edit1);
        CheckBox3->hide();
        keys.picks = {{KlientasEdit, kClients},     {KategorEdit, kClientCategories}, {KlientoPadalEdit, kClientDepartments},
                      {PadalinysEdit, kDepartments}, {AgentasEdit, kEmployees},        {VairuotEdit, kDrivers},
                      {SkolosSaskEdit, kAccounts},   {EditRusis, kContractKinds},      {EditRusisU, kOrderKinds},
                      {EditSerija, kSeries},         {Edit1, kAccounts},               {EditValiuta, kCurrencies}};
    } else {
        // For purchases this edit holds the expense item and picks accounts. Its text still
        // travels in clientDepartment, so with mode 2 that field has to be read as an expense
        // item.
        if (items) Label4->setText(QStringLiteral("Išlaidų straipsnis"));
        else hideRow(Label4, KlientoPadalEdit);
        // Purchases reuse the agent and driver edits for the project and the object. The
        // parameters keep the names agent and driver, and only the mode tells which meaning
        // applies.
        Label6->setText(QStringLiteral("Projektas"));
        Label7->setText(QStringLiteral("Objektas"));
        hideRow(orderLabel, EditRusisU);
        hideRow(cashLabel, EditKasosNr);
        hideRow(seriesLabel, EditSerija);
        hideRow(Label15, Edit1);
        hideRow(receiptLabel, EditCekioData);
        keys.picks = {{KlientasEdit, kClients},     {KategorEdit, kClientCategories}, {KlientoPadalEdit, kAccounts},
                      {PadalinysEdit, kDepartments}, {AgentasEdit, kProjects},         {VairuotEdit, kObjects},
                      {SkolosSaskEdit, kAccounts},   {EditRusis, kContractKinds},      {EditValiuta, kCurrencies}};
    }
    // Comes after the edits, the boxes and the key table are complete, since it works on this
    // window and the two widgets passed in.
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    // The class name given here must be the one registerJournalWindows registers for the matching
    // report window, and the request type must match too.
    reportOpener = requestOpener<InvoiceJournalRequest, InvoiceJournalParams>(kInvoiceJournalReportClass, area);
    EditLaikotarpis->setFocus();
}

TfFaktZurnalUzkl::~TfFaktZurnalUzkl() = default;

// Returning true swallows the key. Whatever is not handled here goes to the base filter.
bool TfFaktZurnalUzkl::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if ((o == ComboBoxGrupavimas || o == ComboBoxRusiavimas) && jwIsEnter(k)) {
            recordOk();
            return true;
        }
        // The receipt date is a second period edit, while keys.period has room for just one, so
        // its keys are passed on here. The call gets the key by pointer: if it is null afterwards
        // the event ends here, otherwise the base filter sees it.
        if (o == EditCekioData && !k->text().isEmpty()) {
            QChar key = k->text().at(0);
            core::PickPeriodOnKey(EditCekioData, &key);
            if (key.isNull()) return true;
        }
        // Limited to sales because for purchases the same edit holds an expense item, which does
        // not depend on the client.
        if (mode_ == 1 && o == KlientoPadalEdit && typedCharacter(k) && clientDepartmentRefused(KlientasEdit))
            return true;
    }
    return ReportQueryWindow::eventFilter(o, e);
}

// Collects the window's state into a plain struct, so the report no longer needs this window once
// the request is sent.
InvoiceJournalParams TfFaktZurnalUzkl::parameters() {
    InvoiceJournalParams p;
    p.dataFolder = core::session().dataFolder;
    p.mode = mode_;
    normalizePeriod(EditLaikotarpis, &p.dateFrom, &p.dateTo);
    // Read after normalizePeriod, which gets the edit itself, so the text matches the dates even
    // if that call rewrote it.
    p.periodText = EditLaikotarpis->text();
    // With no receipt date typed the two cash dates keep their default values.
    if (mode_ == 1 && !trimmed(EditCekioData).isEmpty())
        normalizePeriod(EditCekioData, &p.cashDateFrom, &p.cashDateTo);
    p.form = RadioGroupForma->index();
    p.status = RadioGroup1->index();
    p.vatPayer = RadioGroup2->index();
    p.numberChoice = CheckBox1->isChecked();
    p.subDepartments = CheckBox4->isChecked();
    p.entryDateBasis = CheckBox2->isChecked();
    // The box is hidden for sales, so its state is ignored there even if it is ticked.
    p.receiptDateBasis = mode_ == 2 && CheckBox3->isChecked();
    p.grouping = ComboBoxGrupavimas->currentText();
    p.sortOrder = ComboBoxRusiavimas->currentIndex();
    p.client = KlientasEdit->text();
    p.category = KategorEdit->text();
    // isVisibleTo asks whether the edit would show if the window did, so the answer is right even
    // before the window is shown. For purchases with expense items switched off the row is hidden,
    // and leftover text in it must not filter the report.
    if (KlientoPadalEdit->isVisibleTo(this) || mode_ == 1) p.clientDepartment = KlientoPadalEdit->text();
    p.department = PadalinysEdit->text();
    p.agent = AgentasEdit->text();
    p.driver = VairuotEdit->text();
    p.debtAccount = SkolosSaskEdit->text();
    p.contractKind = EditRusis->text();
    p.contractNumber = EditSutartis->text();
    p.currency = EditValiuta->text();
    // These rows are hidden for purchases, so their fields stay empty in mode 2 whatever the edits
    // contain.
    if (mode_ == 1) {
        p.orderKind = EditRusisU->text();
        p.cashRegister = EditKasosNr->text();
        p.series = EditSerija->text();
        if (expenseItemsEnabled()) p.expenseItem = Edit1->text();
    }
    return p;
}

// Enter in either combo calls this directly. The parameters are read once, so the values that are
// checked are the same ones the report gets.
void TfFaktZurnalUzkl::recordOk() {
    const InvoiceJournalParams p = parameters();
    runReport(p, invoiceJournalBadItem(p), reportOpener);
}

// ---------------------------------------------------------------- prepayment journal query window

TfSaskIsZurnalUzkl::TfSaskIsZurnalUzkl(int mode, QMdiArea *area, QWidget *parent)
    : ReportQueryWindow(area, parent), mode_(mode == 2 ? 2 : 1) {
    // In this window the mode changes nothing on the screen. It is only kept and passed on in the
    // parameters.
    setObjectName(QStringLiteral("fSaskIsZurnalUzkl"));
    setWindowTitle(QString::fromUtf8(kPrepaymentJournalCaption));
    setProperty("helpContext", 33078);
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
    EditLaikotarpis = rowEdit(this, grid, queryEdit("EditLaikotarpis"), "Ataskaitinis laikotarpis");
    KlientasEdit = rowEdit(this, grid, queryEdit("KlientasEdit"), "Klientas");
    KategorEdit = rowEdit(this, grid, queryEdit("KategorEdit"), "Kliento kategorija");
    PadalinysEdit = rowEdit(this, grid, queryEdit("PadalinysEdit"), "Padalinys");
    ComboBoxGrupavimas = journalCombo(this, "ComboBoxGrupavimas", prepaymentJournalGroupings());
    ComboBoxRusiavimas = journalCombo(this, "ComboBoxRusiavimas", {QStringLiteral("Data"), QStringLiteral("Numeris")});
    for (QComboBox *c : {ComboBoxGrupavimas, ComboBoxRusiavimas}) c->installEventFilter(this);
    comboRow(grid, this, "Grupavimas", ComboBoxGrupavimas);
    comboRow(grid, this, "Rūšiavimas", ComboBoxRusiavimas);
    auto *radios = new QHBoxLayout;
    // Two forms only, so index 1 already means final sums. The indexes go to the report unchanged.
    RadioGroupForma = new JournalRadioGroup(this, "RadioGroupForma", QStringLiteral(" Forma "),
                                            {QStringLiteral("Trumpa"), QStringLiteral("Galutinės sumos")});
    // The first four choices stand in the same order as in the invoice journal, giving 0 to 3;
    // there is no choice for returns.
    RadioGroup1 = new JournalRadioGroup(this, "RadioGroup1", QStringLiteral("Sąskaitos"),
                                        {QStringLiteral("Tik patvirtintos"), QStringLiteral("Nepatvirtintos"),
                                         QStringLiteral("Visos"), QStringLiteral("Apmokėtos")});
    radios->addWidget(RadioGroupForma);
    radios->addWidget(RadioGroup1);
    v->addLayout(radios);
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    keys.period = EditLaikotarpis;
    // No edit here depends on another one, so the event filter has only Enter in the combos to
    // handle.
    keys.picks = {{KlientasEdit, kClients}, {KategorEdit, kClientCategories}, {PadalinysEdit, kDepartments}};
    // "Išvalyti" clears the edits as the invoice journal's does.
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    reportOpener = requestOpener<PrepaymentJournalRequest, PrepaymentJournalParams>(kPrepaymentJournalReportClass, area);
    EditLaikotarpis->setFocus();
}

TfSaskIsZurnalUzkl::~TfSaskIsZurnalUzkl() = default;

bool TfSaskIsZurnalUzkl::eventFilter(QObject *o, QEvent *e) {
    // The type is tested first; only then may the event be cast to a key event.
    if (e->type() == QEvent::KeyPress && (o == ComboBoxGrupavimas || o == ComboBoxRusiavimas) &&
        jwIsEnter(static_cast<QKeyEvent *>(e))) {
        recordOk();
        return true;
    }
    return ReportQueryWindow::eventFilter(o, e);
}

PrepaymentJournalParams TfSaskIsZurnalUzkl::parameters() {
    PrepaymentJournalParams p;
    p.dataFolder = core::session().dataFolder;
    p.mode = mode_;
    // Called before the period text is read, as in the invoice journal, so text and dates agree.
    normalizePeriod(EditLaikotarpis, &p.dateFrom, &p.dateTo);
    p.periodText = EditLaikotarpis->text();
    p.form = RadioGroupForma->index();
    p.status = RadioGroup1->index();
    p.grouping = ComboBoxGrupavimas->currentText();
    p.sortOrder = ComboBoxRusiavimas->currentIndex();
    p.client = KlientasEdit->text();
    p.category = KategorEdit->text();
    p.department = PadalinysEdit->text();
    return p;
}

void TfSaskIsZurnalUzkl::recordOk() {
    const PrepaymentJournalParams p = parameters();
    runReport(p, prepaymentJournalBadItem(p), reportOpener);
}

// ---------------------------------------------------------------- journal by groups query window

TfFakturZurnalGrup::TfFakturZurnalGrup(int mode, QMdiArea *area, QWidget *parent)
    : ReportQueryWindow(area, parent), mode_(mode == 2 ? 2 : 1) {
    const bool sales = mode_ == 1;
    setObjectName(QStringLiteral("fFakturZurnalGrup"));
    setWindowTitle(groupJournalCaption(mode_));
    setProperty("helpContext", sales ? 33055 : 23065);
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    // The outer layout is horizontal: edits and boxes on the left, the two grouping lists on the
    // right.
    auto *h = new QHBoxLayout(this);
    auto *v = new QVBoxLayout;
    h->addLayout(v);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
    EditLaikotarpis = rowEdit(this, grid, queryEdit("EditLaikotarpis"), "Ataskaitinis laikotarpis");
    KlientasEdit = rowEdit(this, grid, queryEdit("KlientasEdit"), "Klientas");
    KategorEdit = rowEdit(this, grid, queryEdit("KategorEdit"), "Kliento kategorija");
    KlientoPadalEdit = rowEdit(this, grid, queryEdit("KlientoPadalEdit"), "Kliento padalinys");
    SkolosSaskEdit = rowEdit(this, grid, queryEdit("SkolosSaskEdit"), "Skolos sąskaita");
    PadalinysEdit = rowEdit(this, grid, queryEdit("PadalinysEdit"), "Padalinys");
    EditValiuta = rowEdit(this, grid, queryEdit("EditValiuta"), "Valiuta");
    Edit1 = rowEdit(this, grid, queryEdit("Edit1"), "Išlaidų straipsnis");
    // Project and object have edits of their own here in both modes, unlike the invoice journal,
    // where they borrow the agent and driver edits.
    ProjektasEdit = rowEdit(this, grid, queryEdit("ProjektasEdit"), "Projektas");
    ObjektasEdit = rowEdit(this, grid, queryEdit("ObjektasEdit"), "Objektas");
    // Filled in the same order as salesEdits below, so that one index finds the label and the edit
    // of the same row. A new sales-only row must be added to both arrays at the same place.
    QLabel *salesLabels[6] = {};
    AgentasEdit = rowEdit(this, grid, queryEdit("AgentasEdit"), "Agentas", &salesLabels[0]);
    VairuotEdit = rowEdit(this, grid, queryEdit("VairuotEdit"), "Vairuotojas", &salesLabels[1]);
    EditRusis = rowEdit(this, grid, queryEdit("EditRusis"), "Sutarties rūšys", &salesLabels[2]);
    EditRusisU = rowEdit(this, grid, queryEdit("EditRusisU"), "Užsakymo rūšys", &salesLabels[3]);
    EditSerija = rowEdit(this, grid, queryEdit("EditSerija"), "Dokumento serija", &salesLabels[4]);
    EditKasosNr = rowEdit(this, grid, queryEdit("EditKasosNr"), "Kasos aparato Nr.", &salesLabels[5]);
    CheckBox4 = journalBox(this, "CheckBox4", QStringLiteral("Pridėti  pagr.padalinio poskyrius"));
    CheckBox1 = journalBox(this, "CheckBox1",
                           sales ? QStringLiteral("Dokumento Nr.")
                                 : QStringLiteral("Pirkimo sąskaitos pagal tiekėjo faktūros numerį"),
                           true);
    for (QCheckBox *b : {CheckBox4, CheckBox1}) {
        b->installEventFilter(this);
        v->addWidget(b);
    }
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));

    // The members set below only point at widgets inside this box, which belongs to the window.
    // They stay valid as long as the box does.
    auto *box = new core::GroupingLists(this, false);
    lbLaukai = box->lbLaukai;
    lbGrupav = box->lbGrupav;
    sbGOI = box->sbGOI;
    sbGOcut = box->sbGOcut;
    sbGOup = box->sbGOup;
    sbGOdown = box->sbGOdown;
    SpeedButton2 = box->SpeedButton2;
    h->addWidget(box);
    // The starting state: every field is offered and none is chosen. A remembered layout may
    // replace it further down.
    lbLaukai->addItems(groupJournalFieldCaptions(mode_));
    // "Išvalyti" empties the grouping too; the edits are cleared by the remembered parameters.
    connect(SpeedButton1, &QPushButton::clicked, box, [box] { box->clear(); });

    keys.period = EditLaikotarpis;
    keys.picks = {{KlientasEdit, kClients},   {KategorEdit, kClientCategories}, {KlientoPadalEdit, kClientDepartments},
                  {SkolosSaskEdit, kAccounts}, {PadalinysEdit, kDepartments},    {EditValiuta, kCurrencies},
                  {Edit1, kAccounts},          {ProjektasEdit, kProjects},       {ObjektasEdit, kObjects}};
    // The cash register edit has no pick list in either mode, so five of the six sales rows are
    // added.
    if (sales) {
        keys.picks.insert(keys.picks.end(), {{AgentasEdit, kEmployees},
                                             {VairuotEdit, kDrivers},
                                             {EditRusis, kContractKinds},
                                             {EditRusisU, kOrderKinds},
                                             {EditSerija, kSeries}});
    } else {
        QLineEdit *salesEdits[6] = {AgentasEdit, VairuotEdit, EditRusis, EditRusisU, EditSerija, EditKasosNr};
        for (int i = 0; i < 6; ++i) hideRow(salesLabels[i], salesEdits[i]);
    }
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    // Has to follow rememberParameters, so that the tick tested here is the one that call leaves.
    // Without a work folder there is nowhere to read from.
    if (CheckBoxIsiminti->isChecked() && !core::session().workFolder.isEmpty()) {
        const QDir work(core::session().workFolder);
        // Number 1 holds the chosen fields and number 2 the remaining ones; closeEvent writes them
        // under the same numbers. The mode goes into the name as well.
        if (const auto chosen = readGroupLayoutFile(work.filePath(groupLayoutFileName(mode_, 1)))) {
            lbGrupav->clear();
            lbGrupav->addItems(*chosen);
            const auto rest = readGroupLayoutFile(work.filePath(groupLayoutFileName(mode_, 2)));
            // The remaining fields are taken over only when something was chosen. If the first
            // file held no fields, the left list keeps the full set put in at the start.
            if (rest && lbGrupav->count() > 0) {
                lbLaukai->clear();
                lbLaukai->addItems(*rest);
            }
        }
    }
    reportOpener = requestOpener<GroupJournalRequest, GroupJournalParams>(kGroupJournalReportClass, area);
    EditLaikotarpis->setFocus();
}

TfFakturZurnalGrup::~TfFakturZurnalGrup() = default;

// There is no test of the mode, because this edit means the client's department for sales and
// purchases alike.
bool TfFakturZurnalGrup::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress && o == KlientoPadalEdit) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (typedCharacter(k)) {
            const QString client = trimmed(KlientasEdit);
            // Without a client the key is refused if the edit already has text or the key is "+",
            // and the edit is then emptied. Another character typed into an empty edit passes.
            if (client.isEmpty() && (!trimmed(KlientoPadalEdit).isEmpty() || k->text() == QLatin1String("+"))) {
                core::ShowErrorByCode(0, QStringLiteral("Ataskaitai pagal kliento padalinį pasirinkite klientą."));
                KlientoPadalEdit->clear();
                return true;
            }
            // A range of clients is refused too, but here the text already in the edit is kept.
            if (client.contains(u'-')) {
                core::ShowErrorByCode(0,
                                      QStringLiteral("Ataskaitai pagal kliento padalinį pasirinkite tik vieną klientą."));
                return true;
            }
            // Left for a pick list that the base filter may open on this same key, so it must be
            // set before the call below.
            core::pickState().PickFilterValue = client;
        }
    }
    return ReportQueryWindow::eventFilter(o, e);
}

GroupJournalParams TfFakturZurnalGrup::parameters() {
    GroupJournalParams p;
    p.dataFolder = core::session().dataFolder;
    p.mode = mode_;
    // The report's caption is taken from this window's title, which was set from the mode.
    p.caption = windowTitle();
    normalizePeriod(EditLaikotarpis, &p.dateFrom, &p.dateTo);
    p.periodText = EditLaikotarpis->text();
    p.numberChoice = CheckBox1->isChecked();
    p.subDepartments = CheckBox4->isChecked();
    // The order in the list is the order of the grouping fields. A caption that matches no field
    // is dropped, which matters because the list may have been filled from a file.
    for (int i = 0; i < lbGrupav->count(); ++i) {
        const QString field = GroupCaptionToField(lbGrupav->item(i)->text());
        if (!field.isEmpty()) p.fields << field;
    }
    p.client = KlientasEdit->text();
    p.category = KategorEdit->text();
    p.clientDepartment = KlientoPadalEdit->text();
    p.debtAccount = SkolosSaskEdit->text();
    p.department = PadalinysEdit->text();
    p.currency = EditValiuta->text();
    p.expenseItem = Edit1->text();
    p.project = ProjektasEdit->text();
    p.object = ObjektasEdit->text();
    // Left empty for purchases, where these six rows are hidden.
    if (mode_ == 1) {
        p.agent = AgentasEdit->text();
        p.driver = VairuotEdit->text();
        p.contractKind = EditRusis->text();
        p.orderKind = EditRusisU->text();
        p.series = EditSerija->text();
        p.cashRegister = EditKasosNr->text();
    }
    return p;
}

void TfFakturZurnalGrup::recordOk() {
    const GroupJournalParams p = parameters();
    runReport(p, groupJournalBadItem(p), reportOpener);
}

// Saves the grouping before the base class handles the close, while both lists still exist. With
// the box unticked nothing is written, and files saved earlier stay as they are.
void TfFakturZurnalGrup::closeEvent(QCloseEvent *e) {
    if (CheckBoxIsiminti->isChecked() && !core::session().workFolder.isEmpty()) {
        const QDir work(core::session().workFolder);
        const auto items = [](const QListWidget *l) {
            QStringList out;
            for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
            return out;
        };
        // Both lists are written together, since the constructor needs the pair to restore which
        // fields are chosen and which are left.
        writeGroupLayoutFile(work.filePath(groupLayoutFileName(mode_, 1)), items(lbGrupav));
        writeGroupLayoutFile(work.filePath(groupLayoutFileName(mode_, 2)), items(lbLaukai));
    }
    ReportQueryWindow::closeEvent(e);
}

// ---------------------------------------------------------------- report windows

JournalReportWindow::JournalReportWindow(const char *objectName, JournalKind kind, QWidget *parent)
    : TradeResultWindow(true, parent), model_(new JournalModel(result_, this)) {
    // The model was created over result_ while that was still empty. The grid therefore has no
    // rows until build fills the result and reloads the model.
    setObjectName(QLatin1String(objectName));
    const auto [v, labels, none, top] = resultHead(false);
    LabelLaikotarpis = headLabel(labels, "LabelLaikotarpis");
    LabelKlientas = headLabel(labels, "LabelKlientas");
    LabelPadalinys = headLabel(labels, "LabelPadalinys");
    // Labels that a journal does not use are never created, and build tests these pointers before
    // it sets a text.
    if (kind != JournalKind::Prepayments) {
        LabelAgentas = headLabel(labels, "LabelAgentas");
        LabelVairuot = headLabel(labels, "LabelVairuot");
        LabelRusis = headLabel(labels, "LabelRusis");
    }
    if (kind == JournalKind::ByGroups) Label1 = headLabel(labels, "Label1");
    sbXLS = new QPushButton(QStringLiteral("Excel"), this);
    sbXLS->setObjectName(QStringLiteral("sbXLS"));
    sbXLS->setToolTip(QStringLiteral("Ataskaitą į EXCEL"));
    // Keeps the keyboard focus in the grid when the button is clicked.
    sbXLS->setFocusPolicy(Qt::NoFocus);
    top->addWidget(sbXLS, 0, Qt::AlignTop);
    connect(sbXLS, &QPushButton::clicked, this, [this] { ExportToExcel(); });
    // The journal by groups has no button for printing forms.
    if (kind != JournalKind::ByGroups) {
        SpeedButton1 = new QPushButton(QStringLiteral("Formos"), this);
        SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
        SpeedButton1->setToolTip(QStringLiteral("Spausdinti formą"));
        SpeedButton1->setFocusPolicy(Qt::NoFocus);
        top->addWidget(SpeedButton1, 0, Qt::AlignTop);
        connect(SpeedButton1, &QPushButton::clicked, this, [this] { PrintForms(); });
    }
    v->addLayout(top);
    AtaskGrid = reportGrid(model_, 2, false);
    AtaskGrid->setObjectName(QStringLiteral("AtaskGrid"));
    // One width for each of the six journal columns, 563 in total, which fits the window's
    // starting width of 671.
    setColumnWidths(AtaskGrid, {59, 67, 66, 219, 77, 75});
    v->addWidget(AtaskGrid, 1);
    LabelVisoSk = new QLabel(this);
    LabelVisoSk->setObjectName(QStringLiteral("LabelVisoSk"));
    v->addWidget(LabelVisoSk);
    resize(671, 500);
}

JournalReportWindow::~JournalReportWindow() = default;

// Called from the constructors of the derived windows, since only they know their parameters and
// builder. The order matters: the result first, then the model, then the labels that show its
// texts.
void JournalReportWindow::build(const std::function<JournalResult(core::WorkProgress &)> &make) {
    buildWithProgress([&](core::WorkProgress &progress) { result_ = make(progress); });
    // The result was replaced as a whole, so the model has to be told before its rows are counted
    // or shown.
    model_->reload();
    setWindowTitle(result_.caption);
    LabelLaikotarpis->setText(result_.labelLaikotarpis);
    LabelKlientas->setText(result_.labelKlientas);
    LabelPadalinys->setText(result_.labelPadalinys);
    if (LabelAgentas) LabelAgentas->setText(result_.labelAgentas);
    if (LabelVairuot) LabelVairuot->setText(result_.labelVairuot);
    if (LabelRusis) LabelRusis->setText(result_.labelRusis);
    if (Label1) Label1->setText(result_.label1);
    LabelVisoSk->setText(result_.labelVisoSk);
    AtaskGrid->setFocus();
    // An empty journal has no first cell to select.
    if (model_->rowCount() > 0) AtaskGrid->setCurrentIndex(model_->index(0, 0));
}

// Calls the member below with no PDF path, so the usual choice of output applies.
void JournalReportWindow::recordPrint() { PrintJournal(); }

core::PageDescription JournalReportWindow::PrintJournal(const QString &pdfPath) {
    try {
        // The qualified name is needed: inside the class, PrintJournal alone would find this
        // member and not the free function that does the printing.
        return trade::PrintJournal(result_, pdfPath);
    } catch (const std::exception &e) {
        // A failed printout is reported here and gives back an empty page description, so the
        // window stays open with its result.
        core::HandleApplicationError(e);
        return core::PageDescription();
    }
}

QString JournalReportWindow::ExportToExcel() {
    // Exports the stored result and does not build it again, so the workbook matches what the grid
    // shows.
    return core::writeTellingErrors([&] { return ExportJournalToExcel(result_); });
}

// Passes the address of this window's own result, not a copy, so the pointer is good only while
// the window exists.
void JournalReportWindow::PrintForms() { printforms::ShowPrintFormList(kInvoiceJournalFormType, 1, &result_); }

TfFaktZurnalAtask::TfFaktZurnalAtask(const InvoiceJournalParams &params, QWidget *parent)
    : JournalReportWindow("fFaktZurnalAtask", JournalKind::Invoices, parent) {
    // A title for the time the journal is being built; build then replaces it with the result's
    // caption.
    setWindowTitle(QStringLiteral("Faktūrų žurnalas"));
    // The parameters are used only during this call, so holding them by reference is enough. The
    // window is finished when its constructor returns.
    build([&](core::WorkProgress &progress) { return BuildJournal(params, &progress); });
}

TfSaskIsZurnal::TfSaskIsZurnal(const PrepaymentJournalParams &params, QWidget *parent)
    : JournalReportWindow("fSaskIsZurnal", JournalKind::Prepayments, parent) {
    build([&](core::WorkProgress &progress) { return BuildPrepaymentJournal(params, &progress); });
}

TfFakturZurnalGrupAtask::TfFakturZurnalGrupAtask(const GroupJournalParams &params, QWidget *parent)
    : JournalReportWindow("fFakturZurnalGrupAtask", JournalKind::ByGroups, parent) {
    build([&](core::WorkProgress &progress) { return BuildGroupJournal(params, &progress); });
}

// ---------------------------------------------------------------- registration

namespace {

template <class Window>
void registerQuery(core::FormRegistry &registry, const char *className) {
    registry.registerForm(QString::fromLatin1(className), core::FormKind::N,
                          [](const core::OpenRequest &request, QMdiArea *area) -> QWidget * {
                              // The requested window kind becomes the mode: 2 opens the purchase
                              // window, and any other value the sales one.
                              QWidget *w = new Window(request.RequestedWindowKind == 2 ? 2 : 1, area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

template <class Window, class Request>
void registerReport(core::FormRegistry &registry, const char *className) {
    registry.registerForm(QString::fromLatin1(className), core::FormKind::N,
                          [](const core::OpenRequest &request, QMdiArea *area) -> QWidget * {
                              // A copy, so that the data folder can be filled in without touching
                              // the request.
                              auto params = request.payloadOr<Request>().params;
                              // A request that names no data folder gets the one of the current
                              // session.
                              if (params.dataFolder.isEmpty()) params.dataFolder = core::session().dataFolder;
                              // Building the journal happens inside this constructor, so the
                              // window is placed in the area only after its data is ready.
                              QWidget *w = new Window(params);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace

// Each report class is paired here with the request type its query window sends. The two template
// arguments must stay matched, because the request's parameters go straight into the window's
// constructor.
void registerJournalWindows(core::FormRegistry &registry) {
    registerQuery<TfFaktZurnalUzkl>(registry, kInvoiceJournalQueryClass);
    registerQuery<TfSaskIsZurnalUzkl>(registry, kPrepaymentJournalQueryClass);
    registerQuery<TfFakturZurnalGrup>(registry, kGroupJournalQueryClass);
    registerReport<TfFaktZurnalAtask, InvoiceJournalRequest>(registry, kInvoiceJournalReportClass);
    registerReport<TfSaskIsZurnal, PrepaymentJournalRequest>(registry, kPrepaymentJournalReportClass);
    registerReport<TfFakturZurnalGrupAtask, GroupJournalRequest>(registry, kGroupJournalReportClass);
    registerInvoiceJournalContainer();
}

}  // namespace trade
