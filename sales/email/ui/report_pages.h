// The invoice report forms drawn into e-mail files: HTML pages of our own
// writer and JPEG, BMP or GIF (256 colours, through giflib) pictures, each
// page drawn through the Qt canvas.
#pragma once

#include "sales/email/email_run.h"
#include "sales/email/report_source.h"

namespace sales::email {

// One file's bytes per page; empty for a format not drawn here or a
// picture that could not be made.
QList<QByteArray> RenderReportPages(const BandedReport &report, FileFormat format);

// The run's renderer: the stored invoice read into the chosen form.
class ReportPageRenderer : public PageRenderer {
public:
    explicit ReportPageRenderer(const ReportOptions &options) : options_(options) {}
    QList<QByteArray> render(const UblRequest &request, const PreparedInvoice &invoice, FileFormat format) override;

private:
    ReportOptions options_;
};

}  // namespace sales::email
