// The 96 printable document types: caption, menu module and design surface
// of each, and what the subsystems register for them: the data container
// that fills a form, and the variables menus the designer offers.
#pragma once

#include "core/app_module.h"
#include "printforms/elements.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace printforms {

class Container;

constexpr int kTypeCount = 96;

struct DocumentTypeInfo {
    int type = 0;
    QString caption;
    core::Module module = core::Module::Ledger;
    DocumentClass documentClass = DocumentClass::Standard;
};

// The type's entry, or nullptr outside 1..96. Types 27 and 28 share one.
const DocumentTypeInfo *DocumentType(int type);

// One variable the designer offers: its caption, hint and value slot.
struct VariableItem {
    QString caption;
    QString hint;
    int slot = 0;
};
struct VariablesMenus {
    QList<VariableItem> header;  // outside the rows bands
    QList<VariableItem> rows;    // in band 102
    QList<VariableItem> master;  // in bands 105 and 106
};

using ContainerFactory = std::function<std::unique_ptr<Container>()>;

// Called by each subsystem's module for its own types (27 and 28 together).
void RegisterContainer(int type, ContainerFactory factory);
void RegisterVariablesMenus(int type, VariablesMenus menus);
bool HasContainer(int type);
// A new container of the type, or nullptr when none is registered.
std::unique_ptr<Container> CreateContainer(int type);
// The type's menus, amounts named in the open company's base currency;
// empty ones when none are registered.
VariablesMenus VariablesMenusOf(int type);
// Forgets every registration (tests).
void ClearRegistrations();

// "Ši programos dalis dar neparengta: " + caption + "."
QString NotReadyText(int type);

}  // namespace printforms
