// TPardfPar ("Pardavimų faktūrų parametrai" / "Pirkimų parametrai"): nine
// pages over refdata::InvoiceParams. Closing writes everything and sets the
// program-wide values; a refused save keeps the window open.
#pragma once

#include "core/ui/record_toolbar.h"
#include "refdata/invoice_params.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QHash>
#include <QWidget>

#include <initializer_list>

namespace refdata {

class TPardfPar : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TPardfPar(const QString &dataFolder, const QString &workFolder, const QString &pdbPath,
              InvoiceParams::Mode mode, QWidget *parent = nullptr);
    ~TPardfPar() override;

    InvoiceParams &model() { return model_; }
    QTabWidget *pages() const { return pages_; }
    // The check box of a .pdb key ("SUTARTYS/PARDAVIMOEILUTEJE"), the edit of a control name.
    QCheckBox *checkBox(const QString &id) const { return checks_.value(id); }
    QLineEdit *edit(const QString &name) const { return edits_.value(name); }
    core::GridEditView *standardTextGrid() const { return standardTexts_; }
    core::GridEditView *cashRegisterGrid() const { return cashRegisters_; }
    QTableWidget *actGrid() const { return actGrid_; }

    // Saves; true when the window may close.
    bool FormCloseQuery();

    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("PardfPar"); }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct CheckItem {
        const char *caption;
        const char *id;  // the .pdb key
    };
    QCheckBox *check(QVBoxLayout *to, const char *caption, const char *id);
    void checks(QVBoxLayout *to, std::initializer_list<CheckItem> items);
    QGroupBox *checkGroup(const char *title, std::initializer_list<CheckItem> items);
    QLineEdit *addEdit(QGridLayout *to, int row, const char *caption, QLineEdit *e, const QString &key,
                       int pickKind);
    QLineEdit *lineEdit(QGridLayout *to, int row, const char *caption, const QString &name, QString *value,
                        int pickKind = 0);
    QLineEdit *idEdit(QGridLayout *to, int row, const char *caption, const char *id, int pickKind = 0);
    QGroupBox *radioGroup(const char *title, const QStringList &items, int current, std::function<void(int)> set);
    QWidget *standardTextsPage();
    QWidget *salesPage();
    QWidget *endTextPage(core::GridEditModel &grid);
    QWidget *entryPage();
    QWidget *otherPage();
    QWidget *contractsPage();
    QWidget *ordersPage();
    QWidget *actsPage();
    QWidget *cashRegistersPage();

    InvoiceParams model_;
    QTabWidget *pages_ = nullptr;
    QHash<QString, QCheckBox *> checks_;
    QHash<QString, QLineEdit *> edits_;
    QHash<QObject *, int> pickKinds_;
    core::GridEditView *standardTexts_ = nullptr;
    core::GridEditView *cashRegisters_ = nullptr;
    QTableWidget *actGrid_ = nullptr;
    bool saved_ = false;
};

// TPardfPar by class name; the request says sales or another module.
void registerInvoiceParamsWindow(core::FormRegistry &registry);

}  // namespace refdata
