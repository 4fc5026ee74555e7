// The workbooks of the tax subsystem's windows, filled into a sheet the
// caller started with core::StartExcel: the indicator report ("FIN") and the
// tax-form selections ("FORMA0672", "FORMA0671", "FORMA0564", "FORMA0471",
// their ticked rows only).
#pragma once

#include "platform/excel/workbook.h"
#include "tax/forms/eu_supplies.h"
#include "tax/forms/form0471_selection.h"
#include "tax/forms/vat_register.h"
#include "tax/indicators/indicator_outputs.h"

namespace tax {

void FillIndicatorWorkbook(excel::Sheet &sheet, const IndicatorResult &r, const IndicatorColumns &columns);

struct SelectionWorkbookHead {
    QString companyTitle;
    QString caption;
    QString periodText;
};
void FillRegisterWorkbook(excel::Sheet &sheet, const SelectionWorkbookHead &head, const RegisterSelection &s);
void FillEu564Workbook(excel::Sheet &sheet, const SelectionWorkbookHead &head, const Eu564Selection &s);
void FillForm0471Workbook(excel::Sheet &sheet, const SelectionWorkbookHead &head, const Form0471Selection &s);

}  // namespace tax
