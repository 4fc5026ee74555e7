// "IT elementų sąrašas": the elements with their values as at the first day
// of a chosen month, all or by departments or responsible persons, formed
// by the listing engine (kinds 11 to 13) on "Gerai"; printed through type 33.
#pragma once

#include "core/ui/record_toolbar.h"
#include "fixedassets/reports/listing_print.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

namespace fixedassets {

class TfrmITSarasas : public QWidget, public core::RecordWindow, public ElementListPrintSource {
    Q_OBJECT
public:
    explicit TfrmITSarasas(const QString &folder, QWidget *parent = nullptr);

    QSpinBox *seMetai = nullptr;
    QComboBox *cbMenuo = nullptr, *cbFilter = nullptr;
    QLabel *Label3 = nullptr, *Panel4 = nullptr, *Panel5 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QTableWidget *sgA = nullptr;
    QToolButton *SpeedButton1 = nullptr;

    // The listing kind of the filter: 11, 12 or 13.
    int kind() const;
    // "Gerai": forms the list; false when the code list was refused.
    bool Form();
    // "Ataskaitą į EXCEL'į": the file written (empty: none).
    QString SpeedButton1Click();

    void recordOk() override { Form(); }
    void recordCancel() override;
    void recordPrint() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("frmITSarasas"); }

    QList<QStringList> printedGrid() const override;
    QString printedTitle() const override;
    QString printedPeriod() const override;
    bool printedShortForm() const override { return false; }
    QString printedFolder() const override { return folder_; }
    QString printedYear() const override;
    QString printedMonth() const override;
    QString printedFilter() const override;
    int printedFilterIndex() const override;
    QString printedFilterCodes() const override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void cbFilterChange(int index);
    QString folder_;
};

void registerElementListWindow(core::FormRegistry &registry);

}  // namespace fixedassets
