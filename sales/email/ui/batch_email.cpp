/*
 * Connects the batch window to the e-mail run and to the preview of one row. A batch is translated
 * into three plain values: the run settings, the report options and a list of rows; the run hands
 * them to RunEmailFiles with a page renderer, while the preview builds a single request from them
 * and draws its report. Both start from the hooks that InstallBatchEmailHooks sets, so the batch
 * model needs no knowledge of this code. The preview reads its settings in the same way as the
 * run.
 */
#include "sales/email/ui/batch_email.h"

#include "core/company_settings.h"
#include "core/messages.h"
#include "platform/ini/ini_file.h"
#include "printforms/printing.h"
#include "sales/batch/invoice_batch.h"
#include "sales/container/fill_common.h"
#include "sales/email/ui/report_pages.h"


namespace sales::email {

namespace {

// Joins the values that hold for the whole run with those of one row: the number, the date and the
// bar code mark come from the row, the rest from the settings.
UblRequest requestOf(const EmailRunSettings &s, const EmailRunRow &row) {
    UblRequest r;
    r.dataFolder = s.dataFolder;
    r.mode = s.mode;
    r.invoiceNumber = row.invoiceNumber;
    r.rowDate = row.date;
    r.barcodeRow = row.barcode;
    r.barcodeOption = s.barcodeOption;
    r.barcodeService = s.barcodeService;
    r.showDebt = s.showDebt;
    r.endNotes = s.endNotes;
    r.numberLength = s.numberLength;
    return r;
}

}  // namespace

EmailRunSettings BatchRunSettings(const InvoiceBatch &batch) {
    EmailRunSettings s;
    s.dataFolder = batch.dataFolder();
    s.folder = batch.settings.Adresas;
    // Every batch mode other than EmailPrepayments counts as sales.
    s.mode = batch.mode() == InvoiceBatch::EmailPrepayments ? EmailMode::Prepayment : EmailMode::Sales;
    // A stored format outside 0 to 7 is pulled to the nearest end before the cast, so 9 becomes 7
    // and -1 becomes 0.
    s.format = FileFormat(qBound(0, batch.settings.Formatas, 7));
    // Read anew: another user may have changed them since the window opened.
    const ini::IniFile pdb(batch.pdbPath());
    s.password = pdb.readString(QStringLiteral("PardavimaiEmail"), QStringLiteral("Slaptazodis"));
    s.barcodeOption = pdb.readBool(QStringLiteral("FAKTURA_NUO"), QStringLiteral("BarKodas"), false);
    s.barcodeService = pdb.readString(QStringLiteral("FAKTURA_NUO"), QStringLiteral("BarKodoPaslauga"));
    s.showDebt = pdb.readBool(QStringLiteral("SYSTEM"), QStringLiteral("SKOLOSM"), false);
    // The keys count from 1 and the array from 0: E1 goes to index 0 and E5 to index 4.
    for (int i = 0; i < 5; ++i)
        s.endNotes[size_t(i)] = pdb.readString(QStringLiteral("FAKTURA"), QStringLiteral("E%1").arg(i + 1));
    s.numberLength = fill::documentNumberLength(batch.dataFolder());
    return s;
}

ReportOptions BatchReportOptions(const InvoiceBatch &batch) {
    ReportOptions o;
    o.secondForm = batch.settings.Gervalda;
    // This debt switch is the window's check box; the one in the run settings is read from the
    // .pdb, and the two can differ.
    o.showDebt = batch.settings.SkolosSuma;
    o.showEuro = batch.settings.SumaEUR;
    o.issuedBy = batch.settings.SaskaitaIsrase;
    return o;
}

QList<EmailRunRow> BatchRunRows(const InvoiceBatch &batch) {
    QList<EmailRunRow> out;
    out.reserve(batch.rowCount());
    // Unmarked rows are copied too, with their mark in the row, so an index here is the same as in
    // the batch. BatchPreviewReport relies on that.
    for (const BatchInvoiceRow &b : batch.rows()) {
        EmailRunRow r;
        r.invoiceNumber = b.Faktnr;
        r.date = b.Faktd;
        r.client = b.TpKodas;
        r.clientName = b.TPav;
        r.companyCode = b.Ikodas;
        r.email = b.EPastas;
        r.sum = b.Suma;
        r.barcode = b.BarKodas;
        r.marked = b.Tvirtinti;
        out.append(r);
    }
    return out;
}

void RunBatchEmail(InvoiceBatch &batch) {
    // Read once and used for both the files and the finish, so a change made to the .pdb meanwhile
    // cannot split the run.
    const EmailRunSettings settings = BatchRunSettings(batch);
    ReportPageRenderer renderer(BatchReportOptions(batch));
    FinishEmailRun(RunEmailFiles(settings, BatchRunRows(batch), &renderer), settings);
}

bool BatchPreviewReport(const InvoiceBatch &batch, int row, BandedReport *report) {
    *report = BandedReport();
    if (row < 0 || row >= batch.rowCount())
        return false;
    const EmailRunSettings settings = BatchRunSettings(batch);
    const UblRequest request = requestOf(settings, BatchRunRows(batch).at(row));
    // Only the found flag is used here: it tells a deleted invoice apart before a report is built.
    if (!PrepareInvoice(request).found)
        return false;
    *report = BuildInvoiceReport(LoadInvoiceReport(request, BatchReportOptions(batch)));
    return true;
}

void PreviewBatchEmail(InvoiceBatch &batch, int row) {
    BandedReport report;
    if (!BatchPreviewReport(batch, row, &report)) {
        // A row out of range ends silently, since there is no invoice number to name; only a
        // listed row whose invoice is gone gets the message.
        if (row >= 0 && row < batch.rowCount())
            core::ShowErrorByCode(core::kMsgNoInvoice, QString::number(batch.rows().at(row).Faktnr));
        return;
    }
    printforms::ShowReportPreview(report, QStringLiteral("Peržiūra"));
}

void InstallBatchEmailHooks() {
    // The lambdas capture nothing and get the batch as an argument, so the hooks hold no window or
    // batch alive. Installing them again just assigns them anew.
    InvoiceBatch::emailRunHook() = [](InvoiceBatch &batch) { RunBatchEmail(batch); };
    InvoiceBatch::emailPreviewHook() = [](InvoiceBatch &batch, int row) { PreviewBatchEmail(batch, row); };
}

}  // namespace sales::email
