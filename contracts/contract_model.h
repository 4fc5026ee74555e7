// The contract editor's and the order editor's document: one version of
// sutart1.db with its goods lines (and, for contracts, its payment plan) in
// buffers of the window's own, the reactions of the typed fields, the sums
// and the record commands (save, new, copy, amendment, delete, navigation).
// Window-free: the windows call one operation per handler and show the
// values again; questions and messages go through `answers`. A save, an
// amendment and a delete are one write transaction each; a refused save
// keeps every edit.
#pragma once

#include "contracts/contract_records.h"
#include "core/asks.h"
#include "core/lookups/lookup_records.h"
#include "documents/forward.h"
#include "platform/forward.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace contracts {

class ClientPrices;
class ContractLookups;

class ContractDocument {
public:
    virtual ~ContractDocument();
    ContractDocument(const ContractDocument &) = delete;
    ContractDocument &operator=(const ContractDocument &) = delete;

    core::Answers answers;

    int kind() const { return kind_; }
    bool isOrder() const { return isOrderKind(kind_); }
    QString dataFolder() const { return dataFolder_; }
    ContractLookups &lookups() { return *lookups_; }

    // ---- state
    const ContractHeader &header() const { return h_; }
    // Plain header fields the user types (no reaction); marks the document changed.
    ContractHeader &editHeader();
    const QList<GoodsLine> &lines() const { return lines_; }
    const QList<PaymentRow> &plan() const { return plan_; }
    bool isNew() const { return new_; }
    bool isModified() const { return modified_; }
    // A new record nobody typed into: its header as "Naujas" filled it, no
    // goods line or payment. Leaving it is no change: nothing is asked,
    // nothing stored.
    bool isUntouchedNew() const;
    bool isEmpty() const { return empty_; }  // no record of the kind to show
    // The buffers' work tables (their rows follow every change).
    QString linesTable() const;
    QString planTable() const;

    // ---- opening and moving, in the order of the given index fields
    // ("PirkPard;Numeris;Pakeitimas" by default), over the kind's rows.
    void setOrder(const QString &indexFields);
    QString order() const { return order_; }
    // The stored version; false when it is not there (the document is then
    // on the first record of the kind, or empty).
    bool open(int number, int version);
    void openFirst();
    // The unsaved-changes question (ArGalimaUzdaryti) is asked first; false
    // at an end or when the answer keeps the document where it is.
    bool moveFirst();
    bool movePrior();
    bool moveNext();
    bool moveLast();
    bool atFirst();
    bool atLast();

    // ---- goods lines (reactions of the lines grid)
    int appendLine();
    bool setLineGoods(int row, int code);
    void setLineQuantity(int row, double v);
    void setLinePrice(int row, double v);
    void setLinePercent(int row, double v);
    void setLineSum(int row, double v);
    void setLineVat(int row, int code);  // -1: none
    void setLineProject(int row, int code);
    void setLineObject(int row, int code);
    void setLineDepartment(int row, int code);
    void removeLine(int row);
    // A line of the goods at the quantity, as typing the code and then the
    // quantity makes it, appended without the sums: a run appending many
    // (a file's lines, in one OneWorkWrite) sums once after the last
    // (SusumuotiPrekes). Its row.
    int appendGoodsLine(int code, double quantity);
    // The lines from row on dropped, the sums again.
    void removeLinesFrom(int row);
    // The goods name and unit shown beside a line's code.
    QString goodsName(int code);
    QString goodsUnit(int code);

    // SusumuotiPrekes (contracts) / Susumuoti (orders): the goods sums.
    void SusumuotiPrekes();

    // ---- header reactions shared by both editors
    void setClient(int code);
    void setClientDepartment(int code);
    void setKindCode(int code);
    QString clientDepartmentName();

    // ---- commands
    // Gerai: true when saved. Messages and the renumbering of a taken number
    // through `answers`.
    bool Issaugoti();
    // Naujas: the interval check, the unsaved-changes question, a new record.
    bool Naujas();
    // Kopija: saves, then a copy under the next number as a new record.
    bool Kopija();
    // Pasalinti: the question, then the shown version goes in one
    // transaction. True when deleted.
    bool Pasalinti();
    // The unsaved-changes question: true when the caller may go on.
    bool ArGalimaUzdaryti();
    // Drops the edits: the stored version again (a new record: the record
    // shown before it).
    void cancelEdits();
    // The number before the new one (the largest; with the interval the
    // last used before the first gap).
    int DidziausiasNumeris();
    // The interval check (interval on): false after its message. The list's
    // message differs by one letter.
    bool NumerioIntervalasKitas(bool fromList = false);

    // The price decimals of the kind's lines (sales or purchase prices).
    int priceDecimals() const;

    // While alive, the lines appended take their client's prices from one
    // reading of the client (a file's lines appended in one call); the
    // client cannot change meanwhile, and nothing read outlives it.
    class ClientReadOnce {
    public:
        explicit ClientReadOnce(ContractDocument &d);
        ~ClientReadOnce();
        ClientReadOnce(const ClientReadOnce &) = delete;
        ClientReadOnce &operator=(const ClientReadOnce &) = delete;

    private:
        ContractDocument &d_;
    };

protected:
    ContractDocument(int kind, const QString &dataFolder, const QString &workFolder);

    // The new record's own values (after number, kind and Paskutinis).
    virtual void fillNewRecord() = 0;
    // What a changed goods code puts into the line (the code exists).
    virtual void goodsChosen(GoodsLine &l, const core::CurrentGoodsRecord &g) = 0;
    virtual void clientChosen() = 0;
    // A change of the lines' sums: the header sums follow (and VSuma).
    virtual void totalsChanged() = 0;
    // The header's own checks before a save; false after the refusal.
    virtual bool checkHeader();
    // Line and plan checks: a refusal message; empty when fine.
    virtual QString checkRows() const;
    // Written in the save's transaction after the header.
    virtual void saveVersionRules(const ContractHeader &stored) {}
    // The delete question's text.
    virtual QString deleteQuestion() = 0;
    // Every sum again before a save.
    virtual void recomputeSums() { SusumuotiPrekes(); }
    // After a stored version was read.
    virtual void loaded() {}

    void markChanged() { modified_ = true; }
    void syncLines();
    void syncLine(int row);
    void syncPlan();
    void recomputeLine(GoodsLine &l);
    // A line appended to the lines and their buffer, without the sums; its row.
    int pushLine(const GoodsLine &l);
    // `count` lines from `row` dropped, the buffer and the sums again.
    void dropLines(int row, int count);
    // The reactions to a typed goods code (false: no such goods) and quantity.
    bool chooseGoods(GoodsLine &l, int code);
    void takeQuantity(GoodsLine &l, double v);
    void priceFromSum(GoodsLine &l);
    void loadCurrent();
    void startNew();
    void positionOn(int number, int version);
    bool intervalOn() const;
    bool refuse(const QString &text);
    void tell(const QString &text);
    double roundPrice(double v) const;
    // The goods' price under the client's price list (the client read once
    // while a ClientReadOnce holds it); none when there is no such price.
    std::optional<double> clientPrice(int goods);

    int kind_;
    QString dataFolder_;
    QString workFolder_;
    std::unique_ptr<ContractLookups> lookups_;
    std::unique_ptr<ClientPrices> heldPrices_;  // while a ClientReadOnce lives
    std::unique_ptr<db::Table> headers_;
    std::unique_ptr<documents::WorkTable> linesBuffer_;
    std::unique_ptr<documents::WorkTable> planBuffer_;
    QString order_;
    ContractHeader h_;
    ContractHeader stored_;  // as read (the key a save replaces)
    std::optional<ContractHeader> started_;  // as "Naujas" filled it; none for a copy
    QList<GoodsLine> lines_;
    QList<PaymentRow> plan_;
    bool new_ = false;
    bool modified_ = false;
    bool empty_ = true;
    // The record shown before a new one (back to it when the new one is dropped).
    int backNumber_ = 0, backVersion_ = 0;
    bool hadBack_ = false;
};

// TPoFSutartis: a sales (0) or purchase (1) contract version.
class ContractModel : public ContractDocument {
public:
    explicit ContractModel(int kind, const QString &dataFolder = QString(), const QString &workFolder = QString());

    // ---- header reactions
    void setDate(const QString &date);
    void setValidFrom(const QString &date);
    void setValidTo(const QString &date);
    void setBillingStart(const QString &typed);
    void setPeriodic(bool on);
    void setPeriod(int months);
    void setIncomeMonth(int month);
    void setContractSum(double v);
    void setCurrency(int code);
    // "Sutarties sumą prilyginti prekių sumai".
    void equalizeSumToGoods();

    // ---- payment plan
    int appendPayment();
    void setPaymentDate(int row, const QString &date);
    void setPaymentSum(int row, double v);
    void removePayment(int row);
    // SusumuotiApmokejimus: the plan's sums.
    void SusumuotiApmokejimus();

    // "Sukurti pakeitimą" (the newest version only): the question, a save,
    // then the next version in one transaction; the document shows it.
    bool SukurtiPakeitima();
    bool canAmend() const { return !new_ && h_.Paskutinis; }
    // NaujaSutartis: a new record, numbered, with the settings' defaults.
    void NaujaSutartis();

    // The documents issued under the contract number (the delete question).
    int issuedDocuments();

protected:
    void fillNewRecord() override;
    void goodsChosen(GoodsLine &l, const core::CurrentGoodsRecord &g) override;
    void clientChosen() override;
    void totalsChanged() override;
    bool checkHeader() override;
    QString checkRows() const override;
    void saveVersionRules(const ContractHeader &stored) override;
    QString deleteQuestion() override;
    void recomputeSums() override;

private:
    void planPercents();
};

// TPoFUzsakymas: a sales (2) or purchase (3) order.
class OrderModel : public ContractDocument {
public:
    explicit OrderModel(int kind, const QString &dataFolder = QString(), const QString &workFolder = QString());

    // NaujasUzsakymas: a new record with the order settings' defaults.
    void NaujasUzsakymas();
    void setContractNumber(int number);
    // The client's VAT code to force (PozPVM), as the client reaction read it.
    QString clientVatCode() const { return clientPozPVM_; }

protected:
    void fillNewRecord() override;
    void goodsChosen(GoodsLine &l, const core::CurrentGoodsRecord &g) override;
    void clientChosen() override;
    void totalsChanged() override;
    QString deleteQuestion() override;
    void loaded() override;

private:
    std::optional<core::CurrentClientRecord> readClient();
    QString clientPozPVM_;
    int clientPozTP_ = 0;
    int clientPriceList_ = 0;
};

// The day before a date text; empty for an empty or bad text.
QString dayBefore(const QString &date);

}  // namespace contracts
