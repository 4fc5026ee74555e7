// Cards formed from purchase invoices without windows: the purchase links
// (TTPirk1.Db headers, TTPirk2.Db lines) the purchase invoice's save writes,
// the list of them (TfrmTTPirkS) and the forming of one line (TfrmTTpirDok):
// the line completed with the card's attributes and, confirmed, the card
// and its first batch written in one transaction; the confirmation
// withdrawn while the card has not moved; the link headers' mark brought up
// to date for every link touched when the forming ends.
#pragma once

#include "core/asks.h"
#include "lowvalue/batches.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>

namespace lowvalue {

class CodeNames;

// A link header of the list.
struct PurchaseLink {
    int DokNr = 0, FaktNr = 0;
    QString FaktD, TPoz, TFaktNr;
    int TPkodas = 0;
    QString supplierName;
    double Suma = 0;
};

// A link line.
struct PurchaseLine {
    int Fiktiv = 0, DokNr = 0, FaktNr = 0;
    QString FaktD, TFaktNr;
    int Prkodas = 0;
    QString Pavad, Artikulas, Matvnt;
    double Kaina = 0, Kiekis = 0, Suma = 0;
    int Tpkodas = 0, Pkodas = 0, MatAts = 0;
    QString KortNr;
    int Priezastis = 0;
    QString Klase;
    int Rusys = 0;
    QString PrData, PabData;
    bool TPoz = false;
};

// The list's reads: the links in DokNr order and the lines of one link.
QList<PurchaseLink> readPurchaseLinks(const QString &dataFolder);
QList<PurchaseLine> readPurchaseLines(const QString &dataFolder, int DokNr);

class PurchaseLineForm {
public:
    explicit PurchaseLineForm(const QString &dataFolder = QString());
    ~PurchaseLineForm();

    core::Answers answers;
    const Formats &formats() const { return f_; }

    // The line as its edits show it (codes as typed).
    PurchaseLine line;
    QString priezastisText, rusysText, pkodasText, matAtsText, prkodasText;
    bool confirmBox = false;  // "Patvirtinta"
    // The names shown beside the codes.
    QString reasonName, kindName, kindLife, className, classAsset, classFund, departmentName, personName, supplierName;
    bool changed = false;
    bool atFirst = true, atLast = true;
    QString focus;
    bool readOnly() const { return line.TPoz; }

    // Shows the line of that running number; false when it is gone.
    bool show(int fiktiv);
    // Moves through all lines of all links (0 first .. 3 last).
    bool move(int where);
    bool offerSave(bool goOnWithNo = true);

    void lifeExit();  // "Rūšys" or "Pr.data": the end of use
    void namesOfCodes();

    // "Gerai": true when saved.
    bool save();
    // "Nuimti patvirtinimą" / "Pašalinti": true when withdrawn.
    bool withdraw();
    // Closing: the touched links' marks; true when written.
    bool closeLinks();
    const QSet<int> &touchedLinks() const { return touched_; }

private:
    void updateEnds();
    QString folder_;
    Formats f_;
    std::unique_ptr<CodeNames> names_;
    QSet<int> touched_;
};

}  // namespace lowvalue
