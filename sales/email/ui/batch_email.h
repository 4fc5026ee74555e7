// The batch window's e-mail buttons: "Suformuoti failus siuntimui" over the
// marked rows of the work list and the e-mail preview of one row. The run's
// settings come from the batch and its .pdb, read once per run.
#pragma once

#include "sales/email/email_run.h"
#include "sales/email/report_source.h"

namespace sales {
class InvoiceBatch;
}

namespace sales::email {

// The run's settings for the batch's mode: the window's folder and format,
// the .pdb's password, bar-code keys, SKOLOSM and end notes, the number length.
EmailRunSettings BatchRunSettings(const InvoiceBatch &batch);
// The window's check boxes and "Sąskaita išrašė:" as report options.
ReportOptions BatchReportOptions(const InvoiceBatch &batch);
// Every row of the work list, marked or not, in list order.
QList<EmailRunRow> BatchRunRows(const InvoiceBatch &batch);

// The files of the marked rows, then the outcome, the question and the start
// of the mail sender.
void RunBatchEmail(InvoiceBatch &batch);
// The chosen report form of the row's invoice; false (and an empty report)
// when the row is out of range or the invoice is no longer stored.
bool BatchPreviewReport(const InvoiceBatch &batch, int row, BandedReport *report);
// Shows the row's report form in a preview window of its own.
void PreviewBatchEmail(InvoiceBatch &batch, int row);

// Plugs the two into the batch model's hooks.
void InstallBatchEmailHooks();

}  // namespace sales::email
