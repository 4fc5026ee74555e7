// The products a cash register sold, carried into a product list: the
// source list TGamDoKa ("Duomenų perkėlimas iš") and the transfer window
// TGamKasF ("Kasa.Prijungimas.") over production::ScanRegisterFile.
#pragma once

#include "core/open_request.h"
#include "core/ui/record_toolbar.h"
#include "production/register_sales.h"
#include "core/forward.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QListWidget;

namespace production {

class TGamKasF;

// What TGamDoKa hands to the transfer window it opens: the file chosen and
// the list the products go to.
struct RegisterFileRequest : core::OpenPayload {
    QString path;
    ProductTransferRequest target;
};

class TGamDoKa : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TGamDoKa(const QString &dataFolder, const ProductTransferRequest &target, QWidget *parent = nullptr);
    QListWidget *list() const { return list_; }
    // The file dialog (tests replace it): the start folder in, the file out.
    std::function<QString(const QString &startFolder)> chooseFile;
    void Choose();

    void recordOk() override { Choose(); }
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("GamDoKa"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QString folder_;
    ProductTransferRequest target_;
    QListWidget *list_ = nullptr;
};

class TGamKasF : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TGamKasF(const QString &dataFolder, const QString &path, const ProductTransferRequest &target,
             QWidget *parent = nullptr);
    const RegisterSalesScan &scan() const { return scan_; }
    QListWidget *wrongCodes() const { return wrong_; }        // ListBox1
    QListWidget *withoutRecipe() const { return noRecipe_; }  // ListBox2
    // Hands the products to the target list.
    void TransferToProducts();

    void recordOk() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("GamKasF"); }

private:
    RegisterSalesScan scan_;
    ProductTransferRequest target_;
    QListWidget *wrong_ = nullptr;
    QListWidget *noRecipe_ = nullptr;
};

void registerRegisterWindows(core::FormRegistry &registry);

}  // namespace production
