// What the windows of financial indicators, the VAT declaration and the tax
// forms are handed when they open (core::OpenRequest payloads).
#pragma once

#include "core/open_request.h"
#include "tax/definitions/definition_store.h"
#include "tax/definitions/period_parameters.h"

#include <QChar>
#include <QString>

namespace tax {

// TFFinList: the definition chosen or just made in the list window TFinRod.
struct DefinitionViewRequest : core::OpenPayload {
    DefinitionFamily family = DefinitionFamily::Indicators;
    QChar code;
    bool newDefinition = false;
};

// TFinrodg and TfAtask: the definition, and the line to show (a new line
// when newLine, copying the line shown with copy).
struct LineEditorRequest : core::OpenPayload {
    DefinitionFamily family = DefinitionFamily::Indicators;
    QChar code;
    QString definitionName;
    int lineNumber = 0;
    bool newLine = false;
    bool copy = false;
};

// TAp2Forma: the definition chosen in the choice list TfAtVartSar.
struct ChosenDefinitionRequest : core::OpenPayload {
    QString reportModeCode;  // "@@13" or "@@23"
    DefinitionRow definition;
};

// TAFinrod, TfAtVart, TfrmItFinRod: what the period form prepared.
struct ComputationRequest : core::OpenPayload {
    PeriodParameters params;
};

// TfAtVartMokBudai: the line table of the user-report definition.
struct PaymentMethodsRequest : core::OpenPayload {
    QString lineTable;
};

// TfPVMdekla: the period the period window normalised.
struct DeclarationRequest : core::OpenPayload {
    QString periodText;
    QString periodStart, periodEnd;
};

// TfPVMdeklaEil: the line chosen in the list (none for a new one).
struct DeclarationLineRequest : core::OpenPayload {
    int lineNumber = 0;
    bool newLine = false;
};

}  // namespace tax
