/*
 * Collects the criteria of the payment journals and shows, prints and exports the journals built
 * from them. Each of the two query windows packs its controls into a parameter struct, and its
 * recordOk opens the matching report class. Both report classes only supply a class name, a help
 * context, a caption and a build function to PaymentJournalWindow, which stores the outcome in
 * result_ and feeds the labels, grid, printout, workbook and printed forms from it. The mode
 * travels from the open request through the query window into the parameters. The report windows
 * can also be opened directly with parameters carried by a request.
 */
#include "debts/ui/journal_windows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/excel_handover.h"
#include "core/open_request.h"
#include "core/session_state.h"
#include "core/ui/grouping_lists.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/widgets/pickers.h"
#include "core/work_progress.h"
#include "debts/journals/journal_container.h"
#include "debts/open_requests.h"
#include "debts/ui/query_controls.h"
#include "printforms/printing.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace debts {

namespace {

// The pick-list kinds of the edits.
enum PickKind { kEmployees = 1, kAccounts = 4, kClients = 10, kPaymentMethods = 13, kDepartments = 16,
                kCurrencies = 17, kProjects = 22, kObjects = 23, kClientCategories = 28 };

// Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter, so both are tested.
bool isEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

}  // namespace

// ---------------------------------------------------------------- query window

TfMokZurnalUzkl::TfMokZurnalUzkl(int mode, QMdiArea *area, QWidget *parent)
    : DebtQueryWindow(area, parent), mode_(mode == 2 ? 2 : 1) {
    // The mode was narrowed to 1 or 2 above, so "not receipts" means payments throughout this
    // class.
    const bool receipts = mode_ == 1;
    // The journal by groups of the same mode shares the remembered section.
    setUp(kPaymentJournalQueryClass, paymentJournalCaption(mode_), receipts ? 33015 : 23015);
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
    int row = 0;
    EditLaikotarpis = labelledEdit(grid, "EditLaikotarpis", "Ataskaitinis laikotarpis", row++);
    KlientasEdit = labelledEdit(grid, "KlientasEdit", "Klientas", row++);
    MbudasEdit = labelledEdit(grid, "MbudasEdit", "Mokėjimo būdas", row++);
    SkolosSaskEdit = labelledEdit(grid, "SkolosSaskEdit", "Skolos sąskaita", row++);
    ValiutaEdit = labelledEdit(grid, "ValiutaEdit", "Valiuta", row++);
    KlientoAsaskEdit = labelledEdit(grid, "KlientoAsaskEdit", "Kliento atsisk.sąskaita", row++);
    // Remembers the grid row before row++ moves on, so that hideRow can find it below. The agent
    // row is kept the same way.
    const int itemRow = row;
    EditIstraipsnis = labelledEdit(grid, "EditIstraipsnis", "Išlaidų straipsnis", row++);
    PadalEdit = labelledEdit(grid, "PadalEdit", "Padalinys", row++);
    const int agentRow = row;
    AgentasEdit = labelledEdit(grid, "AgentasEdit", "Agentas", row++);
    ProjektasEdit = labelledEdit(grid, "ProjektasEdit", "Projektas", row++);
    ObjektasEdit = labelledEdit(grid, "ObjektasEdit", "Objektas", row++);
    MokDokumEdit = labelledEdit(grid, "MokDokumEdit", "Mokėjimo dokumentai", row++);
    EditKlientoAgentas = labelledEdit(grid, "EditKlientoAgentas", "Kliento vadybininkas", row++);
    EditKategorija = labelledEdit(grid, "EditKategorija", "Kliento kategorija", row++);
    const auto hideRow = [&](int r) {
        // Column 0 holds the caption and column 1 the edit. They are hidden, not deleted, so the
        // member pointers stay valid for keys.picks and parameters().
        for (int c = 0; c < 2; ++c)
            if (QLayoutItem *it = grid->itemAtPosition(r, c); it && it->widget()) it->widget()->hide();
    };
    // parameters() repeats both of these conditions, so text left in a hidden edit does not narrow
    // the journal.
    if (!core::companySettings().IslaiduStraipsniai) hideRow(itemRow);
    if (!receipts) hideRow(agentRow);

    // The leading empty entry stands for no grouping, and it is the one that index 0 selects at
    // the end of the constructor.
    QStringList groupings{QString()};
    groupings << paymentJournalGroupings();
    ComboBoxGrupavimas = combo(this, "ComboBoxGrupavimas", groupings);
    // The order of these entries matters: parameters() passes the index of the sort order, but the
    // text of the grouping.
    ComboBoxRusiavimas = combo(this, "ComboBoxRusiavimas",
                               {QStringLiteral("Data"), QStringLiteral("Numeris"), QStringLiteral("Mokėjimo dok.numeris")});
    grid->addWidget(new QLabel(QStringLiteral("Grupavimas"), this), row, 0);
    grid->addWidget(ComboBoxGrupavimas, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Rūšiavimas"), this), row, 0);
    grid->addWidget(ComboBoxRusiavimas, row++, 1);
    for (QComboBox *c : {ComboBoxGrupavimas, ComboBoxRusiavimas}) c->installEventFilter(this);

    auto *radios = new QHBoxLayout;
    // parameters() sends the index of the chosen button, not its caption, so moving or inserting a
    // caption changes what the journal builder receives. The same holds for RadioGroup1.
    RadioGroupForma = radioBox(this, "RadioGroupForma", QStringLiteral(" Forma "),
                               {QStringLiteral("Trumpa"), QStringLiteral("Detali"), QStringLiteral("Galutinės sumos"),
                                QStringLiteral("Pagal apmok.dok.")});
    RadioGroup1 = radioBox(this, "RadioGroup1", QStringLiteral(" Mokėjimai "),
                           {QStringLiteral("Visi"), QStringLiteral("Skolų apmokėjimas"), QStringLiteral("Avansai"),
                            QStringLiteral("Avansų grąžinimai"), QStringLiteral("Pastovūs"),
                            QStringLiteral("Nepatvirtinti"), QStringLiteral("Nepanaudoti avansai")});
    radios->addWidget(RadioGroupForma);
    radios->addWidget(RadioGroup1);
    v->addLayout(radios);
    CheckBox4 = checkBox(this, "CheckBox4", QStringLiteral("Pridėti  pagr.padalinio poskyrius"));
    CheckBox1 = checkBox(this, "CheckBox1", QStringLiteral("Prie pavadinimo pridėti komentarą"));
    CheckBox2 = checkBox(this, "CheckBox2", QStringLiteral("Kliento įmonės kodas"));
    for (QCheckBox *b : {CheckBox4, CheckBox1, CheckBox2}) v->addWidget(b);
    // Creates the check box and the button that rememberParameters needs below.
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    v->addStretch();

    keys.period = EditLaikotarpis;
    // Several edits share a list kind: the debt account and the expense item use the accounts, the
    // agent and the client's manager the employees.
    keys.picks = {{KlientasEdit, kClients},         {MbudasEdit, kPaymentMethods}, {SkolosSaskEdit, kAccounts},
                  {ValiutaEdit, kCurrencies},       {EditIstraipsnis, kAccounts},  {PadalEdit, kDepartments},
                  {AgentasEdit, kEmployees},        {ProjektasEdit, kProjects},    {ObjektasEdit, kObjects},
                  {EditKlientoAgentas, kEmployees}, {EditKategorija, kClientCategories}};
    // This edit has no entry in keys.picks because its list depends on the client typed;
    // eventFilter opens it instead.
    KlientoAsaskEdit->installEventFilter(this);
    // Comes before the grouping is set to index 0, so that a grouping restored here would not stay
    // selected.
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    // A new dialog starts without grouping.
    ComboBoxGrupavimas->setCurrentIndex(0);
    EditLaikotarpis->setFocus();
}

TfMokZurnalUzkl::~TfMokZurnalUzkl() = default;

bool TfMokZurnalUzkl::eventFilter(QObject *o, QEvent *e) {
    if (o == ComboBoxGrupavimas || o == ComboBoxRusiavimas) {
        // The event type is tested before the cast, which is valid only for key events. Returning
        // true afterwards keeps the combo box from handling the same Enter.
        if (e->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent *>(e))) {
            recordOk();
            return true;
        }
    }
    // The keypad's '+' lists the bank accounts of the client typed.
    if (o == KlientoAsaskEdit && e->type() == QEvent::KeyRelease) {
        auto *k = static_cast<QKeyEvent *>(e);
        // The keypad modifier tells this '+' from the one on the main keys, which stays in the
        // text as typed.
        if (k->key() == Qt::Key_Plus && (k->modifiers() & Qt::KeypadModifier)) {
            // By the time the key is released its press has already put the '+' into the edit, so
            // it is taken out before the list opens. All plus signs go, not just the last one.
            KlientoAsaskEdit->setText(KlientoAsaskEdit->text().remove(u'+'));
            core::PickClientBankAccount(KlientasEdit->text().trimmed(), KlientoAsaskEdit);
            return true;
        }
    }
    // Whatever was not consumed above goes on to the base class, including the other keys typed in
    // these same controls.
    return DebtQueryWindow::eventFilter(o, e);
}

PaymentJournalParams TfMokZurnalUzkl::parameters() {
    PaymentJournalParams p;
    p.dataFolder = core::session().dataFolder;
    p.mode = mode_;
    // Handed the edit itself, so the period text is copied after it and agrees with the two dates.
    normalizePeriod(EditLaikotarpis, &p.dateFrom, &p.dateTo);
    p.periodText = EditLaikotarpis->text();
    p.client = KlientasEdit->text();
    p.method = MbudasEdit->text();
    p.debtAccount = SkolosSaskEdit->text();
    p.currency = ValiutaEdit->text();
    p.settlementAccount = KlientoAsaskEdit->text().trimmed();
    // When expense items are switched off, the field keeps its default, whatever the hidden edit
    // holds.
    if (core::companySettings().IslaiduStraipsniai) p.expenseItem = EditIstraipsnis->text();
    p.department = PadalEdit->text();
    // A remembered agent list means nothing to the payments journal.
    if (mode_ == 1) p.agent = AgentasEdit->text();
    p.project = ProjektasEdit->text();
    p.object = ObjektasEdit->text();
    p.documents = MokDokumEdit->text();
    p.clientManager = EditKlientoAgentas->text();
    p.category = EditKategorija->text();
    p.form = radioIndex(RadioGroupForma);
    p.kind = radioIndex(RadioGroup1);
    // Passed as text, so these captions must remain ones the journal builder knows.
    p.grouping = ComboBoxGrupavimas->currentText();
    p.sortOrder = ComboBoxRusiavimas->currentIndex();
    p.subDepartments = CheckBox4->isChecked();
    p.withComment = CheckBox1->isChecked();
    p.companyCode = CheckBox2->isChecked();
    return p;
}

void TfMokZurnalUzkl::recordOk() { openReportOf<TfMokZurnalAtask>(*this); }

// ---------------------------------------------------------------- journal by groups query window

TfMokZurnalGrup::TfMokZurnalGrup(int mode, QMdiArea *area, QWidget *parent)
    : DebtQueryWindow(area, parent), mode_(mode == 3 ? 3 : mode == 2 ? 2 : 1) {
    // The payment journal of the same mode shares the remembered section.
    setUp(kGroupJournalQueryClass, groupJournalCaption(mode_), mode_ == 3 ? 23018 : mode_ == 1 ? 33015 : 23015);
    // Modes 2 and 3 are kept and anything else became 1 above. Mode 3 has a help context of its
    // own, while 1 and 2 use those of the payment journal.
    auto *h = new QHBoxLayout(this);
    auto *v = new QVBoxLayout;
    h->addLayout(v);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
    int row = 0;
    EditLaikotarpis = labelledEdit(grid, "EditLaikotarpis", "Ataskaitinis laikotarpis", row++);
    KlientasEdit = labelledEdit(grid, "KlientasEdit", "Klientas", row++);
    MbudasEdit = labelledEdit(grid, "MbudasEdit", "Mokėjimo būdas", row++);
    SkolosSaskEdit = labelledEdit(grid, "SkolosSaskEdit", "Skolos sąskaita", row++);
    ValiutaEdit = labelledEdit(grid, "ValiutaEdit", "Valiuta", row++);
    PadalEdit = labelledEdit(grid, "PadalEdit", "Padalinys", row++);
    ProjektasEdit = labelledEdit(grid, "ProjektasEdit", "Projektas", row++);
    ObjektasEdit = labelledEdit(grid, "ObjektasEdit", "Objektas", row++);
    MokDokumEdit = labelledEdit(grid, "MokDokumEdit", "Mokėjimo dokumentai", row++);
    EditKlientoAgentas = labelledEdit(grid, "EditKlientoAgentas", "Kliento vadybininkas", row++);
    EditIstraipsnis = labelledEdit(grid, "EditIstraipsnis", "Išlaidų straipsnis", row++);
    RadioGroup1 = radioBox(this, "RadioGroup1", QStringLiteral(" Forma "), {QStringLiteral("Detali"), QStringLiteral("Trumpa")});
    v->addWidget(RadioGroup1);
    CheckBox4 = checkBox(this, "CheckBox4", QStringLiteral("Pridėti  pagr.padalinio poskyrius"));
    v->addWidget(CheckBox4);
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    v->addStretch();

    auto *box = new core::GroupingLists(this, true);
    // These members are shortcuts to controls inside the box, which is where they live; code here
    // can use them like its own controls.
    lbLaukai = box->lbLaukai;
    lbGrupav = box->lbGrupav;
    sbGOI = box->sbGOI;
    sbGOcut = box->sbGOcut;
    sbGOup = box->sbGOup;
    sbGOdown = box->sbGOdown;
    SpeedButton2 = box->SpeedButton2;
    h->addWidget(box);
    // The full field list is the starting point; remembered lists may replace it further down.
    lbLaukai->addItems(groupJournalFields());
    // "Išvalyti" empties the levels too; the edits are cleared by the remembered parameters.
    connect(SpeedButton1, &QPushButton::clicked, box, [box] { box->clear(); });

    keys.period = EditLaikotarpis;
    keys.picks = {{KlientasEdit, kClients},         {MbudasEdit, kPaymentMethods}, {SkolosSaskEdit, kAccounts},
                  {ValiutaEdit, kCurrencies},       {PadalEdit, kDepartments},     {ProjektasEdit, kProjects},
                  {ObjektasEdit, kObjects},         {EditKlientoAgentas, kEmployees}, {EditIstraipsnis, kAccounts}};
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    const QString work = core::session().workFolder;
    // Has to follow rememberParameters, which is what can restore the tick. Without a work folder
    // there is nowhere to read from, and the default lists stay.
    if (CheckBoxIsiminti->isChecked() && !work.isEmpty()) {
        // File 1 holds the chosen levels and file 2 the fields left over. If file 1 gives no list,
        // both list boxes keep their defaults.
        if (const auto chosen = readGroupJournalList(groupJournalListFile(work, 1))) {
            lbGrupav->clear();
            lbGrupav->addItems(*chosen);
            const auto rest = readGroupJournalList(groupJournalListFile(work, 2));
            // The leftover fields are used only together with at least one chosen level. With an
            // empty choice the full default list stays, so no field goes missing from both sides.
            if (rest && lbGrupav->count() > 0) {
                lbLaukai->clear();
                lbLaukai->addItems(*rest);
            }
        }
    }
    EditLaikotarpis->setFocus();
}

TfMokZurnalGrup::~TfMokZurnalGrup() = default;

GroupJournalParams TfMokZurnalGrup::parameters() {
    GroupJournalParams p;
    p.dataFolder = core::session().dataFolder;
    p.mode = mode_;
    normalizePeriod(EditLaikotarpis, &p.dateFrom, &p.dateTo);
    p.periodText = EditLaikotarpis->text();
    p.client = KlientasEdit->text();
    p.method = MbudasEdit->text();
    p.debtAccount = SkolosSaskEdit->text();
    p.currency = ValiutaEdit->text();
    p.department = PadalEdit->text();
    p.project = ProjektasEdit->text();
    p.object = ObjektasEdit->text();
    p.documents = MokDokumEdit->text();
    p.expenseItem = EditIstraipsnis->text();
    p.subDepartments = CheckBox4->isChecked();
    p.form = radioIndex(RadioGroup1);
    // The levels are taken from top to bottom, so the order arranged in the list box is the order
    // of grouping passed on.
    for (int i = 0; i < lbGrupav->count(); ++i) p.levels << lbGrupav->item(i)->text();
    return p;
}

void TfMokZurnalGrup::recordOk() { openReportOf<TfMokZurnalGrupAtask>(*this); }

void TfMokZurnalGrup::closeEvent(QCloseEvent *e) {
    const QString work = core::session().workFolder;
    // The same test as in the constructor, so lists are written only when they would be read
    // again. Closing without the tick leaves earlier files as they are.
    if (CheckBoxIsiminti->isChecked() && !work.isEmpty()) {
        const auto items = [](const QListWidget *l) {
            QStringList out;
            for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
            return out;
        };
        // The file numbers must match those in the constructor: 1 for the chosen levels, 2 for the
        // remaining fields. Swapped, they would exchange the two lists at the next opening.
        writeGroupJournalList(groupJournalListFile(work, 1), items(lbGrupav));
        writeGroupJournalList(groupJournalListFile(work, 2), items(lbLaukai));
    }
    DebtQueryWindow::closeEvent(e);
}

// ---------------------------------------------------------------- report windows

PaymentJournalWindow::PaymentJournalWindow(const char *className, int helpContext, const QString &caption,
                                           const std::function<PaymentJournalResult(core::WorkProgress &)> &build,
                                           QWidget *parent)
    : DebtReportWindow(parent) {
    setProperty("helpContext", helpContext);
    // The build must finish before startFrame returns: the lambda refers to constructor arguments,
    // and everything below reads result_.
    QVBoxLayout *v = startFrame(className, caption, [&](core::WorkProgress &progress) { result_ = build(progress); });
    // A caption set by the build wins over the general one. The printout and the workbook both
    // take their title from the window title set here.
    setWindowTitle(result_.caption.isEmpty() ? caption : result_.caption);
    // The printed forms of type 72 beside the workbook's button.
    SpeedButton1 = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QString(), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("Spausdinimo formos"));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    // Position 1 puts the button after the first item of the bar. The cast guards against a frame
    // whose first item is not a horizontal layout.
    if (auto *bar = qobject_cast<QHBoxLayout *>(v->itemAt(0)->layout())) bar->insertWidget(1, SpeedButton1);
    LabelLaikotarpis = headLabel(v, "LabelLaikotarpis");
    LabelKlientas = headLabel(v, "LabelKlientas");
    LabelMbudas = headLabel(v, "LabelMbudas");
    Label1 = headLabel(v, "Label1");
    Label2 = headLabel(v, "Label2");
    Label3 = headLabel(v, "Label3");
    LabelLaikotarpis->setText(result_.labelLaikotarpis);
    LabelKlientas->setText(result_.labelKlientas);
    LabelMbudas->setText(result_.labelMbudas);
    Label1->setText(result_.label1);
    Label2->setText(result_.label2);
    Label3->setText(result_.label3);
    // The criteria labels without text are hidden so that they take up no height. The three above
    // them stay visible even when empty.
    for (QLabel *l : {Label1, Label2, Label3}) l->setVisible(!l->text().isEmpty());

    const std::vector<PaymentJournalRow> &rows = result_.rows;
    // The six columns are fixed across the titles, cells, widths, printout and workbook, so adding
    // one means changing all of these places.
    model_ = new QStandardItemModel(int(rows.size()), 6, this);
    model_->setHorizontalHeaderLabels(result_.titles());
    // The padding of the cells is for the printout: the grid aligns them.
    for (int i = 0; i < int(rows.size()); ++i)
        for (int c = 0; c < 6; ++c) {
            auto *item = new QStandardItem(result_.cell(rows[size_t(i)], c).trimmed());
            // Column 0 is the number and column 5 the amount; the rest keep the default alignment.
            if (c == 0 || c == 5) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            model_->setItem(i, c, item);
        }
    finishGrid(v, {70, 75, 95, 85, 280, 100}, 760);
    LabelVisoSk = new QLabel(result_.labelVisoSk, this);
    LabelVisoSk->setObjectName(QStringLiteral("LabelVisoSk"));
    LabelVisoSk->setVisible(!result_.labelVisoSk.isEmpty());
    v->addWidget(LabelVisoSk);
}

PaymentJournalWindow::~PaymentJournalWindow() = default;

void PaymentJournalWindow::recordPrint() { PrintReport(); }

void PaymentJournalWindow::SpeedButton1Click() {
    // The form copies this window's journal, whichever was printed last.
    printforms::ShowPrintFormList(kPaymentJournalFormType, 1, &result_);
}

core::PageDescription PaymentJournalWindow::PrintReport(const QString &pdfPath) {
    // The journal by groups puts the method and the criteria nearer, the
    // project and the object at the left.
    const bool groups = result_.byGroups;
    // The first value places the method and label1, the second label3 and label2. By groups they
    // are 120 and 0, otherwise 140 for both.
    const double right = groups ? 120 : 140, sideLabels = groups ? 0 : 140;
    return printText(pdfPath, QStringLiteral("MokZurnalas"), [&](core::TextListPrinter &p) {
        // The page head is set before begin, so that it is in place for the first page as well. It
        // captures locals by reference, which is enough because end is called within this same
        // callback.
        p.pageHead = [&](core::TextListPrinter &pr) {
            pr.text(0, core::companyHeadingLine());
            pr.text(170, QStringLiteral("Lapas ") + QString::number(pr.pageNumber()));
            pr.skipLines(2);
            pr.text(60, windowTitle(), true);
            pr.skipLines(2);
            pr.text(0, result_.labelLaikotarpis);
            pr.skipLines(1);
            pr.text(0, result_.labelKlientas);
            pr.text(right, result_.labelMbudas);
            pr.skipLines(1);
            // An empty label prints nothing and skips no line, so the head is up to two lines
            // shorter when these criteria are unused.
            for (const QString &l : {result_.label3, result_.label2})
                if (!l.isEmpty()) {
                    pr.text(sideLabels, l);
                    pr.skipLines(1);
                }
            pr.text(0, core::systemDateText(core::today()));
            pr.text(right, result_.label1);
            pr.skipLines(1);
            // The inner positions 20, 40, 65, 85 and 165 separate the six columns. The headings
            // below and the row texts further down are placed to fall between them, so they have
            // to move together.
            pr.frame(190, 3, {20, 40, 65, 85, 165});
            pr.skipLines(1);
            pr.text(2, QStringLiteral("Numeris"));
            pr.text(28, QStringLiteral("Data"));
            pr.text(43, QStringLiteral("Pavedim.nr."));
            pr.text(67, QStringLiteral("Klientas"));
            pr.text(105, QStringLiteral("Pavadinimas"));
            pr.text(170, QStringLiteral("Suma"));
            pr.skipLines(2);
        };
        // When the printer does not start, nothing is written and end is not called.
        if (!p.begin(10)) return;
        for (const PaymentJournalRow &r : result_.rows) {
            // Room is asked for before the first cell, so that the texts of one row are not split
            // between two pages.
            p.ensureRoom(3);
            p.text(0, result_.cell(r, 0));
            p.text(20, result_.cell(r, 1));
            // This cell drops its padding, while the others are printed as cell() returns them,
            // with the padding that lines them up.
            p.text(40, result_.cell(r, 2).trimmed());
            p.text(66, result_.cell(r, 3));
            // Names are cut to 45 characters to keep them out of the amount column, which starts
            // at 167.
            p.text(85, result_.cell(r, 4).left(45), false, 9);
            p.text(167, result_.cell(r, 5));
            p.skipLines(1);
        }
        // The total line belongs to the plain journal; the printout by groups goes straight on to
        // the signature line.
        if (!groups) {
            p.skipLines(1);
            p.text(0, result_.labelVisoSk);
        }
        p.skipLines(3);
        p.text(0, QStringLiteral("Atsakingas asmuo ____________________________"));
        p.end();
    });
}

QString PaymentJournalWindow::sbXLSClick() {
    excel::Workbook book = core::StartExcel(QStringLiteral("Mokejimai"));
    excel::Sheet &s = book.activeSheet();
    // Sets all six columns first, then widens the fifth for the names. In reverse order the range
    // would put the fifth back to 10.
    s.setColumnWidth(excel::Range(QStringLiteral("A:F")), 10);
    s.setColumnWidth(5, 30);
    s.setText(1, 1, core::companyHeadingLine());
    s.setText(1, 4, result_.label3);
    s.setText(2, 3, windowTitle());
    // Aligned right, a long title spreads to the left over the empty cells of row 2.
    s.setHorizontalAlignment(excel::Range(2, 3), excel::HorizontalAlignment::Right);
    s.setText(3, 1, result_.labelLaikotarpis);
    s.setText(3, 4, result_.label2);
    s.setText(4, 1, result_.labelKlientas);
    s.setText(4, 4, result_.label1);
    const excel::Range head(5, 1, 5, 6);
    s.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    s.setBorders(head, excel::Outline | excel::InsideVertical);
    s.setRowHeight(5, 25);
    const QStringList titles = result_.titles();
    for (int c = 0; c < 6; ++c) s.setText(5, c + 1, titles[c]);
    // Covers the company line, the criteria and the titles, that is, all rows above the data.
    s.setBold(excel::Range(1, 1, 5, 6));
    int row = 6;
    for (const PaymentJournalRow &r : result_.rows) {
        // The first five columns are written as text, so document numbers keep leading zeros and
        // are not turned into numbers or dates.
        for (int c = 0; c < 5; ++c) {
            const QString t = result_.cell(r, c);
            if (!t.isEmpty()) s.setText(row, c + 1, t);
        }
        // The amount comes from the row itself, not from its formatted cell text, so the sheet can
        // calculate with it. A row without an amount leaves the cell blank.
        if (r.amount) {
            s.setNumber(row, 6, *r.amount);
            s.setNumberFormat(excel::Range(row, 6), QStringLiteral("0.00"));
        }
        ++row;
    }
    // row is one past the last data row here: two data rows leave it at 8, and the range covers
    // rows 6 to 7. With no data it is still 6, and the range would end above its start.
    if (row > 6) s.setHorizontalAlignment(excel::Range(6, 1, row - 1, 4), excel::HorizontalAlignment::Left);
    return core::FinishExcel(book, QStringLiteral("MOKZUR"));
}

// The lambda holds params by reference. That works because the base constructor runs the build
// while the caller's parameters still exist.
TfMokZurnalAtask::TfMokZurnalAtask(const PaymentJournalParams &params, QWidget *parent)
    : PaymentJournalWindow(kPaymentJournalReportClass, params.mode == 1 ? 33015 : 23015,
                           paymentJournalCaption(params.mode),
                           [&](core::WorkProgress &progress) { return BuildPaymentJournal(params, &progress); }, parent) {}

// Differs from the plain journal in the builder and in mode 3, which has its own help context; a
// mode other than 3 or 1 gets the one for payments.
TfMokZurnalGrupAtask::TfMokZurnalGrupAtask(const GroupJournalParams &params, QWidget *parent)
    : PaymentJournalWindow(kGroupJournalReportClass, params.mode == 3 ? 23018 : params.mode == 1 ? 33015 : 23015,
                           groupJournalCaption(params.mode),
                           [&](core::WorkProgress &progress) { return BuildPaymentJournalByGroups(params, &progress); },
                           parent) {}

// ---------------------------------------------------------------- registration

void registerPaymentJournalWindows(core::FormRegistry &registry) {
    // The menu entry's kind gives the mode: 1 receipts, 2 payments.
    registry.registerForm(QString::fromLatin1(kPaymentJournalQueryClass), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              // Any kind other than 2 opens the receipts journal.
                              auto *w = new TfMokZurnalUzkl(r.RequestedWindowKind == 2 ? 2 : 1, area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    registry.registerForm(QString::fromLatin1(kGroupJournalQueryClass), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              // The kind is passed on unchanged, because the constructor itself
                              // turns anything but 2 and 3 into 1.
                              auto *w = new TfMokZurnalGrup(r.RequestedWindowKind, area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    registry.registerForm(QString::fromLatin1(kGroupJournalReportClass), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              // A request without this payload gives default parameters, which the
                              // next lines complete so that the report can still be built.
                              GroupJournalParams p = r.payloadOr<GroupJournalRequest>().params;
                              if (p.dataFolder.isEmpty()) p.dataFolder = core::session().dataFolder;
                              // An empty end date counts as no period at all: both ends become
                              // today, even if a start date was given, and the period text is
                              // rebuilt to match.
                              if (p.dateTo.isEmpty()) {
                                  p.dateFrom = p.dateTo = core::systemDateText(core::today());
                                  p.periodText = p.dateFrom + u'-' + p.dateTo;
                              }
                              auto *w = new TfMokZurnalGrupAtask(p);
                              // When this returns false the window is not shown and the caller
                              // gets null instead of a window.
                              if (!core::openReportUnlessCutShort(w)) return nullptr;
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    registry.registerForm(QString::fromLatin1(kPaymentJournalReportClass), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              // Same completion as for the journal by groups: the session's data
                              // folder and today's date fill the gaps, while the other criteria
                              // stay as the request carried them.
                              PaymentJournalParams p = r.payloadOr<PaymentJournalRequest>().params;
                              if (p.dataFolder.isEmpty()) p.dataFolder = core::session().dataFolder;
                              if (p.dateTo.isEmpty()) {
                                  p.dateFrom = p.dateTo = core::systemDateText(core::today());
                                  p.periodText = p.dateFrom + u'-' + p.dateTo;
                              }
                              auto *w = new TfMokZurnalAtask(p);
                              // The report was already built in the constructor, so this check
                              // comes before the window is placed in the area.
                              if (!core::openReportUnlessCutShort(w)) return nullptr;
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace debts
