#include "tax/ui/eu_supplies_window.h"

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

enum Column { ColState, ColCode, ColName, ColGoods, ColServices, ColTriangular, ColTick, ColumnCount };
const QString kSection = QStringLiteral("Forma0564");

}  // namespace

TfForma0564::TfForma0564(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TfForma0564"));
    setWindowTitle(QStringLiteral("Prekių ir paslaugų tiekimo į kitas ES valstybes nares ataskaita (FR0564)"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *top = new QVBoxLayout(this);
    const SelectionPanel panel = BuildSelectionPanel(this, top);
    period_ = panel.period;
    filled_ = panel.filled;
    folder_ = panel.folder;
    terminal_ = panel.terminal;
    invoices_ = panel.invoices;
    const std::pair<const char *, std::pair<QString, void (TfForma0564::*)()>> buttons[] = {
        {"Button1", {QStringLiteral("Atrinkti"), &TfForma0564::selectInvoices}},
        {"Button2", {QStringLiteral("Formuoti"), &TfForma0564::formReport}},
        {"SpeedButton3", {QStringLiteral("CSV"), &TfForma0564::writeCsv}},
        {"sbXLS", {QStringLiteral("EXCEL"), &TfForma0564::writeWorkbook}}};
    for (const auto &[name, action] : buttons)
        connect(AddPanelButton(this, panel.buttons, name, action.first), &QPushButton::clicked, this, action.second);
    using db::FieldType;
    search_ = new SelectionGridSearch(this, top, QStringLiteral("Fakturos0564.db"),
                                      {{QStringLiteral("Valstybe"), FieldType::Alpha, 2}, {QStringLiteral("TpKodas"), FieldType::Alpha, 15},
                                       {QStringLiteral("TPav"), FieldType::Alpha, 60}, {QStringLiteral("Suma"), FieldType::Number},
                                       {QStringLiteral("Suma2"), FieldType::Number}, {QStringLiteral("TrikampP"), FieldType::Logical},
                                       {QStringLiteral("Tvirtinti"), FieldType::Logical}});
    grid_ = BuildSelectionGrid(this, top, {QStringLiteral("Valstybė"), QStringLiteral("Klientas"), QStringLiteral("Pavadinimas"),
                                                 QStringLiteral("Prekių suma"), QStringLiteral("Paslaugų suma"),
                                                 QStringLiteral("TrikampP"), QStringLiteral("Formuoti")}, ColName);
    search_->setGrid(grid_);
    QPushButton *recountButton = nullptr;
    total_ = BuildSelectionTotal(this, top, &recountButton);
    connect(recountButton, &QPushButton::clicked, this, &TfForma0564::recount);
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (filling_) return;
        Eu564SelectionRow &r = selection_.rows()[size_t(item->row())];
        switch (item->column()) {
        case ColState: r.Valstybe = item->text().trimmed().left(2); break;
        case ColGoods:
        case ColServices: {
            bool ok = false;
            const double v = numberOfText(item->text(), &ok);
            if (ok) (item->column() == ColGoods ? r.Suma : r.Suma2) = v;
            filling_ = true;
            item->setText(QString::number(item->column() == ColGoods ? r.Suma : r.Suma2, 'f', 2));
            filling_ = false;
            break;
        }
        case ColTriangular: r.TrikampP = item->checkState() == Qt::Checked; break;
        case ColTick: r.Tvirtinti = item->checkState() == Qt::Checked; break;
        default: break;
        }
        search_->rowEdited(item->row());
    });
    const ini::IniFile pdb(core::session().pdbPath);
    folder_->setText(pdb.readString(kSection, QStringLiteral("Adresas"), core::AddTrailingBackslash(core::session().workFolder)));
    terminal_->setChecked(pdb.readBool(kSection, QStringLiteral("Terminal"), false));
    filled_->setText(core::systemDateText(core::today()));
}

QLineEdit *TfForma0564::edit(const char *name) const { return findChild<QLineEdit *>(QLatin1String(name)); }

QPushButton *TfForma0564::button(const char *name) const { return findChild<QPushButton *>(QLatin1String(name)); }

QString TfForma0564::totalText() const { return total_->text(); }

bool TfForma0564::eventFilter(QObject *o, QEvent *e) {
    if (o == period_ && PeriodEditEvent(period_, e, &periodStart_, &periodEnd_)) return true;
    if (o == filled_) FilledDateEvent(filled_, e);
    return QWidget::eventFilter(o, e);
}

void TfForma0564::selectInvoices() {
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

void TfForma0564::showRows() {
    filling_ = true;
    const auto &rows = selection_.rows();
    grid_->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const Eu564SelectionRow &r = rows[size_t(i)];
        const QString texts[] = {r.Valstybe, r.TpKodas, r.TPav, QString::number(r.Suma, 'f', 2),
                                 QString::number(r.Suma2, 'f', 2)};
        for (int c = 0; c < ColTriangular; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            if (c == ColCode || c == ColName) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grid_->setItem(i, c, item);
        }
        for (int c : {int(ColTriangular), int(ColTick)}) {
            auto *item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState((c == ColTick ? r.Tvirtinti : r.TrikampP) ? Qt::Checked : Qt::Unchecked);
            grid_->setItem(i, c, item);
        }
    }
    filling_ = false;
}

void TfForma0564::recount() { total_->setText(QString::number(selection_.total(), 'f', 2).rightJustified(15)); }

QString TfForma0564::outputFolder() const { return TaxFormOutputFolder(folder_->text()); }

void TfForma0564::formReport() {
    const QString folder = outputFolder();
    if (folder.isEmpty()) return;
    const core::CompanySettings &cs = core::companySettings();
    TaxFormHeader h;
    h.Pavadinimas = cs.company.IMPAV;
    h.PVMmokKodas = cs.company.Pvmkodas;
    h.RegistracijosNr = cs.company.Imkod;
    h.PildymoData = db::textToDate(core::NormalizeDateText(filled_->text()));
    h.NuoDatos = db::textToDate(periodStart_);
    h.IkiDatos = db::textToDate(periodEnd_);
    h.Vadovas = cs.company.Imvad;
    const QString target = folder + QStringLiteral("FR0564.ffdata");
    const bool direct = terminal_->isChecked();
    const TaxFormFiles files = WriteEu564FormXml(target, h, selection_.formRows(), direct);
    if (HandOverTaxForm(files, direct, kSection)) close();
}

void TfForma0564::writeWorkbook() {
    excel::Workbook wb = core::StartExcel(QStringLiteral("Fakturos"));
    FillEu564Workbook(wb.activeSheet(), {core::companySettings().companyTitle, windowTitle(), period_->text()}, selection_);
    core::FinishExcel(wb, QStringLiteral("FORMA0564"));
}

void TfForma0564::writeCsv() {
    const QString folder = outputFolder();
    if (folder.isEmpty()) return;
    const QString path = folder + QStringLiteral("Forma0564.CSV");
    SaveTaxFormCsv(path, selection_.csv(windowTitle(), core::companySettings().companyTitle, period_->text(), filled_->text(),
                               core::today()));
}

void TfForma0564::closeEvent(QCloseEvent *e) {
    ini::IniFile pdb(core::session().pdbPath);
    pdb.writeString(kSection, QStringLiteral("Adresas"), folder_->text());
    pdb.writeBool(kSection, QStringLiteral("Terminal"), terminal_->isChecked());
    QWidget::closeEvent(e);
}

}  // namespace tax
