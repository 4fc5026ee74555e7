// "Duomenys formai Nr.3": the year and two choices; "Gerai" computes the
// form's data and shows it as a preview or writes it to a workbook.
#pragma once

#include "core/ui/record_toolbar.h"
#include "fixedassets/reports/form_no3.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

namespace fixedassets {

class TfrmITVartApyskaita : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfrmITVartApyskaita(const QString &folder, QWidget *parent = nullptr);

    QSpinBox *seMetai = nullptr;
    QCheckBox *CheckBox1 = nullptr;  // "Apvalinimas tūkst."
    QCheckBox *CheckBox2 = nullptr;  // "Ataskaita į Excel"

    // "Gerai": the computation and its output; the workbook written, if any.
    QString Calculate();
    const FormNo3Result &result() const { return result_; }

    void recordOk() override { Calculate(); }
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("frmITVartApyskaita"); }

private:
    QString folder_;
    FormNo3Result result_;
};

void registerFormNo3Window(core::FormRegistry &registry);

}  // namespace fixedassets
