#include "tax/ui/form0471_window.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/period_keys.h"
#include "platform/db/date_text.h"
#include "platform/db/db_types.h"
#include "platform/ini/ini_file.h"
#include "core/excel_handover.h"
#include "tax/amount_texts.h"
#include "tax/forms/tax_workbooks.h"
#include "tax/ui/selection_grid_search.h"
#include "tax/ui/tax_form_window_parts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tax {

namespace {

enum Column0471 { ColIncome0471, ColCode0471, ColState0471, ColName0471, ColSum0471, ColTick0471, ColumnCount0471 };
const QString kSection0471 = QStringLiteral("Forma0471");

}  // namespace

TfForma0471::TfForma0471(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TfForma0471"));
    setWindowTitle(QStringLiteral("Forma0471"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *top = new QVBoxLayout(this);
    const SelectionPanel panel = BuildSelectionPanel(this, top);
    period_ = panel.period;
    filled_ = panel.filled;
    folder_ = panel.folder;
    terminal_ = panel.terminal;
    invoices_ = panel.invoices;
    v05_ = new QCheckBox(QStringLiteral("FR0471v.05"), this);
    v05_->setObjectName(QStringLiteral("CheckBox1"));
    panel.form->addRow(v05_);
    const std::pair<const char *, std::pair<QString, void (TfForma0471::*)()>> buttons[] = {
        {"Button1", {QStringLiteral("Atrinkti"), &TfForma0471::selectInvoices}},
        {"Button2", {QStringLiteral("Formuoti"), &TfForma0471::formReport}},
        {"SpeedButton3", {QStringLiteral("CSV"), &TfForma0471::writeCsv}},
        {"sbXLS", {QStringLiteral("EXCEL"), &TfForma0471::writeWorkbook}}};
    for (const auto &[name, action] : buttons)
        connect(AddPanelButton(this, panel.buttons, name, action.first), &QPushButton::clicked, this, action.second);
    using db::FieldType;
    search_ = new SelectionGridSearch(this, top, QStringLiteral("Fakturos0471.db"),
                                      {{QStringLiteral("PajKodas"), FieldType::Alpha, 15}, {QStringLiteral("TpKodas"), FieldType::Alpha, 15},
                                       {QStringLiteral("Valstybe"), FieldType::Alpha, 5}, {QStringLiteral("TPav"), FieldType::Alpha, 60},
                                       {QStringLiteral("Suma"), FieldType::Number}, {QStringLiteral("Tvirtinti"), FieldType::Logical}});
    grid_ = BuildSelectionGrid(this, top, {QStringLiteral("Pajamų kodas"), QStringLiteral("Klientas"), QStringLiteral("Valstybė"),
                                                 QStringLiteral("Pavadinimas"), QStringLiteral("Prekių suma"), QStringLiteral("Formuoti")}, ColName0471);
    search_->setGrid(grid_);
    QPushButton *recountButton = nullptr;
    total_ = BuildSelectionTotal(this, top, &recountButton);
    connect(recountButton, &QPushButton::clicked, this, &TfForma0471::recount);
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (filling_) return;
        Form0471SelectionRow &r = selection_.rows()[size_t(item->row())];
        switch (item->column()) {
        case ColIncome0471: r.PajKodas = item->text().trimmed().left(15); break;
        case ColState0471: r.Valstybe = item->text().trimmed().left(5); break;
        case ColSum0471: {
            bool ok = false;
            const double v = numberOfText(item->text(), &ok);
            if (ok) r.Suma = v;
            filling_ = true;
            item->setText(QString::number(r.Suma, 'f', 2));
            filling_ = false;
            break;
        }
        case ColTick0471: r.Tvirtinti = item->checkState() == Qt::Checked; break;
        default: break;
        }
        search_->rowEdited(item->row());
    });
    const ini::IniFile pdb(core::session().pdbPath);
    folder_->setText(pdb.readString(kSection0471, QStringLiteral("Adresas"), core::AddTrailingBackslash(core::session().workFolder)));
    terminal_->setChecked(pdb.readBool(kSection0471, QStringLiteral("Terminal"), false));
    v05_->setChecked(pdb.readBool(kSection0471, QStringLiteral("FR0471v.05"), false));
    filled_->setText(core::systemDateText(core::today()));
}

QLineEdit *TfForma0471::edit(const char *name) const { return findChild<QLineEdit *>(QLatin1String(name)); }

QPushButton *TfForma0471::button(const char *name) const { return findChild<QPushButton *>(QLatin1String(name)); }

QString TfForma0471::totalText() const { return total_->text(); }

bool TfForma0471::eventFilter(QObject *o, QEvent *e) {
    if (o == period_ && PeriodEditEvent(period_, e, &periodStart_, &periodEnd_)) return true;
    if (o == filled_) FilledDateEvent(filled_, e);
    return QWidget::eventFilter(o, e);
}

void TfForma0471::selectInvoices() {
    QString text = period_->text();
    core::NormalizePeriodEdit(&text, &periodStart_, &periodEnd_);
    period_->setText(text);
    core::ProgressWindowProgress progress;
    selection_.select(db::textToDate(periodStart_), db::textToDate(periodEnd_), invoices_->checkedId(), &progress);
    showRows();
    search_->load();
    recount();
    grid_->setFocus();
}

void TfForma0471::showRows() {
    filling_ = true;
    const auto &rows = selection_.rows();
    grid_->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const Form0471SelectionRow &r = rows[size_t(i)];
        const QString texts[] = {r.PajKodas, r.TpKodas, r.Valstybe, r.TPav, QString::number(r.Suma, 'f', 2)};
        for (int c = 0; c < ColTick0471; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            if (c == ColCode0471 || c == ColName0471) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grid_->setItem(i, c, item);
        }
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        tick->setCheckState(r.Tvirtinti ? Qt::Checked : Qt::Unchecked);
        grid_->setItem(i, ColTick0471, tick);
    }
    filling_ = false;
}

void TfForma0471::recount() { total_->setText(QString::number(selection_.total(), 'f', 2).rightJustified(15)); }

QString TfForma0471::outputFolder() const { return TaxFormOutputFolder(folder_->text()); }

void TfForma0471::formReport() {
    const QString folder = outputFolder();
    if (folder.isEmpty()) return;
    const std::vector<Form0471Row> rows = selection_.formRows();
    if (rows.empty()) {
        core::ShowErrorByCode(0, QStringLiteral("Nėra duomenų"));
        close();
        return;
    }
    const core::CompanySettings &cs = core::companySettings();
    Form0471Company c;
    c.header.Pavadinimas = cs.company.IMPAV;
    c.header.PVMmokKodas = cs.company.Imkod;
    c.header.Vadovas = cs.company.ImAdr;
    c.header.PildymoData = db::textToDate(core::NormalizeDateText(filled_->text()));
    c.phone = cs.company.Telef;
    c.periodStart = periodStart_;
    const QString target = folder + QStringLiteral("FR0471.ffdata");
    const bool direct = terminal_->isChecked();
    const TaxFormFiles files = v05_->isChecked() ? WriteForm0471XmlV05(target, c, rows, direct)
                                                 : WriteForm0471Xml(target, c, rows, direct);
    if (HandOverTaxForm(files, direct, kSection0471)) close();
}

void TfForma0471::writeWorkbook() {
    excel::Workbook wb = core::StartExcel(QStringLiteral("Fakturos"));
    FillForm0471Workbook(wb.activeSheet(), {core::companySettings().companyTitle, windowTitle(), period_->text()}, selection_);
    core::FinishExcel(wb, QStringLiteral("FORMA0471"));
}

void TfForma0471::writeCsv() {
    const QString folder = outputFolder();
    if (folder.isEmpty()) return;
    const QString path = folder + QStringLiteral("Forma0471.CSV");
    SaveTaxFormCsv(path, selection_.csv(windowTitle(), core::companySettings().companyTitle, period_->text(), filled_->text(),
                               core::today()));
}

void TfForma0471::closeEvent(QCloseEvent *e) {
    ini::IniFile pdb(core::session().pdbPath);
    pdb.writeString(kSection0471, QStringLiteral("Adresas"), folder_->text());
    pdb.writeBool(kSection0471, QStringLiteral("Terminal"), terminal_->isChecked());
    pdb.writeBool(kSection0471, QStringLiteral("FR0471v.05"), v05_->isChecked());
    QWidget::closeEvent(e);
}

}  // namespace tax
