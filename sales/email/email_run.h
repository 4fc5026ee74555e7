// The e-mail run of the batch window: every marked invoice of the work list
// as files in the e-mail folder, the index, then the offer to start the mail
// sender. Window-free: the pages come from a renderer the caller provides.
#pragma once

#include "sales/email/email_files.h"
#include "sales/email/ubl_source.h"

namespace sales::email {

// One row of the work list.
struct EmailRunRow {
    int invoiceNumber = 0;
    QString date;  // Faktd
    int client = 0;
    QString clientName;   // TPav
    QString companyCode;  // Ikodas
    QString email;        // EPastas, the whole field
    double sum = 0;       // Suma
    bool barcode = false;
    bool marked = false;
};

struct EmailRunSettings {
    QString dataFolder;  // empty: the open database
    QString folder;      // the e-mail folder
    EmailMode mode = EmailMode::Sales;
    FileFormat format = FileFormat::Htm;
    QString password;  // PardavimaiEmail Slaptazodis; empty when missing
    bool barcodeOption = false;
    QString barcodeService;
    bool showDebt = false;
    std::array<QString, 5> endNotes;
    int numberLength = 0;
};

// Draws one prepared invoice's report form as the pages of a file format.
class PageRenderer {
public:
    virtual ~PageRenderer() = default;
    virtual QList<QByteArray> render(const UblRequest &request, const PreparedInvoice &invoice,
                                     FileFormat format) = 0;
};

struct EmailRunResult {
    enum Status {
        Done,
        BadFolder,    // the folder is not set or missing: nothing written
        Locked,       // a file could not be replaced: the run stopped at it
        Failed,       // a file could not be written
        Unsupported,  // a format that is not written
    } status = Done;
    QString failedFile;
    int marked = 0;
    QStringList written;           // file names in the folder
    QStringList refusedAddresses;  // addresses that name no file
    QList<int> missing;            // marked invoices no longer stored
};

// Runs the e-mail files. The renderer is not called for the XML format.
EmailRunResult RunEmailFiles(const EmailRunSettings &settings, const QList<EmailRunRow> &rows,
                             PageRenderer *renderer);

// Shows the run's outcome through the prompter and, after a successful run,
// offers the mail sender; a failed start says so.
void FinishEmailRun(const EmailRunResult &result, const EmailRunSettings &settings);

}  // namespace sales::email
