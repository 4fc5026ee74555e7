// The printed forms of the contract list (type 10, TSutSarContainer), of the
// order fulfilment summary (type 89, TUzsakVykdContainer), of the curators
// and initiators summary (type 75, TSutKuratContainer) and of the sales
// orders to suppliers (type 92, TTiekUzsakContainer) and of the income by
// contracts (type 12, TSutPajContainer) and of the employee report (type
// 74, TSutDarbContainer) and of the contract execution summary (type 11,
// TSutSuvContainer) and of the settlements under contracts (type 73,
// TGrSkoluContainer), each filled
// from the result of the report window whose printing was asked for.
#pragma once

#include "contracts/reports/contract_list_report.h"
#include "contracts/reports/curator_summary.h"
#include "contracts/reports/employee_report.h"
#include "contracts/reports/execution_summary.h"
#include "contracts/reports/income_report.h"
#include "contracts/reports/order_fulfilment.h"
#include "contracts/reports/settlements_report.h"
#include "contracts/reports/supplier_orders.h"
#include "printforms/container.h"

namespace contracts {

constexpr int kContractListDocumentType = 10;
constexpr int kSupplierOrdersDocumentType = 92;
constexpr int kOrderFulfilmentDocumentType = 89;
constexpr int kCuratorSummaryDocumentType = 75;
constexpr int kIncomeReportDocumentType = 12;
constexpr int kEmployeeReportDocumentType = 74;
constexpr int kExecutionSummaryDocumentType = 11;
constexpr int kSettlementsDocumentType = 73;

struct ContractListPrintSource : printforms::PrintSource {
    const ContractListReport *report = nullptr;
    // The head labels' values (the single code's name after it).
    QString client, category, side, kind, person, driver, initiator, curator, department;
};

struct SupplierOrdersPrintSource : printforms::PrintSource {
    const SupplierOrdersReport *report = nullptr;
};

struct OrderFulfilmentPrintSource : printforms::PrintSource {
    const OrderFulfilment *report = nullptr;
    int side = 0;
    // The head labels' values: period, department, goods, kind, client, group.
    QString period, department, goods, kind, client, group;
};

struct CuratorSummaryPrintSource : printforms::PrintSource {
    const CuratorSummary *summary = nullptr;
    QString caption, period, department, goods;
};

struct IncomeReportPrintSource : printforms::PrintSource {
    const IncomeReport *report = nullptr;
    // The head labels' values (the single code's name after it).
    QString client, category, side, kind, person;
};

struct EmployeeReportPrintSource : printforms::PrintSource {
    const EmployeeReport *report = nullptr;
    QString caption, period, employee, department;
};

struct ExecutionSummaryPrintSource : printforms::PrintSource {
    const ExecutionSummary *summary = nullptr;
    // The head labels' values (the single code's name after it).
    QString client, category, side, kind, form, person;
};

struct SettlementsPrintSource : printforms::PrintSource {
    const SettlementsReport *report = nullptr;
    QString caption, from, to, client, kind, city;
};

void registerContractListPrinting();

}  // namespace contracts
