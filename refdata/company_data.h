// TImForm ("Informacija apie įmonę "): the one company record of IMONE.DB.
// Window-free: the window binds its edits to the texts here.
#pragma once

#include <QString>

#include <array>

namespace refdata {

class CompanyData {
public:
    // The text fields of the record this window edits, in the window's order.
    enum Text {
        Impav, Imadr, Imvad, Imfin, Imkasa, Imkod, Pvmkodas, Sdrkod, RejestroNr, Telef, Fax,
        TextCount
    };
    static const char *fieldOf(Text t);
    static int lengthOf(Text t);
    static constexpr int kBanks = 5;
    static constexpr int kBankCodeLength = 20;
    static constexpr int kBankNameLength = 60;
    static constexpr int kAccountLength = 34;

    // Company type choices of the radio group.
    enum Type { JointStock, SoleProprietorship, BudgetInstitution };

    explicit CompanyData(const QString &dataFolder);

    void load();

    std::array<QString, TextCount> texts;
    std::array<QString, kBanks> bankCodes;
    std::array<QString, kBanks> bankNames;
    std::array<QString, kBanks> accounts;
    QString paymentOrders;  // mpavsk, a number

    // What the radio group shows: "3" and "4" their own, anything else the
    // joint-stock company.
    Type type() const;
    // The user chose a type: from now on it is saved from the choice.
    void setType(Type t);
    // The value save() writes: a stored type the radio group cannot show
    // ("5") stays while the group is untouched; "1" and the like become "0".
    QString typeToStore() const;

    // Leaving a bank code: a code of banks.db writes its BankInfo into the
    // tab's name; an unknown code keeps the typed name. True when found.
    bool lookUpBank(int tab);

    // One transaction: the record (made when IMONE.DB has none), then the
    // company values in memory are loaded again. A failure shows its message
    // and returns false with the values kept.
    bool save();

private:
    QString dataFolder_;
    QString storedType_;
    bool typeTouched_ = false;
    Type chosen_ = JointStock;
};

}  // namespace refdata
