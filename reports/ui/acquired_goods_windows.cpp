/*
 * Collects a period, filters and two radio choices into one AcquiredGoodsParams, and shows the
 * register built from them in an editable grid. Confirming the query window checks the parameters
 * and passes them to an opener, which starts a separate register window. That window owns the
 * register, and its grid model, printed forms, workbook and CSV text all work on this one object.
 * The register has to be built before the model is reloaded and before captions, labels and totals
 * are read from it.
 */
#include "reports/ui/acquired_goods_windows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/wait_cursor.h"
#include "printforms/printing.h"
#include "reports/ui/csv_output.h"
#include "reports/ui/radio_group.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace trade {

namespace {

// The pick-list kinds of the edits.
enum AcquiredPick { kAgPickClients = 10, kAgPickCurrencies = 17, kAgPickCategories = 28 };

// The register's grid: the work table's rows, edited in place in the columns
// the register allows; no row is added or removed.
class AgRegisterModel : public QAbstractTableModel {
public:
    // Keeps a reference, not a copy: cell reads and edits go straight to the register, which must
    // stay alive as long as a view can call the model.
    AgRegisterModel(AcquiredGoodsRegister &reg, QObject *parent) : QAbstractTableModel(parent), reg_(reg) {}
    // Row count and titles are cached here, so the model shows nothing until the first call and
    // has to be reloaded whenever the register is rebuilt. The reset pair makes attached views
    // drop their old indexes.
    void reload() {
        beginResetModel();
        rows_ = reg_.rowCount();
        titles_ = reg_.titles();
        endResetModel();
    }
    // The table is flat: a valid parent is a cell, and cells have no children.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : agcColumns;
    }
    QVariant data(const QModelIndex &index, int role) const override {
        // The row is checked against the cached count, so the register is not asked for rows the
        // views have not been told about.
        if (!index.isValid() || index.row() >= rows_) return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole) return reg_.cell(index.row(), index.column());
        if (role == Qt::TextAlignmentRole) {
            const int c = index.column();
            // These four amount columns line up on the right, the others on the left.
            const bool number = c == agcVsuma || c == agcPVMvsuma || c == agcSuma || c == agcPVMsuma;
            return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        }
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        // The register decides which columns accept input; the base flags alone would leave the
        // whole grid read-only.
        if (index.isValid() && AcquiredGoodsRegister::editable(index.column())) f |= Qt::ItemIsEditable;
        return f;
    }
    // The typed value reaches the register as text. If setCell refuses it, false is returned and
    // no change is signalled, so the view goes on showing what the register holds.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override {
        if (!index.isValid() || role != Qt::EditRole) return false;
        if (!reg_.setCell(index.row(), index.column(), value.toString())) return false;
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
        return true;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= agcColumns)
            return QAbstractTableModel::headerData(section, orientation, role);
        // Before the first reload the title list is empty, and value() then gives an empty string
        // where at() would fail. Row headers went to the base class above, which numbers them from
        // 1.
        return titles_.value(section);
    }

private:
    AcquiredGoodsRegister &reg_;
    int rows_ = 0;
    QStringList titles_;
};

}  // namespace

// ---------------------------------------------------------------- query window

TfPirkimESUzkl::TfPirkimESUzkl(QMdiArea *area, QWidget *parent) : TradeQueryWindow(area, parent) {
    // queryFrame fills the edit pointers through the addresses given here, so nothing may use them
    // earlier. The period passes 0, which is none of the pick-list kinds.
    QVBoxLayout *v = queryFrame("fPirkimESUzkl", QString::fromUtf8(kAcquiredGoodsCaption), kAcquiredGoodsHelpContext,
                                {{&EditLaikotarpis, "EditLaikotarpis", "Ataskaitinis laikotarpis", 0},
                                 {&KlientasEdit, "KlientasEdit", "Klientas", kAgPickClients},
                                 {&KategorEdit, "KategorEdit", "Kliento kategorija", kAgPickCategories},
                                 {&ValiutaEdit, "ValiutaEdit", "Valiuta", kAgPickCurrencies}});
    // The position of the choice travels as p.form, so the order of the captions matters: 0 is
    // short by invoice, 1 is detailed by goods.
    RadioGroup1 = new JournalRadioGroup(this, "RadioGroup1", QString(),
                                        {QStringLiteral("Trumpa pagal faktūras"), QStringLiteral("Detali pagal prekes")});
    v->addWidget(RadioGroup1);
    // Passed on as p.documents in the same way: 0 purchases, 1 returns, 2 both.
    RadioGroupForma = new JournalRadioGroup(
        this, "RadioGroupForma", QStringLiteral("Faktūros"),
        {QStringLiteral("Pirkimai"), QStringLiteral("Grąžinimai"), QStringLiteral("Visos")});
    v->addWidget(RadioGroupForma);
    rememberFoot(v);
    // The class name given here must be the one the register window is registered under at the end
    // of the file.
    reportOpener = resultOpener<AcquiredGoodsRequest, AcquiredGoodsParams>(area, kAcquiredGoodsReportClass);
    EditLaikotarpis->setFocus();
}

TfPirkimESUzkl::~TfPirkimESUzkl() = default;

AcquiredGoodsParams TfPirkimESUzkl::parameters() {
    AcquiredGoodsParams p;
    p.dataFolder = core::session().dataFolder;
    normalizePeriod(EditLaikotarpis, &p.dateFrom, &p.dateTo);
    // Read after normalizePeriod, so the text matches whatever that call leaves in the edit.
    p.periodText = EditLaikotarpis->text();
    p.form = RadioGroup1->index();
    p.documents = RadioGroupForma->index();
    p.client = KlientasEdit->text().trimmed();
    p.category = KategorEdit->text().trimmed();
    p.currency = ValiutaEdit->text().trimmed();
    return p;
}

void TfPirkimESUzkl::recordOk() {
    runKeepingToolbar([this] {
        const AcquiredGoodsParams p = parameters();
        // Without both ends of the period nothing is opened and no message is shown from here.
        if (p.dateFrom.isEmpty() || p.dateTo.isEmpty()) return;
        // A list item that is no number nor a range: no register.
        const QString bad = acquiredGoodsBadList(p);
        if (!bad.isEmpty()) {
            core::ShowErrorByCode(3, bad);
            return;
        }
        // Created after the checks, so an error message appears under the normal cursor; the wait
        // cursor lasts until the opener returns.
        core::WaitCursor wait;
        if (reportOpener) reportOpener(p);
    });
}

// ---------------------------------------------------------------- register window

TfPirkimES::TfPirkimES(const AcquiredGoodsParams &params, QWidget *parent)
    : TradeResultWindow(false, parent),
      register_(std::make_unique<AcquiredGoodsRegister>(params, core::session().workFolder)) {
    setObjectName(QStringLiteral("fPirkimES"));
    const auto [v, left, right, top] = resultHead();
    LabelLaikotarpis = headLabel(left, "LabelLaikotarpis");
    LabelKategorija = headLabel(left, "LabelKategorija");
    LabelKlientas = headLabel(left, "LabelKlientas");
    SpeedButton1 = new QPushButton(QStringLiteral("Forma"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("Spausdinimo formos"));
    // Runs on the button click, not now, so the workbook is made from the register as it stands
    // then, with the cells edited so far.
    workbook = [this] { return register_->exportToExcel(core::companySettings().companyTitle); };
    sbXLS = excelButton("sbXLS");
    SpeedButton3 = csvButton("SpeedButton3");
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    addOutputButtons(top, {SpeedButton1, sbXLS, SpeedButton3});
    v->addLayout(top);
    // The register is not built yet at this point; the model reports zero rows until the reload
    // below.
    auto *model = new AgRegisterModel(*register_, this);
    SMDBGrid1 = new QTableView(this);
    SMDBGrid1->setObjectName(QStringLiteral("SMDBGrid1"));
    SMDBGrid1->setModel(model);
    // Typing, the edit key or a double click starts editing; merely moving to a cell does not.
    SMDBGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::DoubleClicked);
    SMDBGrid1->verticalHeader()->setDefaultSectionSize(18);
    setColumnWidths(SMDBGrid1, {70, 90, 90, 180, 70, 70, 50, 70, 70, 180});
    v->addWidget(SMDBGrid1, 1);
    totalsRow(v, {{&EditVsuma, "EditVsuma"}, {&EditPVMvsuma, "EditPVMvsuma"}, {&EditSuma, "EditSuma"},
                  {&EditPVMsuma, "EditPVMsuma"}});
    resize(900, 480);
    // Everything below reads the finished register, so the build has to stay ahead of it. The
    // lambda may capture by reference because the build happens within this constructor.
    buildWithProgress([&](core::WorkProgress &progress) { register_->build(&progress); });
    model->reload();
    setWindowTitle(register_->caption());
    LabelLaikotarpis->setText(register_->labelLaikotarpis());
    LabelKategorija->setText(QStringLiteral("Kliento kategorija: ") + register_->categoryText());
    LabelKlientas->setText(QStringLiteral("Klientas: ") + register_->clientText());
    // The totals come in a fixed order: Vsuma, PVMvsuma, Suma, PVMsuma. A shorter list leaves the
    // remaining edits empty.
    const QStringList sums = register_->totals();
    EditVsuma->setText(sums.value(0));
    EditPVMvsuma->setText(sums.value(1));
    EditSuma->setText(sums.value(2));
    EditPVMsuma->setText(sums.value(3));
    SMDBGrid1->setFocus();
    // An empty register has no cell to select.
    if (model->rowCount() > 0) SMDBGrid1->setCurrentIndex(model->index(0, 0));
}

TfPirkimES::~TfPirkimES() = default;

void TfPirkimES::SpeedButton1Click() {
    // The form list gets a plain pointer; the window keeps ownership of the register.
    printforms::ShowPrintFormList(kAcquiredGoodsFormType, 1, register_.get());
}

QString TfPirkimES::SpeedButton3Click() {
    // "PirkimES" is the settings section under which the chosen folder is remembered, so renaming
    // it would lose the user's last folder.
    return WriteReportCsv(QStringLiteral("PirkimES"), QString::fromLatin1(kAcquiredGoodsCsvName),
                          register_->csv(core::companySettings().companyTitle, core::systemDateText(core::today())),
                          chooseFolder);
}

// ---------------------------------------------------------------- registration

void registerAcquiredGoodsWindows(core::FormRegistry &registry) {
    registerAcquiredGoodsContainer();
    // Ties both windows to their class names and to the request type that carries the parameters
    // between them.
    registerTradeReport<TfPirkimESUzkl, TfPirkimES, AcquiredGoodsRequest>(registry, kAcquiredGoodsQueryClass,
                                                                          kAcquiredGoodsReportClass);
}

}  // namespace trade
