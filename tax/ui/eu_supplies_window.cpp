/*
 * Prepares the FR0564 report on supplies to other EU states: rows are selected for a period,
 * corrected in a grid and then written out. The rows live in selection_; showRows copies them to
 * the grid and cellEdited brings changes back. The form file, the workbook and the CSV are made
 * from selection_ and not from the grid, so they include the user's corrections.
 */
#include "tax/ui/eu_supplies_window.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/widgets/field_captions.h"
#include "platform/db/date_text.h"
#include "platform/db/db_types.h"
#include "platform/ini/ini_file.h"
#include "core/excel_handover.h"
#include "tax/forms/tax_workbooks.h"
#include "tax/ui/tax_form_window_parts.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTableWidget>

namespace tax {

namespace {

// The order matches the field and caption lists given to the base class. showRows also needs the
// five text columns to stand before ColTriangular, as it loops up to it over an array of five
// texts.
enum Column { ColState, ColCode, ColName, ColGoods, ColServices, ColTriangular, ColTick, ColumnCount };
const QString kSection = QStringLiteral("Forma0564");

}  // namespace

TfForma0564::TfForma0564(QWidget *parent)
    : SelectionFormWindow({QStringLiteral("TfForma0564"),
                           QStringLiteral("Prekių ir paslaugų tiekimo į kitas ES valstybes nares ataskaita (FR0564)"),
                           kSection,
                           QStringLiteral("Fakturos0564.db"),
                           {{QStringLiteral("Valstybe"), db::FieldType::Alpha, 2},
                            {QStringLiteral("TpKodas"), db::FieldType::Alpha, 15},
                            {QStringLiteral("TPav"), db::FieldType::Alpha, 60},
                            {QStringLiteral("Suma"), db::FieldType::Number},
                            {QStringLiteral("Suma2"), db::FieldType::Number},
                            {QStringLiteral("TrikampP"), db::FieldType::Logical},
                            {QStringLiteral("Tvirtinti"), db::FieldType::Logical}},
                           {QStringLiteral("Valstybė"), QStringLiteral("Klientas"), QStringLiteral("Pavadinimas"),
                            QStringLiteral("Prekių suma"), QStringLiteral("Paslaugų suma"), core::FieldCaption("TrikampP"),
                            QStringLiteral("Formuoti")},
                           ColName},
                          parent) {}

// Changes just the selection; the grid shows the result once showRows has run.
void TfForma0564::selectRows(const QDate &start, const QDate &end, int invoices, core::WorkProgress *progress) {
    selection_.select(start, end, invoices, progress);
}

void TfForma0564::cellEdited(QTableWidgetItem *item) {
    // The grid row is used directly as the index into the selection, so the grid must keep the
    // order in which showRows filled it.
    Eu564SelectionRow &r = selection_.rows()[size_t(item->row())];
    switch (item->column()) {
    // Trimmed first and then cut to the field's width of 2, so " LTU" gives "LT".
    case ColState: r.Valstybe = item->text().trimmed().left(2); break;
    case ColGoods: setAmountCell(item, r.Suma); break;
    case ColServices: setAmountCell(item, r.Suma2); break;
    case ColTriangular: r.TrikampP = item->checkState() == Qt::Checked; break;
    case ColTick: r.Tvirtinti = item->checkState() == Qt::Checked; break;
    default: break;
    }
}

void TfForma0564::showRows() {
    // Setting items makes the grid signal changes as well; the flag marks them as a fill and not
    // as the user's edits.
    filling_ = true;
    const auto &rows = selection_.rows();
    grid_->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const Eu564SelectionRow &r = rows[size_t(i)];
        const QString texts[] = {r.Valstybe, r.TpKodas, r.TPav, QString::number(r.Suma, 'f', 2),
                                 QString::number(r.Suma2, 'f', 2)};
        for (int c = 0; c < ColTriangular; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            // The client's code and name are for reading; cellEdited has no case for them either.
            if (c == ColCode || c == ColName) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grid_->setItem(i, c, item);
        }
        for (int c : {int(ColTriangular), int(ColTick)}) {
            auto *item = new QTableWidgetItem;
            // Without the editable flag the cell offers its check box but no text editing.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState((c == ColTick ? r.Tvirtinti : r.TrikampP) ? Qt::Checked : Qt::Unchecked);
            grid_->setItem(i, c, item);
        }
    }
    filling_ = false;
}

void TfForma0564::formReport() {
    const QString folder = outputFolder();
    // Without a folder nothing is written and the window stays open.
    if (folder.isEmpty()) return;
    const core::CompanySettings &cs = core::companySettings();
    TaxFormHeader h;
    h.Pavadinimas = cs.company.IMPAV;
    h.PVMmokKodas = cs.company.Pvmkodas;
    h.RegistracijosNr = cs.company.Imkod;
    // The filling date is typed by the user, so it is normalized before the conversion; the
    // period's ends are converted as they are.
    h.PildymoData = db::textToDate(core::NormalizeDateText(filled_->text()));
    h.NuoDatos = db::textToDate(periodStart_);
    h.IkiDatos = db::textToDate(periodEnd_);
    h.Vadovas = cs.company.Imvad;
    // The name is joined straight to the folder, which therefore has to end with a separator.
    const QString target = folder + QStringLiteral("FR0564.ffdata");
    const bool direct = terminal_->isChecked();
    const TaxFormFiles files = WriteEu564FormXml(target, h, selection_.formRows(), direct);
    // The window closes just when the hand-over reports success, so otherwise the rows stay for
    // another try.
    if (HandOverTaxForm(files, direct, kSection)) close();
}

void TfForma0564::writeWorkbook() {
    excel::Workbook wb = core::StartExcel(QStringLiteral("Fakturos"));
    // The sheet is filled between StartExcel and FinishExcel, with the company, the window title
    // and the period as its heading texts.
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

}  // namespace tax
