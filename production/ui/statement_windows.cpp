/*
 * Asks for the parameters of the production statement and shows its rows in a report window.
 * TfGamApyskUzkl collects a date and five filters, and on OK passes their texts to a new
 * TfGamApysk. That window builds its labels and rows once, in its constructor, and the grid, the
 * Excel sheet and the printed forms are all fed from them, so the three agree. Data changed later
 * shows up when the statement is opened again, not in a window already open.
 */
#include "production/ui/statement_windows.h"

#include "core/clock.h"
#include "core/excel_handover.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "core/widgets/date_edit.h"
#include "printforms/container.h"
#include "printforms/printing.h"
#include "production/printout_parts.h"
#include "production/production_statement.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace production {

namespace {

// Paired with the query's edits in keys.picks; the two person edits share one value.
constexpr int kPersonPick = 1, kDepartmentPick = 16, kGoodsPick = 7, kGroupPick = 11;
constexpr int kStatementType = 94;

}  // namespace

TfGamApyskUzkl::TfGamApyskUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("TfGamApyskUzkl"));
    setWindowTitle(QStringLiteral("Gamybinė apyskaita"));
    setProperty("helpContext", 63003);
    // The window deletes itself on close, so a pointer kept elsewhere would dangle afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
    Edit1 = new core::TDateEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->installEventFilter(this);
    grid->addWidget(new QLabel(QStringLiteral("Data"), this), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    EditAsmuo = labelledEdit(grid, "EditAsmuo", "Atskaitingo asmens apyvarta", 1);
    EditPadalinys = labelledEdit(grid, "EditPadalinys", "Padalinys", 2);
    EditAsmuo2 = labelledEdit(grid, "EditAsmuo2", "Atskaitingo asmens saldo", 3);
    EditPreke = labelledEdit(grid, "EditPreke", "Atsargos", 4);
    EditGrupe = labelledEdit(grid, "EditGrupe", "Grupė", 5);
    // Filled in by rememberRow and needed just until rememberParameters gets it below, hence a
    // local and not a member.
    QPushButton *clear = nullptr;
    v->addLayout(rememberRow(&CheckBoxIsiminti, &clear, "SpeedButton1"));
    CheckBoxIsiminti->setText(QStringLiteral(" Įsiminti parametrus"));
    // EditAsmuo is the person of the turnover and EditAsmuo2 the person of the balance; they are
    // separate filters all the way down to the query.
    keys.picks = {{EditAsmuo, kPersonPick},
                  {EditAsmuo2, kPersonPick},
                  {EditPadalinys, kDepartmentPick},
                  {EditPreke, kGoodsPick},
                  {EditGrupe, kGroupPick}};
    keys.last = EditGrupe;
    keys.escapeGoesBack = true;
    rememberParameters(CheckBoxIsiminti, clear);
    // Comes after rememberParameters, so a date already in the edit by then is kept and today is
    // just the fallback. The 5th of March 2024 is written as 2024.03.05.
    if (Edit1->text().trimmed().isEmpty()) Edit1->setText(core::today().toString(QStringLiteral("yyyy.MM.dd")));
    Edit1->setFocus();
}

TfGamApyskUzkl::~TfGamApyskUzkl() = default;

void TfGamApyskUzkl::recordOk() {
    // When dateExit refuses the date, no report is opened and the query stays as it is.
    if (!Edit1->dateExit()) return;
    // The arguments follow the constructor of TfGamApysk, not the order on screen: the department
    // is third from the top here but goes last. All six are strings, so the compiler would not
    // notice a swap.
    openReport(new TfGamApysk(Edit1->text(), EditAsmuo->text(), EditAsmuo2->text(), EditPreke->text(),
                              EditGrupe->text(), EditPadalinys->text()));
}

TfGamApysk::TfGamApysk(const QString &date, const QString &person, const QString &balancePerson,
                       const QString &goods, const QString &group, const QString &department, QWidget *parent)
    : ReportResultWindow(false, parent) {
    setObjectName(QStringLiteral("TfGamApysk"));
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    const QString folder = core::session().dataFolder;
    // Built before anything else because the caption and the five heading labels take their texts
    // from it. StatementLabels has its own argument order, with goods, group and department ahead
    // of the two persons.
    labels_ = std::make_unique<ProductionStatementLabels>(
        StatementLabels(folder, date, goods, group, department, person, balancePerson));
    setWindowTitle(labels_->caption);
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    top->addLayout(left, 1);
    LabelPadalinys = headLabel(left, "LabelPadalinys");
    LabelPreke = headLabel(left, "LabelPreke");
    LabelGrupe = headLabel(left, "LabelGrupe");
    LabelAsmuo = headLabel(left, "LabelAsmuo");
    LabelAsmuoS = headLabel(left, "LabelAsmuoS");
    sbXLS = excelButton("sbXLS");
    // Neither button takes the focus, so after a click the keyboard still works in the grid.
    sbXLS->setFocusPolicy(Qt::NoFocus);
    SpeedButton1 = new QPushButton(QStringLiteral("Dokumentai"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("Likučių ataskaitos dokumentai"));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    top->addWidget(sbXLS, 0, Qt::AlignTop);
    top->addWidget(SpeedButton1, 0, Qt::AlignTop);
    v->addLayout(top);
    LabelPadalinys->setText(labels_->department);
    LabelPreke->setText(labels_->goods);
    LabelGrupe->setText(labels_->group);
    LabelAsmuo->setText(labels_->person);
    LabelAsmuoS->setText(labels_->balancePerson);

    ProductionStatementQuery q;
    q.date = date;
    // Both person texts go through StatementPerson, while goods, groups and departments enter the
    // query as they were typed.
    q.turnoverPerson = StatementPerson(person);
    q.balancePerson = StatementPerson(balancePerson);
    q.goods = goods;
    q.groups = group;
    q.departments = department;
    rows_ = std::make_unique<std::vector<ProductionStatementRow>>(BuildProductionStatement(folder, q));
    // Needs labels_ and rows_ to be filled already. It is declared after them in the class, so it
    // is also destroyed before them.
    source_ = StatementPrintSource(*labels_, *rows_);

    // The twelve columns here must keep step with the captions, the texts of each row and the
    // widths given to setColumnWidths.
    model_ = new QStandardItemModel(0, 12, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("Kodas"), QStringLiteral("Pavadinimas"), QStringLiteral("Mvnt"),
                                       QStringLiteral("Kaina"), QStringLiteral("Kiekis"), QStringLiteral("Suma"),
                                       QStringLiteral("Pajamų kiekis"), QStringLiteral("Pajamų suma"),
                                       QStringLiteral("Išl.kiekis"), QStringLiteral("Išl.suma"),
                                       QStringLiteral("Lik.kiekis"), QStringLiteral("Lik.suma")});
    for (const ProductionStatementRow &r : *rows_) {
        // A total row stands for no single item, so its code cell stays blank. Sums use up to 15
        // significant digits without fixed decimals: 1234.50 shows as 1234.5, and a stored
        // 0.30000000000000004 as 0.3.
        const QStringList texts{r.total ? QString() : QString::number(r.Kodas),
                                r.Pavad,
                                r.Mvnt,
                                listPrice(r.Kaina),
                                listQuantity(r.Kiekis),
                                QString::number(r.Suma, 'g', 15),
                                listQuantity(r.KiekisA),
                                QString::number(r.SumaA, 'g', 15),
                                listQuantity(r.KiekisS),
                                QString::number(r.SumaS, 'g', 15),
                                listQuantity(r.KiekisL),
                                QString::number(r.SumaL, 'g', 15)};
        QList<QStandardItem *> items;
        for (int c = 0; c < texts.size(); ++c) {
            auto *item = new QStandardItem(texts[c]);
            // The code and everything from the price on are aligned right; the name and the unit,
            // columns 1 and 2, stay left.
            if (c == 0 || c >= 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items << item;
        }
        // The model takes ownership of the items, so they are not deleted here.
        model_->appendRow(items);
    }
    Grid = reportGrid(model_, 2, true);
    Grid->setObjectName(QStringLiteral("Grid"));
    setColumnWidths(Grid, {56, 220, 44, 64, 64, 72, 96, 92, 72, 72, 72, 72});
    v->addWidget(Grid, 1);
    resize(980, 460);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    Grid->setFocus();
}

// Defined here because the header merely declares the label and row types, and the unique_ptr
// members need them complete to delete them.
TfGamApysk::~TfGamApysk() = default;

// Writes the rows already held, without querying again, so the sheet matches the grid. The result
// of FinishExcel is passed on to the caller.
QString TfGamApysk::sbXLSClick() {
    excel::Workbook book = core::StartExcel(QStringLiteral("Gamybine apyskaita"));
    FillStatementSheet(book.activeSheet(), *labels_, *rows_);
    return core::FinishExcel(book, QStringLiteral("GamApysk"));
}

// The print list gets a plain pointer; the window remains the owner of source_.
void TfGamApysk::SpeedButton1Click() { printforms::ShowPrintFormList(kStatementType, 1, source_.get()); }

void registerStatementWindows(core::FormRegistry &registry) {
    core::registerQueryWindow(registry, QStringLiteral("TfGamApyskUzkl"),
                              [](QMdiArea *area) { return new TfGamApyskUzkl(area); });
}

}  // namespace production
