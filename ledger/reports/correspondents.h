// The corresponding-accounts summary: per account of a range its turnover of
// a period split by corresponding account (and by department, corresponding
// department, project and object unless only the corresponding account is
// asked for), the account's totals, opening and closing balances, optional
// department subtotals and totals per corresponding account; the detailed
// form lists each operation's pairs. Window-free: the computation (pair rows
// and result rows held by the report), the cells, the sheet and the print
// container of type 76 (TKorespSaskAtaskContainer), which copies from the result.
#pragma once

#include "ledger/work_progress.h"
#include "printforms/container.h"
#include "printforms/registry.h"
#include "platform/forward.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ledger {

struct CorrespondentsParams {
    QString dataFolder;
    QString periodText;
    QString dateFrom, dateTo;
    QString account, department, correspondent, correspondentDepartment, project, object;  // as typed
    bool detailed = false;         // RadioGroup1 "  Detali"
    bool byDepartments = false;    // CheckBox1
    bool byCorrespondents = false; // CheckBox2
    bool correspondentsOnly = false;  // CheckBox3
    bool mainDepartments = false;  // CheckBox4
};

struct CorrespondentsRow {
    QString saskaita, korSaskaita;
    std::optional<int> padalinys, korPadalinys, projektas, objektas;
    std::optional<double> dsuma, ksuma;
    QString operacija, data, dokumentas, komentaras;
};

struct CorrespondentsResult : printforms::PrintSource {
    std::vector<CorrespondentsRow> rows;
    QString caption = QStringLiteral("Koresponduojancių sąskaitų suvestinė");
    QString dateFrom, dateTo;
    QString periodLabel, departmentLabel, accountLabel, projectLabel, objectLabel;
    bool detailed = false;
    bool projectSet = false, objectSet = false;
    bool cancelled = false;
};

CorrespondentsResult BuildCorrespondents(const CorrespondentsParams &p, WorkProgress *progress = nullptr);

QStringList correspondentsTitles(bool detailed);
QString correspondentsCell(const CorrespondentsRow &row, int column);

inline constexpr char kCorrespondentsWorkbook[] = "KorespSask";
void fillCorrespondentsSheet(excel::Sheet &sheet, const CorrespondentsResult &result);

inline constexpr int kCorrespondentsDocumentType = 76;

class TKorespSaskAtaskContainer : public printforms::Container {
public:
    TKorespSaskAtaskContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

printforms::VariablesMenus correspondentsVariablesMenus();
void registerCorrespondentsPrinting();

}  // namespace ledger
