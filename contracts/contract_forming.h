// The forming of sales invoices from sales contracts (TPoFSutartFormav): the
// proposals a period needs (periodic contracts by their billing periods,
// non-periodic ones by their payment plans, each date under the one version
// valid then), their review and editing, and the creation of the ticked
// proposals as unapproved sales invoices, committed in batches.
// Proposals and their lines live in work tables of their own
// (SutartForm1/SutartForm2), dropped with the object.
#pragma once

#include "core/asks.h"
#include "core/forward.h"
#include "documents/forward.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace contracts {

class ContractLookups;
class LateInterest;

// The query step's edits as the user typed them.
struct FormingQuery {
    QString client;          // one code or "from-to"
    QString clientCategory;  // PTKat
    QString kind;            // Rusis
    QString person;          // Asmuo
    QString periodFrom, periodTo;
    QString formingDate;
    QString currency;
    QString startNumber;     // "Pradėti nuo numerio"
    QString expenseItem;     // "Išlaidų straipsnis"
    QString documentNumber;  // "Dokumento Nr."
    QString department;
};

struct Proposal {  // a SutartForm1 row
    int Numeris = 0;
    int FaktNr = 0;  // 0: none
    QString Data;
    QString PajData;
    int Klientas = 0;
    int Sutartis = 0;
    QString SutNumeris;
    double Suma = 0, PVMSuma = 0, IsViso = 0;
    QString MTer;
    QString SutData;
    int VKodas = 0;
    double VKursas = 1;
    bool Formuoti = true;
    int Padalinys = 0;
    int Asmuo = 0;
    QString DokumentoNr;
    QString Vairuotojas;
    int TpPadalinys = 0;
};

struct ProposalLine {  // a SutartForm2 row
    int EilNr = 0;
    int Numeris = 0;
    int PrKodas = 0;
    double Kaina = 0, Kiekis = 0, Suma = 0;
    int PVMKodas = -1;
    int Projekt = 0, Objekt = 0, Padalinys = 0;
    double Procentas = 0;
};

// A proposal the creation left out, and why.
struct NotCreated {
    int proposal = 0;
    int invoice = 0;
    QString reason;
    int contract = 0;
    QString contractNumber;  // the contract's own number (SutNumeris)
    QString period;          // the proposal's label (PajData)
};

// The line that names it to the user: contract, period, invoice number, why.
QString NotCreatedText(const NotCreated &n);

class ContractForming {
public:
    explicit ContractForming(const QString &dataFolder = QString(), const QString &workFolder = QString());
    ~ContractForming();

    core::Answers answers;
    // The rate of a currency at a date, confirmed by the user; none when
    // declined. By default the stored rate (none when there is none).
    std::function<std::optional<double>(int currency, const QString &date)> confirmRate;

    // ---- opening: the next invoice number and the document number the
    // series (param.db 106) proposes.
    int nextInvoiceNumber() const;
    QString proposedDocumentNumber() const;

    // "Toliau >>" on the query step: the checks, then the proposals. False
    // after a refusal (nothing proposed).
    bool FormuotiPasiulyma(const FormingQuery &query, core::WorkProgress *progress = nullptr);
    QString periodLabel() const { return periodLabel_; }

    // ---- the proposals
    const QList<Proposal> &proposals() const { return proposals_; }
    QList<ProposalLine> linesOf(int proposal) const;
    int indexOf(int proposal) const;
    QString proposalsTable() const;
    QString linesTable() const;

    void setTicked(int proposal, bool on);
    void setInvoiceNumber(int proposal, int number);
    void setDate(int proposal, const QString &date);
    void setDocumentNumber(int proposal, const QString &text);
    int addLine(int proposal);
    void setLineGoods(int proposal, int line, int code);
    void setLinePrice(int proposal, int line, double v);
    void setLineQuantity(int proposal, int line, double v);
    void setLineSum(int proposal, int line, double v);
    void setLineVat(int proposal, int line, int code);
    void removeLine(int proposal, int line);
    // Susumuoti: the proposal's sums from its lines.
    void Susumuoti(int proposal);

    // The ticked proposals: count and sums in the base currency.
    struct Totals {
        int count = 0;
        double sum = 0, vat = 0, total = 0;
    };
    Totals totals() const;

    // "Pernumeruoti faktūras": in the given order of proposals, the ticked
    // ones numbered from start on, the others without a number.
    void Pernumeruoti(const QList<int> &order, int start);
    // "Toliau >>" on the editing step: every foreign-currency proposal's
    // rate confirmed; the first one declined is returned (none: all confirmed).
    std::optional<int> PatikrintiKursa();

    // SukurtiFakturas: each ticked proposal with a free number and a date
    // becomes an unapproved sales invoice, whole or not at all, the invoices
    // committed in batches (documents::BatchedSaves); the created ones leave
    // the proposals, the others are named with the reason. With none ticked,
    // "Nėra ką formuoti." and nothing else.
    QList<NotCreated> SukurtiFakturas(core::WorkProgress *progress = nullptr);
    // Runs inside each invoice's write just before it is kept (tests fail it).
    std::function<void(const Proposal &)> beforeKept;
    // Invoices per write transaction (a durable commit each batch).
    int batchDocuments = 500;
    // The invoices written by the last creation, in order.
    const QList<int> &created() const { return created_; }

    // Names shown beside codes; the newest version of a sales contract (-1: none).
    QString clientName(int code) const;
    QString currencySign(int code) const;
    QString goodsName(int code) const;
    int newestVersion(int contract) const;

    // "Perkelti sąrašą i Excel": the proposals in the given order, with the
    // "Formuoti" column on the editing step. The file written; empty when none.
    QString exportToExcel(const QList<int> &order, bool editingStep) const;

private:
    struct Version;
    bool readQuery(const FormingQuery &q);
    void propose(const Version &v, const QString &label);
    void formPeriodic(const Version &v, const Version *next);
    void formNonPeriodic(const Version &v, const Version *next);
    bool invoiceInPeriod(int contract, const QString &from, const QString &to) const;
    int billed(int contract, const QString &label) const;
    void syncProposal(int index);
    void syncLines();
    void writeTables();
    struct InvoiceTables;
    void createInvoice(const Proposal &p, const QList<ProposalLine> &lines, InvoiceTables &tables);

    QString dataFolder_, workFolder_;
    std::unique_ptr<ContractLookups> lookups_;
    std::unique_ptr<documents::WorkTable> form1_, form2_;
    QList<Proposal> proposals_;
    QList<ProposalLine> lines_;
    QList<int> created_;
    QString periodLabel_;

    // The run's counters and query values.
    int nextInvoice_ = 0;
    int nextProposal_ = 1;
    QString docPrefix_;
    qint64 docNumber_ = -1;
    int docWidth_ = 0;
    bool documentNumbers_ = false;
    int interestItem_ = -99;
    QString formingDate_;
    QString periodFrom_, periodTo_;
    QString expenseItem_;
    QHash<int, QList<QString>> invoiced_;          // dates of the invoices without a label, by contract
    QHash<int, QHash<QString, int>> billed_;       // bills of each period or payment date, by contract
    QHash<int, bool> interestCharged_;     // contracts whose interest went on a proposal
    bool interestMessageShown_ = false;
    std::unique_ptr<LateInterest> interest_;
    QHash<int, std::optional<double>> rates_;  // confirmed in this run, by currency
};

}  // namespace contracts
