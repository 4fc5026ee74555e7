// The document print dialog TSfaktDlg "Spausdinti": a built-in layout of the
// calling document (reported back, the caller draws it) or a stored form of
// the document's type (printed or previewed here). The model holds what the
// dialog decides; the dialog is a thin view over it.
#pragma once

#include "printforms/form_lists.h"
#include "core/ui/widgets_forward.h"
#include "printforms/forward.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace sales {

// Callers of the dialog.
enum PrintDialogKind {
    PrintKindSalesInvoice = 0,
    PrintKindPurchaseInvoice = 1,
    PrintKindCashReceipt = 2,
    PrintKindSalesPrepayment = 4,
    PrintKindPurchasePrepayment = 5,
};

inline constexpr int kNoLayoutChosen = 255;

// What a caller hands to one showing.
struct PrintDialogRequest {
    int kind = 0;
    int copies = 1;
    // The document the stored form's container reads (kind 0: the invoice model).
    const printforms::PrintSource *source = nullptr;
    // Kind 0: the invoice window's copies field (1 when not a number) and its
    // document number, the print job's title.
    QString copiesText;
    QString jobTitle;
    // Kind 0: true when the typed blank number would renumber the invoice
    // with the chosen layout and belongs to another invoice.
    std::function<bool(int blank, int layout)> blankTaken;
};

// The dialog's state; BlankNumber and the blank edit's text survive between
// showings (TSfaktDlg lives for the whole run).
class PrintDialogModel {
public:
    enum class Outcome { Close, StayOpen, Nothing };

    // Set before a showing for kinds 0 and 1; the number typed comes back.
    int BlankNumber = 0;
    QString blankText;
    int ChosenLayoutIndex = kNoLayoutChosen;
    bool result = false;

    // Filled on activation.
    int Kind = 0;
    int Copies = 1;
    int DocType = 0;
    QStringList entries;
    int selected = -1;
    bool blankShown = true;
    QList<printforms::FormHeader> forms;
    int currentForm = 0;  // row of forms
    int page = 0;         // 0 "Programos formos", 1 "Vartotojo formos"

    // The print engine's entries; the program's by default.
    std::function<bool(int type, int form, int count, int copies, const printforms::PrintSource *)> printDocument;
    std::function<void(int type, int form, int copies, const printforms::PrintSource *)> showPreview;

    PrintDialogModel();

    // Fills the list, the blank edit and the stored forms of the kind's type
    // from dataFolder, and the remembered page from the .pdb at pdbPath.
    void activate(const PrintDialogRequest &request, const QString &dataFolder, const QString &pdbPath,
                  const QString &baseSymbol);
    bool previewEnabled() const { return page == 1; }
    Outcome print();
    Outcome preview();
    void cancel() { result = false; }
    // Writes the active page back to the .pdb.
    void hidden();

private:
    PrintDialogRequest request_;
    QString pdbPath_;
};

// The dialog's state for the whole run.
PrintDialogModel &printDialogModel();

// Document types whose stored forms each kind lists (3, 6, 4, 3, 6; 0 for unused kinds).
int PrintDialogDocumentType(int kind);

class TSfaktDlg : public QDialog {
public:
    TSfaktDlg(PrintDialogModel &model, QWidget *parent = nullptr);

    QTabWidget *PageControl = nullptr;
    QListWidget *LBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QTreeWidget *DBGrid1 = nullptr;
    QPushButton *BitBtn1 = nullptr;  // "&Pagalba"
    QPushButton *CancelBtn = nullptr;
    QPushButton *PreviewBtn = nullptr;
    QPushButton *BitBtn2 = nullptr;  // "Spausdinti"

    // Shows the model's state in the controls.
    void showModel();
    void BitBtn2Click();
    void PreviewBtnClick();

protected:
    void done(int r) override;

private:
    void takeControls();
    void finish(PrintDialogModel::Outcome o);
    PrintDialogModel &m_;
};

// Shows the dialog modally for the request; true when a built-in layout was
// confirmed (printDialogModel().ChosenLayoutIndex, .BlankNumber tell which).
bool ShowDocumentPrintDialog(const PrintDialogRequest &request, QWidget *parent = nullptr);

}  // namespace sales
