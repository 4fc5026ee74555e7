// The nine grouped depreciation listings (TfrmITbalSas ... TfrmITAtSan): one
// window over the listing engine, its member row giving the caption, kind,
// document type and sheet. The listing is formed once, at creation, from the
// dialog's values the window copied; the grid stays editable and prints and
// exports as the user left it.
#pragma once

#include "core/ui/record_toolbar.h"
#include "fixedassets/reports/listing_print.h"
#include "fixedassets/reports/report_parameters.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

namespace fixedassets {

struct ListingMember {
    const char *className;
    const char *windowName;
    const char *caption;
    int kind;  // TfrmITbalSas: 0, or 1 by its radio buttons
};
const ListingMember *ListingMemberOf(const QString &className);
// "( EUR )" beside a report's caption: its amounts are in the base currency.
QString CurrencyCaption();

class ListingWindow : public QWidget, public core::RecordWindow, public ListingPrintSource {
    Q_OBJECT
public:
    ListingWindow(const ListingMember &member, const FixedAssetReportParameters &params, const QString &folder,
                  QWidget *parent = nullptr);
    ~ListingWindow() override;

    QTableWidget *sgA = nullptr;
    QLabel *Panel4 = nullptr;   // title
    QLabel *Panel5 = nullptr;   // "( už ... )"
    QToolButton *SpeedButton1 = nullptr;
    QRadioButton *rbNS = nullptr, *rbSS = nullptr;  // the balance-account listing only
    int kind() const { return kind_; }

    // Forms the listing of the kind into the grid.
    void Form(int kind);
    // "Ataskaitą į EXCEL'į": the file written (empty: none).
    QString SpeedButton1Click();
    QString residualHeading() const;

    void recordPrint() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override;

    // ListingPrintSource
    QList<QStringList> printedGrid() const override;
    QString printedTitle() const override;
    QString printedPeriod() const override;
    bool printedShortForm() const override { return params_.shortForm; }
    QString printedFolder() const override { return folder_; }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    const ListingMember &member_;
    FixedAssetReportParameters params_;
    QString folder_, from_, to_;
    int kind_;
};

// The texts of a report grid, row by row, as the user left them.
QList<QStringList> GridTexts(const QTableWidget *grid);

struct ListingRequest;
// The listing of the request into the grid, under the progress window
// (engine errors shown, the grid then empty).
void FormListingGrid(QTableWidget *grid, const QString &folder, const ListingRequest &request);

void registerListingWindows(core::FormRegistry &registry);

}  // namespace fixedassets
