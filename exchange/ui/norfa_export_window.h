// The electronic invoices for TELEMA or Norfa (TfEksportPardXMLNorfa): the
// period, the own ILN/GLN code ('+' the buyers), the folder, "Delivery"
// (Norfa only), the filter over the listed invoices; "Atrinkti" lists the
// confirmed invoices of clients with an ILN/GLN code, "Formuoti" writes one
// file per ticked invoice. TELEMA when the opener's flag is 1, else Norfa.
#pragma once

#include "exchange/exports/norfa_export.h"
#include "exchange/ui/partner_export_window.h"
#include "core/forward.h"

class QCheckBox;

namespace exchange {

class TfEksportPardXMLNorfa : public PartnerExportWindow {
    Q_OBJECT
public:
    TfEksportPardXMLNorfa(const QString &dataFolder, const QString &pdbPath, int exportFlag, QWidget *parent = nullptr);
    ~TfEksportPardXMLNorfa() override;

    bool telema() const { return telema_; }
    QCheckBox *deliveryBox() const { return CheckBox1; }
    core::TFilterButton *filterButton() const { return FilterButton1; }
    // The last forming's outcome.
    const NorfaFormingResult &lastForming() const { return last_; }

    void Button2Click() override;

    QString recordFormName() const override { return QStringLiteral("TfEksportPardXMLNorfa"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    PartnerSelection selection() const override;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;

    bool telema_ = false;
    NorfaFormingResult last_;
    QCheckBox *CheckBox1 = nullptr;
    core::TFilterButton *FilterButton1 = nullptr;
};

void registerNorfaExportWindow(core::FormRegistry &registry);

}  // namespace exchange
