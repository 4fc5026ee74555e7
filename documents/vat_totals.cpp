/*
 * Finds a VAT code's group by walking the list, and sums the totals anew on each call, so changes
 * made through a group's reference count at once.
 */
#include "documents/vat_totals.h"

namespace documents {

// rate matters only when the group is created; a later call with another rate leaves it unchanged.
VatGroup &VatTotals::group(int code, const VatRate *rate) {
    for (VatGroup &g : groups_)
        if (g.code == code)
            return g;
    VatGroup g;
    g.code = code;
    if (rate) {
        g.name = rate->name;
        g.rate = rate->rate();
    }
    groups_.append(g);
    return groups_.last();
}

const VatGroup *VatTotals::find(int code) const {
    for (const VatGroup &g : groups_)
        if (g.code == code)
            return &g;
    return nullptr;
}

double VatTotals::vat() const {
    double sum = 0;
    for (const VatGroup &g : groups_)
        sum += g.vat;
    return sum;
}

double VatTotals::taxable() const {
    double sum = 0;
    for (const VatGroup &g : groups_)
        sum += g.taxable;
    return sum;
}

}  // namespace documents
