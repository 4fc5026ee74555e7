// The value groups many document types print alike (the company, a buyer, a
// second buyer, goods, a department, a receiving department, a carrier): one
// slot number per value for the whole system, the shared menus the designer
// offers them through, and the fillers a container's Kopijuoti calls.
#pragma once

#include "printforms/registry.h"

#include <QList>
#include <QString>

#include <memory>

namespace printforms {

class Container;
class TEilute;

enum class SharedGroup { Company, Buyer, SecondBuyer, Goods, Department, ReceiverDepartment, Carrier };

// One shared sub-menu: its caption and its items (caption, hint, slot).
struct SharedMenu {
    QString caption;
    QList<VariableItem> items;
};
const SharedMenu &SharedVariablesMenu(SharedGroup group);
// Inserts the group's items into a type's menu at the index (clamped); a
// group already there (by its first slot and caption) is not added twice.
void InsertSharedGroup(QList<VariableItem> &menu, int index, SharedGroup group);

// The client code that means "none": fillers given it add nothing.
constexpr int kNoCode = -9999;

// Company values from the open database's company record.
void SetCompanyVariables(Container &c);
// Slots 10, 9, 11 from the company bank 0..4; other indexes change nothing.
void SetCompanyBankVariables(Container &c, int bankIndex);
// The company bank whose account equals the text; none changes nothing.
void SetCompanyBankByAccount(Container &c, const QString &account);

// The look-up tables of one Kopijuoti and the fillers that read them. Each
// group's tables are opened once and looked up by key; a closed table, a
// code not found or kNoCode adds nothing.
class VariableFillers {
public:
    // An empty folder follows the open database.
    explicit VariableFillers(const QString &dataFolder = QString());
    ~VariableFillers();
    VariableFillers(const VariableFillers &) = delete;
    VariableFillers &operator=(const VariableFillers &) = delete;

    void OpenClientVariablesTable();
    void CloseClientVariablesTable();
    void OpenGoodsVariablesTables();
    void CloseGoodsVariablesTables();
    void OpenDepartmentVariablesTables();
    void CloseDepartmentVariablesTables();

    // Header fillers.
    void SetBuyerVariables(Container &c, int clientCode);
    void SetSecondClientVariables(Container &c, int clientCode);
    void SetCarrierVariables(Container &c, int clientCode);
    void SetDepartmentVariables(Container &c, int departmentCode);
    void SetReceiverDepartmentVariables(Container &c, int departmentCode);

    // Row fillers.
    void AddGoodsValues(TEilute &row, int goodsCode);
    void AddClientValues(TEilute &row, int clientCode);
    void AddSecondClientValues(TEilute &row, int clientCode);
    void AddDepartmentValues(TEilute &row, int departmentCode);

    struct Tables;

private:
    std::unique_ptr<Tables> t_;
};

}  // namespace printforms
