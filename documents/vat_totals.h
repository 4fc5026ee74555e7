// VAT of a document by code: one group per VAT code in the order the codes
// first appear, as many groups as codes. The documents compute each line's
// taxable amount and VAT by their own rules and add them here; printouts
// that have room for fewer groups show the first ones.
#pragma once

#include <QList>
#include <QString>

namespace documents {

// A VAT code of pvm.db: the rate added to prices or the rate contained in them.
struct VatRate {
    int code = 0;
    QString name;  // Koment
    double added = 0;      // PVMPr1
    double contained = 0;  // PVMPr2
    // The rate a group shows: the added one, else the contained one.
    double rate() const { return added != 0 ? added : contained; }
    // The code's VAT is inside the prices.
    bool isContained() const { return added == 0 && contained != 0; }
};

struct VatGroup {
    int code = 0;
    QString name;
    double rate = 0;
    double taxable = 0;
    double vat = 0;
};

class VatTotals {
public:
    // The group of the code; a new one is appended, named and rated from
    // rate (none: no name, rate 0). The reference holds until the next new group.
    VatGroup &group(int code, const VatRate *rate = nullptr);
    // The group of the code; null when the code has none yet.
    const VatGroup *find(int code) const;
    const QList<VatGroup> &groups() const { return groups_; }
    int size() const { return int(groups_.size()); }
    double vat() const;
    double taxable() const;

private:
    QList<VatGroup> groups_;
};

}  // namespace documents
