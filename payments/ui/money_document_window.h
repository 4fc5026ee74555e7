// The window of a money document written once: what the receipt window
// (TIplaukos) and the payment window (TMokejimas) share over their models.
// The header laid out from the side's table, the pages "Dokumentai" and
// "Sąskaitos", the record buttons and commands, the header edits left, the
// header and grid keys; each side adds its own widgets and answers the
// hooks where the two differ.
#pragma once

#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "payments/document_chooser.h"
#include "payments/money_document.h"
#include "core/ui/widgets_forward.h"

#include <QSet>
#include <QWidget>

class QKeyEvent;

namespace payments {

class AccountRowsGrid;
class PaidRowsGrid;
struct ButtonRow;
struct MoneyWindowSide;
struct PaidColumn;

class MoneyDocumentWindow : public QWidget,
                            public core::RecordWindow,
                            public core::ReopenableWindow,
                            public DocumentChooserHost {
public:
    ~MoneyDocumentWindow() override;

    PaidRowsGrid *documentsGrid() const { return documents_; }

    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit15 = nullptr;
    QLineEdit *Edit5 = nullptr, *Edit6 = nullptr, *Edit13 = nullptr, *EditAsmuo = nullptr;
    QLabel *Label11 = nullptr, *LabelAsmuo = nullptr;
    // Why the shown document's boxes cannot change, under the buttons.
    QLabel *LabelBusena = nullptr;
    QLineEdit *EditTekstas = nullptr, *EditSutartis = nullptr, *SkolPadalEdit = nullptr;
    QLineEdit *Edit7 = nullptr, *Edit8 = nullptr, *Edit31 = nullptr;
    QLineEdit *Edit10 = nullptr, *Edit11 = nullptr, *Edit12 = nullptr, *Edit14 = nullptr;
    QSpinBox *Edit9 = nullptr;
    QCheckBox *Box1 = nullptr, *Box3 = nullptr, *GrazinimasBox = nullptr;
    QPushButton *SBtn1 = nullptr, *SpeedButton1 = nullptr, *SBtn3 = nullptr, *SBtn4 = nullptr, *SBtn5 = nullptr;
    QTabWidget *TabbedNotebook1 = nullptr;
    QTableView *Grid = nullptr;
    QTableView *Grids = nullptr;

    void Uzrasyti();
    void Nforma(bool copy);
    void Nutr();
    void Pasalinti();
    void showModel();

    void recordOk() override { Uzrasyti(); }
    void recordNew() override { Nforma(false); }
    void recordCopy() override { Nforma(true); }
    void recordDelete() override { Pasalinti(); }
    void recordPrevious() override { move(-1); }
    void recordNext() override { move(1); }
    void recordCancel() override { Nutr(); }
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    void reopen(const core::OpenRequest &request) override;

    DocumentChooserTarget &documentChooserTarget() override { return doc_.chooserTarget(); }
    void documentChosen() override { showModel(); }

protected:
    MoneyDocumentWindow(MoneyDocumentModel &model, const MoneyWindowSide &side, QWidget *parent);

    // Builds the window from the side's table, calling the hooks in turn;
    // from the side's constructor, its model made.
    void build();
    void applyRequest(const core::OpenRequest &request);
    void pullHeader();
    void move(int step);

    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

    // ---- hooks: where the two windows truly differ
    virtual QList<PaidColumn> paidColumnsOfSide() const = 0;
    virtual void addPages() {}
    virtual void addButtons(const ButtonRow &) {}
    virtual void connectSide() {}
    virtual void setUpSide() {}
    virtual bool newRequested(const core::OpenRequest &) { return false; }
    virtual void newDocument(bool copy) = 0;
    virtual bool showStored(qint64 number) = 0;
    virtual void showSide() = 0;
    virtual void lockSide(bool) {}
    // A header edit only the side has, or one it reads its own way; false:
    // the kernel's.
    virtual bool sideHeaderLeft(QLineEdit *e, const QString &text, bool &ok) = 0;
    virtual bool sideKey(QObject *, QKeyEvent *) { return false; }
    virtual int sidePickKind(QLineEdit *) const { return 0; }
    virtual void filterEvent(QObject *, QEvent *) {}
    virtual void beforeSave() {}

    MoneyDocumentModel &doc_;
    const MoneyWindowSide &side_;
    PaidRowsGrid *documents_ = nullptr;
    AccountRowsGrid *accounts_ = nullptr;
    QList<QWidget *> order_;  // the header controls in Enter order
    QSet<QLineEdit *> changed_;
    bool showing_ = false;
    bool discardOnClose_ = false;

private:
    void buildHead(QGridLayout *head);
    void headerLeft(QLineEdit *edit);
    bool FormKeyDown(QObject *o, QKeyEvent *k);
    bool gridKey(QKeyEvent *k);
    void applyEditLock();
    // The client's or person's edit whose code the save refused.
    void focusRefusedCode();
};

}  // namespace payments
