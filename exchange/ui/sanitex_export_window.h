// "Pardavimų eksportas į XML (Sanitex)" (TfEksportXMLSanitex, export item
// 20): the period, the own code, the folder, the route ('+' the routes), the
// send date, the receive document's number, the branch and the type;
// "Atrinkti" lists the period's confirmed invoices, "Formuoti" writes the
// picking and receive requests of the ticked ones.
#pragma once

#include "exchange/exports/sanitex_export.h"
#include "exchange/ui/partner_export_window.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

namespace exchange {

class TfEksportXMLSanitex : public PartnerExportWindow {
    Q_OBJECT
public:
    TfEksportXMLSanitex(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfEksportXMLSanitex() override;

    QLineEdit *routeEdit() const { return EditMarsrutas; }
    QLineEdit *sendDateEdit() const { return EditData; }
    QLineEdit *numberEdit() const { return EditNumeris; }
    QLineEdit *branchEdit() const { return EditPadal; }
    QRadioButton *invoiceType() const { return invoice_; }
    QRadioButton *shipInvoiceType() const { return shipInvoice_; }
    const SanitexFormingResult &lastForming() const { return last_; }

    void Button2Click() override;

    QString recordFormName() const override { return QStringLiteral("TfEksportXMLSanitex"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    PartnerSelection selection() const override;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;

    SanitexFormingResult last_;
    QLineEdit *EditMarsrutas = nullptr;
    QLineEdit *EditData = nullptr;
    QLineEdit *EditNumeris = nullptr;
    QLineEdit *EditPadal = nullptr;
    QGroupBox *RadioGroup1 = nullptr;
    QRadioButton *invoice_ = nullptr;
    QRadioButton *shipInvoice_ = nullptr;
};

void registerSanitexExportWindow(core::FormRegistry &registry);

}  // namespace exchange
