#include "sales/email/ui/batch_email.h"

#include "core/company_settings.h"
#include "core/messages.h"
#include "platform/ini/ini_file.h"
#include "printforms/canvas.h"
#include "printforms/printing.h"
#include "sales/batch/invoice_batch.h"
#include "sales/container/fill_common.h"
#include "sales/email/ui/report_pages.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace sales::email {

namespace {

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
    s.mode = batch.mode() == InvoiceBatch::EmailPrepayments ? EmailMode::Prepayment : EmailMode::Sales;
    s.format = FileFormat(qBound(0, batch.settings.Formatas, 7));
    // Read anew: another user may have changed them since the window opened.
    const ini::IniFile pdb(batch.pdbPath());
    s.password = pdb.readString(QStringLiteral("PardavimaiEmail"), QStringLiteral("Slaptazodis"));
    s.barcodeOption = pdb.readBool(QStringLiteral("FAKTURA_NUO"), QStringLiteral("BarKodas"), false);
    s.barcodeService = pdb.readString(QStringLiteral("FAKTURA_NUO"), QStringLiteral("BarKodoPaslauga"));
    s.showDebt = pdb.readBool(QStringLiteral("SYSTEM"), QStringLiteral("SKOLOSM"), false);
    for (int i = 0; i < 5; ++i)
        s.endNotes[size_t(i)] = pdb.readString(QStringLiteral("FAKTURA"), QStringLiteral("E%1").arg(i + 1));
    s.numberLength = fill::documentNumberLength(batch.dataFolder());
    return s;
}

ReportOptions BatchReportOptions(const InvoiceBatch &batch) {
    ReportOptions o;
    o.secondForm = batch.settings.Gervalda;
    o.showDebt = batch.settings.SkolosSuma;
    o.showEuro = batch.settings.SumaEUR;
    o.issuedBy = batch.settings.SaskaitaIsrase;
    return o;
}

QList<EmailRunRow> BatchRunRows(const InvoiceBatch &batch) {
    QList<EmailRunRow> out;
    out.reserve(batch.rowCount());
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
    if (!PrepareInvoice(request).found)
        return false;
    *report = BuildInvoiceReport(LoadInvoiceReport(request, BatchReportOptions(batch)));
    return true;
}

void PreviewBatchEmail(InvoiceBatch &batch, int row) {
    BandedReport report;
    if (!BatchPreviewReport(batch, row, &report)) {
        if (row >= 0 && row < batch.rowCount())
            core::ShowErrorByCode(core::kMsgNoInvoice, QString::number(batch.rows().at(row).Faktnr));
        return;
    }
    auto *w = new ReportPreviewWindow(std::move(report));
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(QStringLiteral("Peržiūra"));
    w->resize(860, 760);
    w->show();
}

void InstallBatchEmailHooks() {
    InvoiceBatch::emailRunHook() = [](InvoiceBatch &batch) { RunBatchEmail(batch); };
    InvoiceBatch::emailPreviewHook() = [](InvoiceBatch &batch, int row) { PreviewBatchEmail(batch, row); };
}

// ---------------------------------------------------------------- preview

ReportPreviewWindow::ReportPreviewWindow(BandedReport report, QWidget *parent)
    : QWidget(parent), report_(std::move(report)), pages_(report_.pageCount()) {
    auto *top = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    const auto button = [this, bar](const char *text, const QString &hint, auto slot) {
        auto *b = new QToolButton(this);
        b->setText(QString::fromUtf8(text));
        b->setToolTip(hint);
        connect(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
    };
    button("|<", QStringLiteral("Pirmas lapas"), [this] { showPage(0); });
    button("<", QStringLiteral("Ankstesnis lapas"), [this] { showPage(page_ - 1); });
    button(">", QStringLiteral("Kitas lapas"), [this] { showPage(page_ + 1); });
    button(">|", QStringLiteral("Paskutinis lapas"), [this] { showPage(pages_ - 1); });
    label_ = new QLabel(this);
    bar->addWidget(label_);
    bar->addStretch(1);
    top->addLayout(bar);
    auto *view = new QScrollArea(this);
    sheet_ = new QLabel;
    view->setWidget(sheet_);
    view->setAlignment(Qt::AlignHCenter);
    view->setBackgroundRole(QPalette::Dark);
    top->addWidget(view, 1);
    showPage(0);
}

void ReportPreviewWindow::showPage(int page) {
    page_ = qBound(0, page, qMax(0, pages_ - 1));
    QImage image(report_.pageWidth, report_.pageHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (pages_ > 0) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const std::unique_ptr<printforms::Canvas> canvas = printforms::MakePainterCanvas(&painter, nullptr, false);
        report_.drawPage(*canvas, page_);
    }
    sheet_->setPixmap(QPixmap::fromImage(image));
    sheet_->adjustSize();
    label_->setText(QStringLiteral("Lapas %1 iš %2").arg(pages_ > 0 ? page_ + 1 : 0).arg(pages_));
}

}  // namespace sales::email
