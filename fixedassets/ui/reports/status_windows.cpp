#include "fixedassets/ui/reports/status_windows.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/excel_handover.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/query_params.h"
#include "fixedassets/reports/fully_depreciated.h"
#include "fixedassets/reports/report_sheet.h"
#include "fixedassets/ui/reports/listing_windows.h"
#include "platform/db/date_text.h"
#include "platform/excel/workbook.h"
#include "printforms/printing.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace fixedassets {

namespace {

constexpr int kFullyDepreciatedType = 45;
const QString kTitle = QStringLiteral("Pilnai nusidėvėjęs ilgalaikis turtas");

}  // namespace

// ---- TFrmITDlg1

TFrmITDlg1::TFrmITDlg1(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmITDlg1"));
    setWindowTitle(kTitle);
    auto *layout = new QVBoxLayout(this);
    auto *dateRow = new QHBoxLayout;
    auto *date = new QLabel(QStringLiteral("Data"), this);
    Edit2 = new QLineEdit(db::dateToText(core::today()), this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    date->setBuddy(Edit2);
    dateRow->addWidget(date);
    dateRow->addWidget(Edit2);
    dateRow->addWidget(new QLabel(QStringLiteral("(einama data įtraukiama)"), this));
    layout->addLayout(dateRow);
    auto *types = new QGroupBox(QStringLiteral("Tipas"), this);
    types->setObjectName(QStringLiteral("RadioGroup1"));
    auto *typeLayout = new QVBoxLayout(types);
    RadioGroup1 = new QButtonGroup(this);
    const char *const texts[] = {"Bendras", "Pagal balansinės sąskaitos", "Pagal padalinius"};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QRadioButton(QString::fromUtf8(texts[i]), types);
        b->setObjectName(QStringLiteral("rbTipas%1").arg(i));
        RadioGroup1->addButton(b, i);
        typeLayout->addWidget(b);
    }
    RadioGroup1->button(0)->setChecked(true);
    layout->addWidget(types);
    auto *codeRow = new QHBoxLayout;
    lblParam = new QLabel(QStringLiteral("Sąskaita"), this);
    lblParam->setObjectName(QStringLiteral("lblParam"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(255);
    codeRow->addWidget(lblParam);
    codeRow->addWidget(Edit1);
    layout->addLayout(codeRow);
    rgForma = new QGroupBox(QStringLiteral(" Forma "), this);
    rgForma->setObjectName(QStringLiteral("rgForma"));
    auto *forms = new QHBoxLayout(rgForma);
    rbDetali = new QRadioButton(QStringLiteral("Detali"), rgForma);
    rbDetali->setObjectName(QStringLiteral("rbDetali"));
    rbTrumpa = new QRadioButton(QStringLiteral("Trumpa"), rgForma);
    rbTrumpa->setObjectName(QStringLiteral("rbTrumpa"));
    rbDetali->setChecked(true);
    forms->addWidget(rbDetali);
    forms->addWidget(rbTrumpa);
    layout->addWidget(rgForma);
    CheckBoxIsiminti = new QCheckBox(QStringLiteral("Įsiminti parametrus"), this);
    CheckBoxIsiminti->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    layout->addWidget(CheckBoxIsiminti);
    auto *buttons = new QHBoxLayout;
    btnBaigti = new QPushButton(QStringLiteral("&Taip"), this);
    btnBaigti->setObjectName(QStringLiteral("btnBaigti"));
    CancelBtn = new QPushButton(QStringLiteral("&Ne"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addStretch(1);
    buttons->addWidget(btnBaigti);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    params_ = new core::TUzklParametrai(this);
    params_->CheckBoxIsiminti = CheckBoxIsiminti;
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    connect(RadioGroup1, &QButtonGroup::idClicked, this, [this](int id) { RadioGroup1Click(id, true); });
    connect(Edit2, &QLineEdit::editingFinished, this, [this] {
        if (const std::optional<QString> d = core::ExpandTypedDate(Edit2->text())) Edit2->setText(*d);
    });
    connect(btnBaigti, &QPushButton::clicked, this, &TFrmITDlg1::btnBaigtiClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmITDlg1::RadioGroup1Click(int type, bool clear) {
    const bool list = type != 0;
    rgForma->setVisible(list);
    lblParam->setVisible(list);
    Edit1->setVisible(list);
    if (!list) return;
    if (clear) Edit1->clear();
    lblParam->setText(type == 1 ? QStringLiteral("Sąskaita") : QStringLiteral("Padalinys"));
}

void TFrmITDlg1::showEvent(QShowEvent *e) {
    FixedAssetReportParameters &p = reportParameters();
    p.condition = {};
    p.listingType = 0;
    p.shortForm = false;
    p.reportDate.clear();
    if (!core::session().pdbPath.isEmpty()) params_->Load(core::session().pdbPath);
    RadioGroup1Click(RadioGroup1->checkedId(), false);
    QDialog::showEvent(e);
    Edit2->setFocus();
}

void TFrmITDlg1::btnBaigtiClick() {
    FixedAssetReportParameters p;
    p.windowName = QStringLiteral("frmNusdTurt");
    p.reportDate = Edit2->text().trimmed();
    p.listingType = qMax(0, RadioGroup1->checkedId());
    p.shortForm = rbTrumpa->isChecked();
    const QString list = p.listingType == 0 ? QString() : Edit1->text().trimmed();
    if (!list.isEmpty()) {
        // Accounts are texts; departments numbers, a non-number refused before any query.
        p.condition = core::BuildValueListCondition(p.listingType == 1 ? QStringLiteral("turtoSask") : QStringLiteral("padal"),
                                                    list, p.listingType == 1 ? QStringLiteral("\"") : QString());
        if (p.listingType == 2)
            for (const QVariant &v : p.condition.binds)
                if (v.typeId() == QMetaType::QString) {
                    core::ShowTranslatedException(core::ConvertError(v.toString().toStdString()));
                    Edit1->setFocus();
                    return;
                }
    }
    p.accepted = true;
    reportParameters() = p;
    core::session().PeriodDialogConfirmed = 1;
    accept();
}

void TFrmITDlg1::done(int r) {
    if (r != QDialog::Accepted) {
        reportParameters().accepted = false;
        core::session().PeriodDialogConfirmed = 0;
    }
    if (!core::session().pdbPath.isEmpty()) params_->Save(core::session().pdbPath);
    QDialog::done(r);
}

bool TFrmITDlg1::eventFilter(QObject *o, QEvent *e) {
    if (o == Edit1 && e->type() == QEvent::KeyPress) {
        const int kind = RadioGroup1->checkedId() == 1 ? 4 : 16;
        if (core::PickOnKey(kind, Edit1, static_cast<QKeyEvent *>(e))) return true;
    }
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// ---- TfrmNusdTurt

TfrmNusdTurt::TfrmNusdTurt(const FixedAssetReportParameters &params, const QString &folder, QWidget *parent)
    : QWidget(parent), params_(params), folder_(folder) {
    setObjectName(QStringLiteral("frmNusdTurt"));
    setWindowTitle(kTitle);
    auto *layout = new QVBoxLayout(this);
    Panel4 = new QLabel(kTitle, this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setAlignment(Qt::AlignCenter);
    QFont bold = Panel4->font();
    bold.setBold(true);
    Panel4->setFont(bold);
    layout->addWidget(Panel4);
    auto *row = new QHBoxLayout;
    Panel5 = new QLabel(QStringLiteral("( ") + params_.reportDate + QStringLiteral(" dienai )"), this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    row->addStretch(1);
    row->addWidget(Panel5);
    row->addWidget(new QLabel(QStringLiteral("( Lt )"), this));
    row->addStretch(1);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("XLS"));
    SpeedButton1->setToolTip(QStringLiteral("Ataskaitą į EXCEL'į"));
    row->addWidget(SpeedButton1);
    layout->addLayout(row);
    sgA = new QTableWidget(this);
    sgA->setObjectName(QStringLiteral("sgA"));
    sgA->setColumnCount(9);
    QStringList headings{QStringLiteral("Eil. Nr."),    QStringLiteral("Šifras"),     QStringLiteral("Inv. Nr."),
                         QStringLiteral("Pavadinimas"), QStringLiteral("Prad. vertė"), QStringLiteral("N. iš viso"),
                         QStringLiteral("Lik. vertė"),  QStringLiteral("Norma, %"),    QStringLiteral("Pajm. data")};
    const bool grouped = params_.listingType == 1 || params_.listingType == 2;
    if (grouped && params_.shortForm) {
        for (int c : {0, 1, 7, 8}) headings[c].clear();
        headings[2] = QStringLiteral("Kodas");
    }
    sgA->setHorizontalHeaderLabels(headings);
    sgA->verticalHeader()->hide();
    const int widths[] = {50, 70, 70, 280, 90, 80, 90, 60, 70};
    for (int c = 0; c < 9; ++c) sgA->setColumnWidth(c, widths[c]);
    layout->addWidget(sgA, 1);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    resize(960, 560);

    FullyDepreciatedRequest r;
    r.date = params_.reportDate;
    r.type = params_.listingType;
    r.condition = params_.condition;
    r.shortForm = params_.shortForm;
    FullyDepreciatedReport report;
    try {
        core::ProgressWindowProgress progress;
        report = BuildFullyDepreciated(folder_, r, &progress);
    } catch (const std::exception &e) {
        core::ShowTranslatedException(e);
    }
    sgA->setRowCount(int(report.rows.size()));
    for (int i = 0; i < report.rows.size(); ++i) {
        const QStringList cells = FullyDepreciatedCells(report.rows.at(i));
        for (int c = 0; c < cells.size(); ++c) sgA->setItem(i, c, new QTableWidgetItem(cells.at(c)));
    }
    if (params_.listingType == 1) Panel4->setText(kTitle + QStringLiteral(" (pagal turto sąskaitą)"));
    if (params_.listingType == 2) Panel4->setText(kTitle + QStringLiteral(" (pagal padalinius)"));
    sgA->setFocus();
}

QList<QStringList> TfrmNusdTurt::printedGrid() const { return GridTexts(sgA); }

QString TfrmNusdTurt::printedTitle() const { return Panel4->text(); }
QString TfrmNusdTurt::printedPeriod() const { return Panel5->text(); }

void TfrmNusdTurt::writeSheet(excel::Sheet &sheet) const {
    QStringList headings;
    for (int c = 0; c < 3; ++c) headings << sgA->horizontalHeaderItem(c)->text();
    headings << QStringLiteral("Pavadinimas") << QStringLiteral("Prad. vertė") << QStringLiteral("N. iš viso")
             << QStringLiteral("Lik. vertė") << sgA->horizontalHeaderItem(7)->text() << sgA->horizontalHeaderItem(8)->text();
    WriteReportGrid(sheet, headings, printedGrid(), 4, 7);
    sheet.setText(2, 1, Panel5->text());
    sheet.setBold(excel::Range(2, 1));
    sheet.setText(2, 9, QStringLiteral("( Lt )"));
}

QString TfrmNusdTurt::SpeedButton1Click() {
    try {
        excel::Workbook book = core::StartExcel(QStringLiteral("NT"));
        writeSheet(book.activeSheet());
        return core::FinishExcel(book, QStringLiteral("NT"));
    } catch (const std::exception &e) {
        core::ShowTranslatedException(e);
        return QString();
    }
}

void TfrmNusdTurt::recordOk() { core::closeInFrame(this); }
void TfrmNusdTurt::recordPrint() { printforms::ShowPrintFormList(kFullyDepreciatedType, 1, this); }

std::array<bool, core::RecordActionCount> TfrmNusdTurt::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionSpausdinti});
}

core::ToolbarState TfrmNusdTurt::toolbarState() const {
    return core::availableOnly({core::ActionGerai, core::ActionSpausdinti});
}

void registerStatusWindows(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TFrmITDlg1"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *) -> QWidget * { return new TFrmITDlg1; });
    registry.registerForm(QStringLiteral("TfrmNusdTurt"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              const FixedAssetReportParameters p = reportParameters();
                              if (!db::textToDate(p.reportDate).isValid()) {
                                  core::ShowTranslatedException(core::ConvertError(p.reportDate.toStdString()));
                                  return nullptr;
                              }
                              auto *w = new TfrmNusdTurt(p, core::session().dataFolder);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace fixedassets
