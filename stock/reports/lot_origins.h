// Where a stock lot came from: the receipt at the start of its chain of
// internal movements, and the purchase headers and lines the stock reports
// read beside the lots. Each table is read once per report.
#pragma once

#include <QHash>
#include <QString>

namespace stock {

struct LotOrigin {
    bool found = false;
    int kind = 0;  // a receipt kind (stock::IsReceiptLot)
    qint64 number = 0, line = 0;
};

// The sources of the internal movement lines (pvid2.db: FaktNr, FaktEilnr,
// Dtipas of each line), read once.
class MovementOrigins {
public:
    explicit MovementOrigins(const QString &dataFolder);
    // A receipt lot is its own origin; a movement lot is followed through
    // its movement line's source, line by line. A line that is missing, or a
    // chain longer than eleven steps (a cyclic one), gives no origin.
    LotOrigin originOf(int kind, qint64 number, qint64 line, int goods) const;

    static constexpr int kMaxSteps = 11;

private:
    struct Source {
        qint64 number = 0, line = 0;
        int kind = 0;
    };
    QHash<QString, Source> sources_;
};

// What the reports read of a purchase header (pirkim1.db), read once.
struct PurchaseHead {
    int Tpkodas = -1;  // -1: none
    QString TFaktNr;
    QString FaktD;
};
class PurchaseHeads {
public:
    explicit PurchaseHeads(const QString &dataFolder);
    const PurchaseHead *find(qint64 number) const;

private:
    QHash<qint64, PurchaseHead> heads_;
};

// The validity dates of the purchase lines that carry one (pirkim2.db
// GaliojaIki), read once.
class PurchaseValidity {
public:
    explicit PurchaseValidity(const QString &dataFolder);
    QString validUntil(qint64 number, qint64 line, int goods) const;

private:
    QHash<QString, QString> dates_;
};

}  // namespace stock
