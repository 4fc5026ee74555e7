// The goods lists of an open stock balance report for two outside programs:
// "Empirija IMIbank (DOS)" (TfrmEmpirijaDOS: separated by commas in quotes,
// by TABs, or by ";" in its own order) and UAB "Astera" SĄMATOS
// (TfrmAsteraSamatos: by ";" or TABs, one department's balances). The lines
// are kept as the file's bytes (Windows-1257; the Empirija modes 1 and 2
// with its own DOS letters), shown to the user, then written whole.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace stock {
struct GoodsExportRows;
}

namespace exchange {

enum class GoodsListKind { Empirija, Astera };

// The goods record's values a line takes, as stored.
struct GoodsListGoods {
    QString PrKodas, PrPav, Vienet, PVMKodas, KainaSuPVM;
};

// Mode 1 quoted (a quote in a value doubled) and comma-separated, 2
// TAB-separated (both with the name and unit in the DOS Lithuanian letters,
// core::Win1257ToDos), 3 trimmed and ";"-separated in the program's own
// order; every value through the delimited writer.
QByteArray EmpirijaLine(int mode, const GoodsListGoods &g, const QString &quantity);
// Mode 1 ";"-separated, 2 TAB-separated: code, name, unit, price, department, quantity.
QByteArray AsteraLine(int mode, const GoodsListGoods &g, const QString &price, int department, const QString &quantity);

// The goods records of the codes, read in one query over the key range.
QHash<int, GoodsListGoods> ReadGoodsListGoods(const QString &dataFolder, const QList<int> &codes);

struct GoodsListBuild {
    QString refusal;         // the failed check as the window says it; empty: built
    bool modeMissing = false;  // the mode list takes the focus
    QList<QByteArray> lines;
};
// The checks in their order (rows null: no report window of the source is
// open; Astera only: one department; a mode chosen), then one line per goods
// row of the report whose code lies in codeFrom..codeTo. The detailed-price
// report's group rows (code 0) are left out.
GoodsListBuild BuildGoodsList(GoodsListKind kind, int source, int mode, const stock::GoodsExportRows *rows,
                              qint64 codeFrom, qint64 codeTo);

// The file: every line followed by CR LF.
QByteArray GoodsListBytes(const QList<QByteArray> &lines);

struct GoodsListWritten {
    int errorCode = 0;  // 42: the folder does not exist or is the data or program folder
    QString error;      // a refused or failed write, named
    QString file;
};
// Writes the list whole (through output::OutputFile) as fileName in the
// folder (the work folder when none is set); an old file stays on failure.
GoodsListWritten WriteGoodsList(const QString &folder, const QString &fileName, const QList<QByteArray> &lines,
                                const QString &dataFolder);

}  // namespace exchange
