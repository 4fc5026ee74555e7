/*
 * Lets the user choose, correct and tick the rows of a tax form and writes them out as a form
 * file, a workbook or a CSV list. The base window is given the column layout and the hooks;
 * selectRows fills selection_, showRows copies it into the grid, and cellEdited carries each edit
 * back into the same row. The outputs read selection_ and not the grid, so an edit that does not
 * reach selection_ is missing from them. Grid row i must stay row i of the selection for this to
 * hold.
 */
#include "tax/ui/form0471_window.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "platform/db/date_text.h"
#include "platform/db/db_types.h"
#include "platform/ini/ini_file.h"
#include "core/excel_handover.h"
#include "tax/forms/tax_workbooks.h"
#include "tax/ui/tax_form_window_parts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTableWidget>

namespace tax {

namespace {

// The order is that of the headings and the table fields given to the base window, and of the
// texts array in showRows. The tick column has to stay behind the text columns, because showRows
// fills texts for the columns below ColTick0471.
enum Column0471 { ColIncome0471, ColCode0471, ColState0471, ColName0471, ColSum0471, ColTick0471, ColumnCount0471 };
const QString kSection0471 = QStringLiteral("Forma0471");

}  // namespace

TfForma0471::TfForma0471(QWidget *parent)
    : SelectionFormWindow({QStringLiteral("TfForma0471"),
                           QStringLiteral("Forma0471"),
                           kSection0471,
                           QStringLiteral("Fakturos0471.db"),
                           {{QStringLiteral("PajKodas"), db::FieldType::Alpha, 15},
                            {QStringLiteral("TpKodas"), db::FieldType::Alpha, 15},
                            {QStringLiteral("Valstybe"), db::FieldType::Alpha, 5},
                            {QStringLiteral("TPav"), db::FieldType::Alpha, 60},
                            {QStringLiteral("Suma"), db::FieldType::Number},
                            {QStringLiteral("Tvirtinti"), db::FieldType::Logical}},
                           {QStringLiteral("Pajamų kodas"), QStringLiteral("Klientas"), QStringLiteral("Valstybė"),
                            QStringLiteral("Pavadinimas"), QStringLiteral("Prekių suma"), QStringLiteral("Formuoti")},
                           ColName0471},
                          parent) {
    v05_ = new QCheckBox(QStringLiteral("FR0471v.05"), this);
    v05_->setObjectName(QStringLiteral("CheckBox1"));
    form_->addRow(v05_);
    // Reads the key that saveSettings writes, so the chosen version comes back when the window is
    // next opened; without a stored value the box starts unticked.
    v05_->setChecked(ini::IniFile(core::session().pdbPath).readBool(section_, QStringLiteral("FR0471v.05"), false));
}

void TfForma0471::selectRows(const QDate &start, const QDate &end, int invoices, core::WorkProgress *progress) {
    selection_.select(start, end, invoices, progress);
}

// Finds the row by the grid position alone, so the grid must not be sorted apart from the
// selection. Texts are trimmed and cut to the widths of the table fields, 15 and 5: a code of 17
// characters keeps its first 15. Code and name fall to the default branch, as showRows makes them
// read-only.
void TfForma0471::cellEdited(QTableWidgetItem *item) {
    Form0471SelectionRow &r = selection_.rows()[size_t(item->row())];
    switch (item->column()) {
    case ColIncome0471: r.PajKodas = item->text().trimmed().left(15); break;
    case ColState0471: r.Valstybe = item->text().trimmed().left(5); break;
    case ColSum0471: setAmountCell(item, r.Suma); break;
    case ColTick0471: r.Tvirtinti = item->checkState() == Qt::Checked; break;
    default: break;
    }
}

void TfForma0471::saveSettings(ini::IniFile &pdb) { pdb.writeBool(section_, QStringLiteral("FR0471v.05"), v05_->isChecked()); }

void TfForma0471::showRows() {
    // Putting items into the grid raises the same change signals as typing does; the flag marks
    // the time in which they come from this method and not from the user.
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
        // These flags replace the default ones, so the cell can be ticked but not typed into.
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        tick->setCheckState(r.Tvirtinti ? Qt::Checked : Qt::Unchecked);
        grid_->setItem(i, ColTick0471, tick);
    }
    filling_ = false;
}

// Without a folder nothing happens and the window stays open. Without form rows the user gets a
// message and the window closes.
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
    // The name is joined on directly, so the folder text must already end in a separator.
    const QString target = folder + QStringLiteral("FR0471.ffdata");
    const bool direct = terminal_->isChecked();
    const TaxFormFiles files = v05_->isChecked() ? WriteForm0471XmlV05(target, c, rows, direct)
                                                 : WriteForm0471Xml(target, c, rows, direct);
    // The window closes only when the handover reports success; otherwise it stays with its rows
    // for another try.
    if (HandOverTaxForm(files, direct, kSection0471)) close();
}

void TfForma0471::writeWorkbook() {
    excel::Workbook wb = core::StartExcel(QStringLiteral("Fakturos"));
    // Takes the selection itself, where formReport takes the rows that formRows() makes of it.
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

}  // namespace tax
