#include "contracts/ui/reports/contract_list_windows.h"

#include "core/error_messages.h"
#include "core/excel_handover.h"
#include "core/messages.h"
#include "core/prompts.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/period_keys.h"
#include "core/widgets/pick_list.h"
#include "platform/excel/workbook.h"
#include "printforms/printing.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace contracts {

namespace {

constexpr int kClPickClient = 10, kClPickEmployee = 1, kClPickDepartment = 16, kClPickCurrency = 17,
              kClPickContractKind = 24, kClPickOrderKind = 27, kClPickCategory = 28, kClPickDriver = 29,
              kClPickClientDepartment = 30;
// The dictionaries a single code of a head label is named from.
constexpr int kClNone = -1, kClNameEmployee = 0, kClNameClient = 1, kClNameOrderKind = 3, kClNameContractKind = 4,
              kClNameCategory = 7, kClNameDepartment = 8, kClNameDriver = 11;

QButtonGroup *clRadioBox(QWidget *owner, QBoxLayout *into, const char *name, const QString &title,
                         const QStringList &texts) {
    auto *box = new QGroupBox(title, owner);
    box->setObjectName(QString::fromLatin1(name));
    auto *bl = new QVBoxLayout(box);
    auto *group = new QButtonGroup(owner);
    for (int i = 0; i < texts.size(); ++i) {
        auto *b = new QRadioButton(texts.at(i), box);
        b->setObjectName(QStringLiteral("%1Item%2").arg(QString::fromLatin1(name)).arg(i));
        b->setFocusPolicy(Qt::NoFocus);
        group->addButton(b, i);
        bl->addWidget(b);
    }
    group->button(0)->setChecked(true);
    into->addWidget(box);
    return group;
}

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
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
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
    ComboBoxGrupavimas->addItems({QString(), QStringLiteral("Kliento kategorija"), QStringLiteral("Miestas"),
                                  QStringLiteral("Agentas"), QStringLiteral("Valiuta")});
    ComboBoxGrupavimas->setFocusPolicy(Qt::ClickFocus);
    grid->addWidget(new QLabel(QStringLiteral("Grupavimas"), this), 11, 0);
    grid->addWidget(ComboBoxGrupavimas, 11, 1, 1, 2);
    auto *radios = new QHBoxLayout;
    v->addLayout(radios);
    RadioGroupSutartys = clRadioBox(this, radios, "RadioGroupSutartys", QStringLiteral(" Sutartys "),
                                    {QStringLiteral("Pardavimo"), QStringLiteral("Pirkimo")});
    RadioGroupForma = clRadioBox(this, radios, "RadioGroupForma", QStringLiteral(" Forma "),
                                 {QStringLiteral("Trumpa"), QStringLiteral("Detali")});
    RadioGroupRusiavimas =
        clRadioBox(this, radios, "RadioGroupRusiavimas", QStringLiteral(" Rūšiuoti pagal "),
                   {QStringLiteral("Numeris"), QStringLiteral("Sutarties numeris"), QStringLiteral("Klientas "),
                    QStringLiteral("Data")});
    RadioGroupPozymis = clRadioBox(this, radios, "RadioGroupPozymis", QStringLiteral(" Požymis "),
                                   {QStringLiteral("Visos"), QStringLiteral("Neatsiskaityta"),
                                    QStringLiteral("Atsiskatyta")});
    CheckBox1 = new QCheckBox(QStringLiteral("Pridėti  pagr.padalinio poskyrius"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setFocusPolicy(Qt::NoFocus);
    v->addWidget(CheckBox1);
    v->addLayout(rememberRow(&CheckBoxItsiminti, &SpeedButton1, "SpeedButton1"));
    CheckBoxItsiminti->setObjectName(QStringLiteral("CheckBoxItsiminti"));
    CheckBoxItsiminti->setText(QStringLiteral("Įsiminti parametrus"));
    keys.picks = {{EditKlientas, kClPickClient},       {EditKlientuGrupe, kClPickCategory},
                  {EditSutartiesRusis, kClPickContractKind}, {EditAsmuo, kClPickEmployee},
                  {EditIniciatorius, kClPickEmployee}, {EditKuratorius, kClPickEmployee},
                  {EditValiuta, kClPickCurrency},      {EditPadalinys, kClPickDepartment}};
    keys.last = EditValiuta;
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
            if ((o != from && o != to) || k->text().isEmpty()) continue;
            QChar key = k->text().at(0);
            core::PickPeriodRangeOnKey(from, to, &key);
            if (key.isNull()) return true;
        }
    }
    return ReportQueryWindow::eventFilter(o, e);
}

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
    r.side = qMax(0, RadioGroupSutartys->checkedId());
    r.sort = qMax(0, RadioGroupRusiavimas->checkedId());
    r.form = qMax(0, RadioGroupForma->checkedId());
    r.state = qMax(0, RadioGroupPozymis->checkedId());
    r.formCaption = clChecked(RadioGroupForma);
    r.stateCaption = clChecked(RadioGroupPozymis);
    r.grouping = ComboBoxGrupavimas->currentText();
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
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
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
    RadioGroupSutartys = clRadioBox(this, radios, "RadioGroupSutartys", QStringLiteral(" Užsakymai "),
                                    {QStringLiteral("Pardavimo"), QStringLiteral("Pirkimo")});
    RadioGroupRusiavimas =
        clRadioBox(this, radios, "RadioGroupRusiavimas", QStringLiteral(" Rūšiuoti pagal "),
                   {QStringLiteral("Numeris"), QStringLiteral("Užsakymo numeris"), QStringLiteral("Klientas "),
                    QStringLiteral("Data")});
    RadioGroupPozymis = clRadioBox(this, radios, "RadioGroupPozymis", QStringLiteral(" Požymis "),
                                   {QStringLiteral("Visi"), QStringLiteral("Neatsiskaityta"),
                                    QStringLiteral("Atsiskaityta")});
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    CheckBoxIsiminti->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    CheckBoxIsiminti->setText(QStringLiteral("Įsiminti parametrus"));
    keys.period = EditLaikotarpis;
    keys.normalizeBlankPeriod = false;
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
        if (!k->text().isEmpty() && k->text().at(0).isPrint()) {
            if (clTrim(EditKlientas).isEmpty()) {
                core::ShowErrorByCode(0, QStringLiteral("Pirmiau pasirinkite klientą."));
                return true;
            }
            core::pickState().PickFilterValue = clTrim(EditKlientas);
        }
    }
    return ReportQueryWindow::eventFilter(o, e);
}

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
    r.side = qMax(0, RadioGroupSutartys->checkedId()) + 2;
    r.sort = qMax(0, RadioGroupRusiavimas->checkedId());
    r.state = qMax(0, RadioGroupPozymis->checkedId());
    r.contractsMode = false;
    return r;
}

void TPoFUzsakSarUzkl::recordOk() {
    const std::optional<ContractListRequest> r = request();
    if (!r) return;
    openReport(new TPoFSutartSarAts(*r));
}

// ---------------------------------------------------------------- report window

TPoFSutartSarAts::TPoFSutartSarAts(const ContractListRequest &request, QWidget *parent)
    : ReportResultWindow(true, parent), request_(request) {
    setObjectName(QStringLiteral("TPoFSutartSarAts"));
    setProperty("helpContext", 73010);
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
    if (request.drivers.isEmpty()) LabelVairuotojas->clear();
    LabelIniciatorius = headLabel(right, "LabelIniciatorius");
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

    columns_ = contractListColumns(request.contractsMode);
    model_ = new QStandardItemModel(0, int(columns_.size()), this);
    QStringList titles;
    for (const ContractListColumn &c : std::as_const(columns_)) titles << c.title;
    model_->setHorizontalHeaderLabels(titles);
    AtaskGrid = reportGrid(model_, 2, true);
    AtaskGrid->setObjectName(QStringLiteral("AtaskGrid"));
    v->addWidget(AtaskGrid, 1);
    LabelIrasu = headLabel(v, "LabelIrasu");
    LabelIrasu->setText(QStringLiteral("Sutarčių skaičius: 0"));
    resize(900, 520);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });

    const QString dataFolder = core::session().dataFolder;
    // A conversion error (a date that is none) stops here, before any query.
    const ContractListRequest copy = request_;
    buildWithProgress([&](core::WorkProgress &progress) { report_ = BuildContractList(dataFolder, copy, &progress); });
    for (const ContractListRow &row : std::as_const(report_.rows)) {
        QList<QStandardItem *> items;
        for (const ContractListColumn &c : std::as_const(columns_)) {
            auto *item = new QStandardItem(contractListCell(row, c.field));
            if (c.field == QLatin1String("VSuma") || c.field == QLatin1String("Numeris") ||
                c.field == QLatin1String("Pakeitimas") || c.field == QLatin1String("Klientas"))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items << item;
        }
        model_->appendRow(items);
    }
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
    LabelIrasu->setText(QStringLiteral("Įrašų skaičius: ") + QString::number(report_.recordCount));
    print_.report = &report_;
    AtaskGrid->setFocus();
}

QString TPoFSutartSarAts::sbXLSClick() {
    excel::Workbook book = core::StartExcel(QStringLiteral("Sutarčių sąrašas"));
    fillContractListSheet(book.activeSheet(), report_, columns_, windowTitle(), LabelIrasu->text());
    return core::FinishExcel(book, QStringLiteral("SutSar"));
}

void TPoFSutartSarAts::recordPrint() { printforms::ShowPrintFormList(kContractListDocumentType, 1, &print_); }

void registerContractListWindows(core::FormRegistry &registry) {
    registerContractListPrinting();
    // A new query window each time, as the menu opens it.
    registry.registerForm(QStringLiteral("TPoFSutartSarUzkl"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              QWidget *w = new TPoFSutartSarUzkl(area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    registry.registerForm(QStringLiteral("TPoFUzsakSarUzkl"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              QWidget *w = new TPoFUzsakSarUzkl(area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace contracts
