// The windows of the two low-value asset documents over their models: the
// write-off TFrmTTNurDo1 ("Nurašymas.Dokumentas") and the internal transfer
// TfrmTTVidDok ("TT.Vidinis perdavimas."): the header's edits with the names
// beside the codes, "Patvirtintas", the pages "Prekė" (the line grid) and
// "Sąskaitos" (the operation of a confirmed document), the moves through the
// documents, the line delete, the save button, "Nurašyti visus likučius"
// after Insert, the print forms, and the record toolbar.
#pragma once

#include "core/ui/document_form.h"
#include "core/ui/form_registry.h"
#include "core/ui/widgets_forward.h"

#include <QHash>

#include <memory>

namespace lowvalue {

class AssetDocument;
class TransferDocument;
class WriteOffDocument;
struct AssetLine;

class AssetLinesGrid;

class AssetDocumentWindow : public core::DocumentForm {
public:
    ~AssetDocumentWindow() override;

    AssetDocument &document() const { return *document_; }
    core::RowsGridView *linesGrid() const;
    core::RowsGridView *accountsGrid() const { return accountsGrid_; }
    QTabWidget *pages() const { return pages_; }

    // Shows what the model holds.
    void showModel();

    void recordOk() override;
    void recordNew() override;
    void recordCopy() override;
    void recordDelete() override;
    void recordPrint() override;
    void recordNext() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

protected:
    AssetDocumentWindow(std::unique_ptr<AssetDocument> document, const QString &caption, QWidget *parent);
    void apply(const core::OpenRequest &request);

    // The header's edits and labels, built by each window in its order.
    QLineEdit *EditNr = nullptr, *EditFakt = nullptr, *EditData = nullptr;
    QLineEdit *EditPad = nullptr, *EditAsm = nullptr;
    QLabel *LabelPad = nullptr, *LabelAsm = nullptr;
    QCheckBox *Box1 = nullptr;
    QLineEdit *EditSuma = nullptr;
    void addNumberAndHolder(const QString &departmentCaption, const QString &personCaption);
    // Box1, the buttons, the total, the pages.
    void addRest(const QList<core::RowsGridColumn> &columns, const QString &printFormsCaption);

    // Each window's own edits shown and their read-only state.
    virtual void showOwn(bool readOnly) = 0;
    // The grid's columns' values and typing of its own columns.
    virtual QVariant ownValue(const AssetLine &l, const QString &field) const;
    virtual bool setOwn(AssetLine &l, const QString &field, const QString &text);
    // The print of "Spausdinti" and the print forms.
    virtual void printDocument() = 0;
    virtual int printFormType() const = 0;
    // The focus after a refused save.
    void focusFailure();
    void closeEvent(QCloseEvent *e) override;
    bool leave(bool ok);

    std::unique_ptr<AssetDocument> document_;
    AssetLinesGrid *grid_ = nullptr;
    core::RowsGridModel *linesModel_ = nullptr;
    core::RowsGridModel *accountsModel_ = nullptr;
    core::RowsGridView *accountsGrid_ = nullptr;
    QTabWidget *pages_ = nullptr;
    QPushButton *FirstBtn = nullptr, *PriorBtn = nullptr, *NextBtn = nullptr, *LastBtn = nullptr;
    QPushButton *DelBtn = nullptr, *SaveBtn = nullptr, *AllBtn = nullptr, *FormsBtn = nullptr;
    QLabel *InsertLabel = nullptr;
    QHash<QString, QString> cardNames_;
    int editedLine_ = 0;
    bool discard_ = false;

private:
    void moveTo(int move);
    QString cardName(const QString &card);
    friend class AssetLinesGrid;
};

class TFrmTTNurDo1 : public AssetDocumentWindow, public core::ReopenableWindow {
public:
    explicit TFrmTTNurDo1(const core::OpenRequest &request, QWidget *parent = nullptr);
    WriteOffDocument &writeOff() const;
    void reopen(const core::OpenRequest &request) override;

    QLineEdit *EditPriez = nullptr, *EditGal = nullptr, *EditKoment = nullptr;
    QLabel *LabelPriez = nullptr;
    QLineEdit *EditKom[3] = {};
    QLabel *LabelKom[3] = {};

protected:
    void showOwn(bool readOnly) override;
    void printDocument() override;
    int printFormType() const override;
};

class TfrmTTVidDok : public AssetDocumentWindow, public core::ReopenableWindow {
public:
    explicit TfrmTTVidDok(const core::OpenRequest &request, QWidget *parent = nullptr);
    TransferDocument &transfer() const;
    void reopen(const core::OpenRequest &request) override;

    QLineEdit *EditGPad = nullptr, *EditGAsm = nullptr;
    QLabel *LabelGPad = nullptr, *LabelGAsm = nullptr;

protected:
    void showOwn(bool readOnly) override;
    QVariant ownValue(const AssetLine &l, const QString &field) const override;
    bool setOwn(AssetLine &l, const QString &field, const QString &text) override;
    void printDocument() override;
    int printFormType() const override;
};

// The two document windows ("N": each open its own) and the two lists.
void registerDocumentWindows(core::FormRegistry &registry);

}  // namespace lowvalue
