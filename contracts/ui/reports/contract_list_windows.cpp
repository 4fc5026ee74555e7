/*
 * Asks for the parameters of a contract list or an order list and shows the result in a report
 * window common to both. Each query window turns its fields into a ContractListRequest, where
 * contractsMode and side tell the two lists apart, and recordOk opens TPoFSutartSarAts with it.
 * That window builds the report in its constructor and copies the rows into a work table. The
 * grid, the filter and the search share one cursor on the table, while the Excel sheet and the
 * printed form are given the report itself.
 */
#include "contracts/ui/reports/contract_list_windows.h"

#include "contracts/ui/reports/report_window_parts.h"
#include "core/error_messages.h"
#include "core/excel_handover.h"
#include "core/messages.h"
#include "core/prompts.h"
#include "core/session_state.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/data_controls.h"
#include "core/widgets/filter_window.h"
#include "core/widgets/find_window.h"
#include "core/widgets/period_keys.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/sort_grid.h"
#include "documents/work_table.h"
#include "platform/db/db_types.h"
#include "platform/db/table.h"
#include "platform/excel/workbook.h"
#include "printforms/printing.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace contracts {

namespace {

// Two separate numberings: these go into keys.picks, the kClName ones below into ShowCodeWithName.
// They do not agree, as 1 is the employees here and the clients there, so a constant of one set
// used in place of the other would compile and address the wrong dictionary.
constexpr int kClPickClient = 10, kClPickEmployee = 1, kClPickDepartment = 16, kClPickCurrency = 17,
              kClPickContractKind = 24, kClPickOrderKind = 27, kClPickCategory = 28, kClPickDriver = 29,
              kClPickClientDepartment = 30;
// The dictionaries a single code of a head label is named from.
constexpr int kClNone = -1, kClNameEmployee = 0, kClNameClient = 1, kClNameOrderKind = 3, kClNameContractKind = 4,
              kClNameCategory = 7, kClNameDepartment = 8, kClNameDriver = 11;

// Both the layout and the row writer ask this, so that the type of a field and the value put into
// it cannot drift apart.
bool clNumberColumn(const QString &field) {
    return field == QLatin1String("Numeris") || field == QLatin1String("Pakeitimas");
}

// The table of the rows shown: a field per column, numbers as numbers so
// that a filter compares them as such, texts (and dates, "yyyy.mm.dd") as
// shown.
db::TableDef clWorkLayout(const QList<ContractListColumn> &columns) {
    // "Nr" comes first and the report's columns follow in their own order. clWorkRow fills its
    // list by the same positions, so the two functions have to change together.
    db::TableDef def;
    def.fields = {documents::WorkField("Nr", db::FieldType::AutoInc)};
    for (const ContractListColumn &c : columns) {
        // The byte array is kept in a variable because WorkField is given a bare pointer into it.
        const QByteArray name = c.field.toLatin1();
        if (clNumberColumn(c.field))
            def.fields.push_back(documents::WorkField(name.constData(), db::FieldType::Integer));
        else if (c.field == QLatin1String("VSuma"))
            def.fields.push_back(documents::WorkField(name.constData(), db::FieldType::Number));
        else
            def.fields.push_back(documents::WorkField(name.constData(), db::FieldType::Alpha, 80));
    }
    def.indexes = {documents::WorkKey()};
    return def;
}

// Makes one record for the layout above. With the columns Numeris, TPav and VSuma, a row numbered
// 12 with the sum 150.5 becomes {null, 12, name, 150.5}, the leading null leaving "Nr" to the
// auto-increment.
QVariantList clWorkRow(const ContractListRow &row, const QList<ContractListColumn> &columns) {
    QVariantList values{QVariant()};
    for (const ContractListColumn &c : columns) {
        const QString cell = contractListCell(row, c.field);
        // An empty cell is stored as null, so a missing number does not turn into 0 through
        // toInt(). For VSuma the cell text decides just whether there is a value; the value itself
        // is taken from the row, unaffected by how the text was formatted.
        if (cell.isEmpty())
            values << QVariant();
        else if (clNumberColumn(c.field))
            values << cell.toInt();
        else if (c.field == QLatin1String("VSuma"))
            values << row.VSuma;
        else
            values << cell;
    }
    return values;
}

// A group with no button checked returns a null button, which becomes an empty caption.
QString clChecked(const QButtonGroup *g) {
    const QAbstractButton *b = g->checkedButton();
    return b ? b->text() : QString();
}

QString clTrim(const QLineEdit *e) { return e->text().trimmed(); }

}  // namespace

// ---------------------------------------------------------------- contract query

TPoFSutartSarUzkl::TPoFSutartSarUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("TPoFSutartSarUzkl"));
    setProperty("helpContext", 73005);
    setWindowTitle(QStringLiteral("Sutarčių sąrašas"));
    QVBoxLayout *v = nullptr;
    QGridLayout *grid = queryGrid(&v);
    // Builds one row with a caption and two edits. The edits are handed back through pointers to
    // the members, because request() and the period picker in eventFilter use both ends later.
    const auto pair = [&](int row, const char *caption, const char *a, const char *b, QLineEdit **ea,
                          QLineEdit **eb) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        *ea = queryEdit(a);
        *eb = queryEdit(b);
        grid->addWidget(*ea, row, 1);
        grid->addWidget(*eb, row, 2);
    };
    pair(0, "Galiojimas baigiasi (nuo, iki)", "EditBaigiasiNuo", "EditBaigiasiIki", &EditBaigiasiNuo, &EditBaigiasiIki);
    pair(1, "Galiojimas prasideda (nuo, iki)", "EditPrasidedaNuo", "EditPrasidedaIki", &EditPrasidedaNuo,
         &EditPrasidedaIki);
    pair(2, "Pasirašytos (nuo, iki)", "EditSudarytuNuo", "EditSudarytuIki", &EditSudarytuNuo, &EditSudarytuIki);
    EditKlientas = labelledEdit(grid, "EditKlientas", "Klientas", 3);
    EditKlientuGrupe = labelledEdit(grid, "EditKlientuGrupe", "Klientų kategorija", 4);
    EditSutartiesRusis = labelledEdit(grid, "EditSutartiesRusis", "Sutarties rūšis", 5);
    EditAsmuo = labelledEdit(grid, "EditAsmuo", "Asmuo", 6);
    EditIniciatorius = labelledEdit(grid, "EditIniciatorius", "Iniciatorius", 7);
    EditKuratorius = labelledEdit(grid, "EditKuratorius", "Kuratorius", 8);
    EditPadalinys = labelledEdit(grid, "EditPadalinys", "Padalinys", 9);
    EditValiuta = labelledEdit(grid, "EditValiuta", "Valiuta", 10);
    ComboBoxGrupavimas = new QComboBox(this);
    ComboBoxGrupavimas->setObjectName(QStringLiteral("ComboBoxGrupavimas"));
    // The blank first entry stands for no grouping and is the one selected at the start. request()
    // passes on the text of the entry and not its index, so rewording an entry changes what the
    // report receives.
    ComboBoxGrupavimas->addItems({QString(), QStringLiteral("Kliento kategorija"), QStringLiteral("Miestas"),
                                  QStringLiteral("Agentas"), QStringLiteral("Valiuta")});
    // Click focus takes the box out of the Tab order, so the keyboard runs through the edits
    // without stopping here.
    ComboBoxGrupavimas->setFocusPolicy(Qt::ClickFocus);
    grid->addWidget(new QLabel(QStringLiteral("Grupavimas"), this), 11, 0);
    grid->addWidget(ComboBoxGrupavimas, 11, 1, 1, 2);
    auto *radios = new QHBoxLayout;
    v->addLayout(radios);
    // request() passes the id of the checked button as side, and the report window reads side 1 as
    // purchases. "Pirkimo" therefore has to keep the id 1.
    RadioGroupSutartys = reportRadioBox(this, radios, "RadioGroupSutartys", QStringLiteral(" Sutartys "),
                                    {QStringLiteral("Pardavimo"), QStringLiteral("Pirkimo")});
    RadioGroupForma = reportRadioBox(this, radios, "RadioGroupForma", QStringLiteral(" Forma "),
                                 {QStringLiteral("Trumpa"), QStringLiteral("Detali")});
    RadioGroupRusiavimas =
        reportRadioBox(this, radios, "RadioGroupRusiavimas", QStringLiteral(" Rūšiuoti pagal "),
                   {QStringLiteral("Numeris"), QStringLiteral("Sutarties numeris"), QStringLiteral("Klientas "),
                    QStringLiteral("Data")});
    RadioGroupPozymis = reportRadioBox(this, radios, "RadioGroupPozymis", QStringLiteral(" Požymis "),
                                   {QStringLiteral("Visos"), QStringLiteral("Neatsiskaityta"),
                                    QStringLiteral("Atsiskatyta")});
    CheckBox1 = new QCheckBox(QStringLiteral("Pridėti  pagr.padalinio poskyrius"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setFocusPolicy(Qt::NoFocus);
    v->addWidget(CheckBox1);
    // rememberRow creates the check box and the button through the two pointers, so neither can be
    // named or used before this line.
    v->addLayout(rememberRow(&CheckBoxItsiminti, &SpeedButton1, "SpeedButton1"));
    CheckBoxItsiminti->setObjectName(QStringLiteral("CheckBoxItsiminti"));
    CheckBoxItsiminti->setText(QStringLiteral("Įsiminti parametrus"));
    // Ties each edit to the dictionary its codes are picked from. The three person fields,
    // EditAsmuo, EditIniciatorius and EditKuratorius, share the employee list.
    keys.picks = {{EditKlientas, kClPickClient},       {EditKlientuGrupe, kClPickCategory},
                  {EditSutartiesRusis, kClPickContractKind}, {EditAsmuo, kClPickEmployee},
                  {EditIniciatorius, kClPickEmployee}, {EditKuratorius, kClPickEmployee},
                  {EditValiuta, kClPickCurrency},      {EditPadalinys, kClPickDepartment}};
    keys.last = EditValiuta;
    // Called when all the fields, radio groups and check boxes of the window exist and have their
    // object names. A new parameter control belongs above this line.
    rememberParameters(CheckBoxItsiminti, SpeedButton1);
    EditBaigiasiNuo->setFocus();
}

TPoFSutartSarUzkl::~TPoFSutartSarUzkl() = default;

bool TPoFSutartSarUzkl::eventFilter(QObject *o, QEvent *e) {
    // '+' in either edit of a date pair opens the period picker for the pair.
    if (e->type() == QEvent::KeyPress) {
        const std::pair<QLineEdit *, QLineEdit *> pairs[] = {{EditBaigiasiNuo, EditBaigiasiIki},
                                                             {EditPrasidedaNuo, EditPrasidedaIki},
                                                             {EditSudarytuNuo, EditSudarytuIki}};
        auto *k = static_cast<QKeyEvent *>(e);
        for (const auto &[from, to] : pairs) {
            // A key without text, such as an arrow, is passed over, since at(0) needs at least one
            // character. Otherwise the pair that contains the edit is used, whichever end has the
            // focus: a key in EditPrasidedaIki works on EditPrasidedaNuo and EditPrasidedaIki
            // together.
            if ((o != from && o != to) || k->text().isEmpty()) continue;
            QChar key = k->text().at(0);
            core::PickPeriodRangeOnKey(from, to, &key);
            // A cleared character means the picker has used the key, so it must not reach the edit
            // as typed text.
            if (key.isNull()) return true;
        }
    }
    return ReportQueryWindow::eventFilter(o, e);
}

// Copies the fields as trimmed text without checking them. Dates stay as typed here, since their
// conversion belongs to the build of the report.
ContractListRequest TPoFSutartSarUzkl::request() const {
    ContractListRequest r;
    r.caption = windowTitle();
    r.endsFrom = clTrim(EditBaigiasiNuo);
    r.endsTo = clTrim(EditBaigiasiIki);
    r.startsFrom = clTrim(EditPrasidedaNuo);
    r.startsTo = clTrim(EditPrasidedaIki);
    r.signedFrom = clTrim(EditSudarytuNuo);
    r.signedTo = clTrim(EditSudarytuIki);
    r.clients = clTrim(EditKlientas);
    r.clientCategories = clTrim(EditKlientuGrupe);
    r.kinds = clTrim(EditSutartiesRusis);
    r.persons = clTrim(EditAsmuo);
    r.initiators = clTrim(EditIniciatorius);
    r.curators = clTrim(EditKuratorius);
    r.currencies = clTrim(EditValiuta);
    r.departments = clTrim(EditPadalinys);
    // checkedId() is -1 when no button of the group is checked; qMax turns that into 0, the first
    // choice.
    r.side = qMax(0, RadioGroupSutartys->checkedId());
    r.sort = qMax(0, RadioGroupRusiavimas->checkedId());
    r.form = qMax(0, RadioGroupForma->checkedId());
    r.state = qMax(0, RadioGroupPozymis->checkedId());
    r.formCaption = clChecked(RadioGroupForma);
    r.stateCaption = clChecked(RadioGroupPozymis);
    r.grouping = ComboBoxGrupavimas->currentText();
    // Selects the contract columns, captions and dictionaries in the report window. side stays 0
    // or 1 in this mode, while orders use 2 and 3.
    r.contractsMode = true;
    r.addSubDepartments = CheckBox1->isChecked();
    return r;
}

void TPoFSutartSarUzkl::recordOk() {
    const ContractListRequest r = request();
    // A date that is none is shown by the report's build, which then opens nothing.
    openReport(new TPoFSutartSarAts(r));
}

// ---------------------------------------------------------------- order query

TPoFUzsakSarUzkl::TPoFUzsakSarUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("TPoFUzsakSarUzkl"));
    setProperty("helpContext", 73006);
    setWindowTitle(QStringLiteral("Užsakymų sąrašas"));
    QVBoxLayout *v = nullptr;
    QGridLayout *grid = queryGrid(&v);
    EditLaikotarpis = labelledEdit(grid, "EditLaikotarpis", "Laikotarpis", 0);
    EditKlientas = labelledEdit(grid, "EditKlientas", "Klientas", 1);
    EditKlientuGrupe = labelledEdit(grid, "EditKlientuGrupe", "Klientų kategorija", 2);
    EditSutartiesRusis = labelledEdit(grid, "EditSutartiesRusis", "Užsakymo rūšis", 3);
    EditAsmuo = labelledEdit(grid, "EditAsmuo", "Asmuo", 4);
    EditPadalinys = labelledEdit(grid, "EditPadalinys", "Padalinys", 5);
    EditVairuotojas = labelledEdit(grid, "EditVairuotojas", "Vairuotojas", 6);
    EditTpPadalinys = labelledEdit(grid, "EditTpPadalinys", "Kliento padalinys", 7);
    EditValiuta = labelledEdit(grid, "EditValiuta", "Valiuta", 8);
    auto *radios = new QHBoxLayout;
    v->addLayout(radios);
    RadioGroupSutartys = reportRadioBox(this, radios, "RadioGroupSutartys", QStringLiteral(" Užsakymai "),
                                    {QStringLiteral("Pardavimo"), QStringLiteral("Pirkimo")});
    RadioGroupRusiavimas =
        reportRadioBox(this, radios, "RadioGroupRusiavimas", QStringLiteral(" Rūšiuoti pagal "),
                   {QStringLiteral("Numeris"), QStringLiteral("Užsakymo numeris"), QStringLiteral("Klientas "),
                    QStringLiteral("Data")});
    RadioGroupPozymis = reportRadioBox(this, radios, "RadioGroupPozymis", QStringLiteral(" Požymis "),
                                   {QStringLiteral("Visi"), QStringLiteral("Neatsiskaityta"),
                                    QStringLiteral("Atsiskaityta")});
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    CheckBoxIsiminti->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    CheckBoxIsiminti->setText(QStringLiteral("Įsiminti parametrus"));
    keys.period = EditLaikotarpis;
    // request() recognizes a forgotten period by the edit being blank, so a blank edit has to
    // reach it unaltered.
    keys.normalizeBlankPeriod = false;
    // The field named EditSutartiesRusis picks from the order kinds here, whereas the contract
    // query ties the same name to the contract kinds.
    keys.picks = {{EditKlientas, kClPickClient},    {EditKlientuGrupe, kClPickCategory},
                  {EditSutartiesRusis, kClPickOrderKind}, {EditAsmuo, kClPickEmployee},
                  {EditPadalinys, kClPickDepartment}, {EditVairuotojas, kClPickDriver},
                  {EditTpPadalinys, kClPickClientDepartment}, {EditValiuta, kClPickCurrency}};
    keys.last = EditValiuta;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    EditLaikotarpis->setFocus();
}

TPoFUzsakSarUzkl::~TPoFUzsakSarUzkl() = default;

bool TPoFUzsakSarUzkl::eventFilter(QObject *o, QEvent *e) {
    // The client's departments need the client first.
    if (o == EditTpPadalinys && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Only printable characters are held back. Tab, Enter and Backspace go through even
        // without a client, so the user can still leave the field and go to choose one.
        if (!k->text().isEmpty() && k->text().at(0).isPrint()) {
            if (clTrim(EditKlientas).isEmpty()) {
                core::ShowErrorByCode(0, QStringLiteral("Pirmiau pasirinkite klientą."));
                return true;
            }
            // The client is written into the shared pick state before the base class handles the
            // key, because that is where a pick list may be opened. Setting it again on each
            // printable key keeps it in step with a client changed meanwhile.
            core::pickState().PickFilterValue = clTrim(EditKlientas);
        }
    }
    return ReportQueryWindow::eventFilter(o, e);
}

// Gives no request when the period is blank, after telling the user so. Otherwise the period is
// split into its two ends, which travel in signedFrom and signedTo, the fields that hold the
// signing dates for contracts.
std::optional<ContractListRequest> TPoFUzsakSarUzkl::request() {
    QString from, to;
    if (EditLaikotarpis->text().trimmed().isEmpty()) {
        core::ShowMessageBox(3, QStringLiteral("Nurodykite ataskaitos laikotarpį."));
        return std::nullopt;
    }
    normalizePeriod(EditLaikotarpis, &from, &to);
    ContractListRequest r;
    r.caption = windowTitle();
    r.signedFrom = from;
    r.signedTo = to;
    r.clients = clTrim(EditKlientas);
    r.clientCategories = clTrim(EditKlientuGrupe);
    r.kinds = clTrim(EditSutartiesRusis);
    r.persons = clTrim(EditAsmuo);
    r.departments = clTrim(EditPadalinys);
    r.currencies = clTrim(EditValiuta);
    r.drivers = clTrim(EditVairuotojas);
    r.clientDepartments = clTrim(EditTpPadalinys);
    // Orders take the sides above the contract ones: a sales order list is 0 + 2 = 2 and a
    // purchase one 1 + 2 = 3. With nothing checked, qMax makes the id 0 and the result is 2.
    r.side = qMax(0, RadioGroupSutartys->checkedId()) + 2;
    r.sort = qMax(0, RadioGroupRusiavimas->checkedId());
    r.state = qMax(0, RadioGroupPozymis->checkedId());
    r.contractsMode = false;
    return r;
}

void TPoFUzsakSarUzkl::recordOk() {
    const std::optional<ContractListRequest> r = request();
    // The message has already been shown by request(), so there is nothing to add here.
    if (!r) return;
    openReport(new TPoFSutartSarAts(*r));
}

// ---------------------------------------------------------------- report window

TPoFSutartSarAts::TPoFSutartSarAts(const ContractListRequest &request, QWidget *parent)
    : ReportResultWindow(true, parent), request_(request) {
    setObjectName(QStringLiteral("TPoFSutartSarAts"));
    setProperty("helpContext", 73010);
    // The window deletes itself on closing, so no pointer to it may be kept beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    setWindowTitle(request.caption);
    const bool orders = !request.contractsMode;
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout, *right = new QVBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 1);
    v->addLayout(top);
    // Each label keeps its caption; the value follows it.
    // The value goes to the printed form too (in *value).
    const auto labelled = [this](QVBoxLayout *into, const char *name, const QString &caption, int kind,
                                 const QString &text, QString *value = nullptr) {
        // ShowCodeWithName writes its result into the label, so the text is read back from there.
        // It must be stored in *value before the caption is put in front: for purchase contracts
        // print_.side gets "Pirkimo" and the label then reads "Sutartys: Pirkimo".
        auto *l = headLabel(into, name);
        if (kind != kClNone) {
            core::ShowCodeWithName(kind, text, l);
        } else {
            l->setText(text);
        }
        if (value) *value = l->text();
        l->setText(caption + QLatin1Char(' ') + l->text());
        return l;
    };
    // Side 1 is purchase contracts and side 3 purchase orders; the rest is labelled as sales.
    const bool purchase = request.side == 1 || request.side == 3;
    LabelPasirasytos = labelled(left, "LabelPasirasytos", orders ? QStringLiteral("Laikotarpis") : QStringLiteral("Pasirašytos:"),
                                kClNone, LaikotarpisText(request.signedFrom, request.signedTo));
    LabelKlientuKat = labelled(left, "LabelKlientuKat", QStringLiteral("Klientų kat:"), kClNameCategory,
                               request.clientCategories, &print_.category);
    LabelKlientas = labelled(left, "LabelKlientas", QStringLiteral("Klientas:"), kClNameClient, request.clients,
                             &print_.client);
    LabelRusis = labelled(left, "LabelRusis", QStringLiteral("Rūšis:"), orders ? kClNameOrderKind : kClNameContractKind,
                          request.kinds, &print_.kind);
    LabelAsmuo = labelled(left, "LabelAsmuo", QStringLiteral("Asmuo:"), kClNameEmployee, request.persons,
                          &print_.person);
    LabelPadalinys = labelled(left, "LabelPadalinys", QStringLiteral("Padalinys:"), kClNameDepartment,
                              request.departments, &print_.department);
    LabelSutartys = labelled(right, "LabelSutartys", orders ? QStringLiteral("Užsakymai") : QStringLiteral("Sutartys:"),
                             kClNone, purchase ? QStringLiteral("Pirkimo") : QStringLiteral("Pardavimo"), &print_.side);
    LabelBaigiasi = labelled(right, "LabelBaigiasi", QStringLiteral("Galioj. baigiasi:"), kClNone,
                             LaikotarpisText(request.endsFrom, request.endsTo));
    LabelPrasideda = labelled(right, "LabelPrasideda", QStringLiteral("Galioj. prasideda:"), kClNone,
                              LaikotarpisText(request.startsFrom, request.startsTo));
    LabelForma = labelled(right, "LabelForma", QStringLiteral("Forma:"), kClNone, request.formCaption);
    LabelPozymis = labelled(right, "LabelPozymis", QStringLiteral("Požymis:"), kClNone, request.stateCaption);
    LabelVairuotojas = labelled(right, "LabelVairuotojas", QStringLiteral("Vairuotojas:"), kClNameDriver, request.drivers,
                                &print_.driver);
    // Contract requests carry no drivers, and order requests may leave them blank. Clearing the
    // label avoids a caption with nothing after it.
    if (request.drivers.isEmpty()) LabelVairuotojas->clear();
    LabelIniciatorius = headLabel(right, "LabelIniciatorius");
    // Shown as the codes were typed, with no name looked up. The printed value includes the
    // caption, unlike the values stored by labelled(), so the printed form must not add it a
    // second time. With no initiators both the label and the printed value stay empty; the
    // curators below work the same way.
    if (!request.initiators.isEmpty()) {
        print_.initiator = QStringLiteral("Iniciatorius: ") + request.initiators;
        LabelIniciatorius->setText(print_.initiator);
    }
    LabelKuratorius = headLabel(right, "LabelKuratorius");
    if (!request.curators.isEmpty()) {
        print_.curator = QStringLiteral("Kuratorius: ") + request.curators;
        LabelKuratorius->setText(print_.curator);
    }
    if (orders) {
        // Orders have no validity, state or form of their own here.
        for (QLabel *l : {LabelBaigiasi, LabelPrasideda, LabelForma, LabelPozymis}) l->hide();
    }
    sbXLS = excelButton("sbXLS");
    sbXLS->setFocusPolicy(Qt::NoFocus);
    top->addWidget(sbXLS, 0, Qt::AlignTop);

    // One list of columns serves the work table, its rows, the grid, the filter fields and the
    // Excel sheet. It has to be set before any of them and stay unchanged afterwards, as they
    // match it by position or by field name.
    columns_ = contractListColumns(request.contractsMode);
    FilterButton1 = new core::TFilterButton(this);
    FilterButton1->setObjectName(QStringLiteral("FilterButton1"));
    FilterButton1->setText(QStringLiteral("Filtras"));
    FindButton1 = new core::TFindButton(this);
    FindButton1->setObjectName(QStringLiteral("FindButton1"));
    FindButton1->setText(QStringLiteral("Paieška"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(FilterButton1);
    buttons->addWidget(FindButton1);
    buttons->addStretch(1);
    v->addLayout(buttons);
    AtaskGrid = new core::TDBSortGrid(this);
    AtaskGrid->setObjectName(QStringLiteral("AtaskGrid"));
    AtaskGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    AtaskGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    AtaskGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AtaskGrid->verticalHeader()->hide();
    v->addWidget(AtaskGrid, 1);
    LabelIrasu = headLabel(v, "LabelIrasu");
    LabelIrasu->setText(QStringLiteral("Sutarčių skaičius: 0"));
    resize(900, 520);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });

    const QString dataFolder = core::session().dataFolder;
    // A conversion error (a date that is none) stops here, before any query.
    const ContractListRequest copy = request_;
    // Everything below reads report_, so it has to be filled first. An exception from here leaves
    // the constructor, and the destructor body then does not run; at this point neither the grid
    // nor the buttons have been given table_, so nothing needs detaching.
    buildWithProgress([&](core::WorkProgress &progress) { report_ = BuildContractList(dataFolder, copy, &progress); });
    // The rows go into the window's own table, which the grid, the filter
    // and the search read.
    rows_ = std::make_unique<documents::WorkTable>(core::session().workFolder, QStringLiteral("SutartSar"),
                                                   clWorkLayout(columns_));
    QList<QVariantList> rows;
    for (const ContractListRow &row : std::as_const(report_.rows)) rows << clWorkRow(row, columns_);
    // The rows are written before table_ is opened on the same folder and name, so the cursor
    // starts on the finished table.
    rows_->replace(rows);
    table_ = std::make_unique<db::Table>(rows_->folder(), rows_->name());
    table_->open(db::OpenMode::ReadOnly);
    table_->first();
    source_ = new core::TDataSource(this);
    source_->setTable(table_.get());
    QList<core::GridColumn> gridColumns;
    QList<core::FilterField> fields;
    for (const ContractListColumn &c : std::as_const(columns_)) {
        // The sum is the one column with a number format; an empty format leaves the others as
        // they are. The filter and search fields are gathered in the same pass, so they offer the
        // grid's columns under the same titles.
        gridColumns << core::GridColumn{c.field, c.title, c.field == QLatin1String("VSuma") ? QStringLiteral("0.00") : QString()};
        core::FilterField f;
        f.name = c.field;
        f.label = c.title;
        fields << f;
    }
    AtaskGrid->setDataSource(source_, gridColumns);
    fields = core::CheckedFields(*table_, fields);
    FilterButton1->SetDBDataSet(table_.get(), fields);
    FindButton1->SetDBDataSet(table_.get(), fields);
    // A new filter can leave the cursor on a record that is no longer kept, so it goes back to the
    // first one before the grid is told to read the data again.
    connect(FilterButton1, &core::TFilterButton::filterChanged, this, [this] {
        table_->first();
        source_->notifyDataSetChanged();
    });
    // The search moves the cursor that the grid also reads, so the grid has just to catch up with
    // it.
    connect(FindButton1, &core::TFindButton::recordFound, this, [this] { AtaskGrid->syncToCursor(); });
    // The grid columns were made from columns_ one for one, so index i means the same column in
    // both. A field not named below keeps the width of 80. For orders the client name gets 220 +
    // 50 + 80 + 80 = 430.
    for (int i = 0; i < columns_.size(); ++i) {
        const QString &f = columns_.at(i).field;
        int w = 80;
        if (f == QLatin1String("TPav")) w = orders ? 220 + 50 + 80 + 80 : 220;  // orders: the room of the columns left out
        else if (f == QLatin1String("SutNumeris")) w = 110;
        else if (f == QLatin1String("Pakeitimas") || f == QLatin1String("Zenklas")) w = 50;
        else if (f == QLatin1String("Numeris") || f == QLatin1String("Klientas")) w = 60;
        else if (f == QLatin1String("VSuma")) w = 90;
        AtaskGrid->setColumnWidth(i, w);
    }
    // The number comes from the report, and the filter handler does not touch it, so it goes on
    // showing the whole list while a filter is set.
    LabelIrasu->setText(QStringLiteral("Įrašų skaičius: ") + QString::number(report_.recordCount));
    // print_ holds a pointer to the member, not a copy, so it is valid as long as this window
    // lives.
    print_.report = &report_;
    AtaskGrid->setFocus();
}

// table_ is a member and goes before the child widgets, which the QWidget base deletes later. The
// grid and the source are therefore cut off from it first.
TPoFSutartSarAts::~TPoFSutartSarAts() {
    AtaskGrid->setDataSource(nullptr);
    if (source_) source_->setTable(nullptr);
}

// The sheet is filled from report_ and columns_, not from the grid's table, so a filter set in the
// window does not narrow it. The heading and the record count are taken as the window shows them.
// What FinishExcel returns is passed on to the caller.
QString TPoFSutartSarAts::sbXLSClick() {
    excel::Workbook book = core::StartExcel(QStringLiteral("Sutarčių sąrašas"));
    fillContractListSheet(book.activeSheet(), report_, columns_, windowTitle(), LabelIrasu->text());
    return core::FinishExcel(book, QStringLiteral("SutSar"));
}

// Hands over print_ by address: the head values collected in the constructor and, through its
// pointer, the report's rows. As with the Excel sheet, the window's filter plays no part.
void TPoFSutartSarAts::recordPrint() { printforms::ShowPrintFormList(kContractListDocumentType, 1, &print_); }

// Registers the list's printing along with the two query windows. The report window has no entry
// of its own, since it needs a request and is opened by their recordOk.
void registerContractListWindows(core::FormRegistry &registry) {
    registerContractListPrinting();
    // A new query window each time, as the menu opens it.
    registerReportQuery<TPoFSutartSarUzkl>(registry, QStringLiteral("TPoFSutartSarUzkl"));
    registerReportQuery<TPoFUzsakSarUzkl>(registry, QStringLiteral("TPoFUzsakSarUzkl"));
}

}  // namespace contracts
