// The codes the low-value asset windows type and the names shown beside
// them (LookupLowValueCodeName, FindPurchaseReason): departments, persons,
// suppliers, kinds with their service life, classes with their accounts,
// the reasons of acquisition and of write-off, accounts and card rows. Each
// look-up is one keyed read; nothing is held open between them.
#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace lowvalue {

struct AssetKind {
    QString Pavad;
    double Metai = 0;
};
struct AssetClass {
    QString KlaseID, Pavadinima, TurtoSask, SandSask, NusdSask;
};
struct WriteOffReason {
    QString Pavad, Bsask;
};
struct CardRow {
    QString KortNr, Pavad, Artikulas, Matvnt;
    int Prkodas = 0;
    QString PirkData;
};

class CodeNames {
public:
    explicit CodeNames(const QString &dataFolder);
    ~CodeNames();
    CodeNames(const CodeNames &) = delete;
    CodeNames &operator=(const CodeNames &) = delete;

    std::optional<QString> department(int code);
    std::optional<QString> person(int code);
    std::optional<QString> supplier(int code);
    std::optional<AssetKind> kind(int code);
    std::optional<AssetClass> assetClass(const QString &id);
    // A reason of acquisition (TTPrezas with Poz 0).
    std::optional<QString> purchaseReason(int code);
    std::optional<WriteOffReason> writeOffReason(int code);
    std::optional<QString> account(const QString &code);
    std::optional<CardRow> card(const QString &number);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// "Tokio kodo nėra !!!"
QString noSuchCodeText();

}  // namespace lowvalue
