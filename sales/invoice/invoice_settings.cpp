/*
 * Collects the options of the sales invoice window into one plain struct from three sources: the
 * company settings already loaded, keys of the .pdb file, and two tables of the data folder. The
 * sources are read one after another, and a missing file, table, row or field leaves the struct's
 * own default in place. Nothing is written, and the tables are opened read-only.
 */
#include "sales/invoice/invoice_settings.h"

#include "core/company_settings.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"

#include <QDir>
#include <QFileInfo>

namespace sales {

namespace {

constexpr int kIsShortageParam = 50;
// Upper limit for the copies field; a larger number is ignored, not cut down to 9.
constexpr int kIsMaxCopies = 9;

}  // namespace

// Trailing separators are cut first so that the join does not double them: "D:/rk//" becomes
// "D:/rk" before the file name is added. An empty path stays empty, which keeps "not set" apart
// from a folder.
QString completeRKeeperPath(const QString &path) {
    if (path.isEmpty() || path.contains(QLatin1String(".dbf"), Qt::CaseInsensitive)) return path;
    QString folder = path;
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\'))) folder.chop(1);
    return folder + QDir::separator() + QStringLiteral("Itemsa.dbf");
}

InvoiceWindowSettings readInvoiceWindowSettings(const core::CompanySettings &s, const QString &pdbPath,
                                                const QString &dataFolder) {
    InvoiceWindowSettings w;
    w.PardavimoPP = s.PardavimoPP;
    // A page number outside 0 to 3 falls back to the first page, so 4 or -1 gives 0.
    w.Ivedimo_forma = s.Ivedimo_forma >= 0 && s.Ivedimo_forma <= 3 ? s.Ivedimo_forma : 0;
    w.Dezes = s.Dezes;
    w.PrekesSvoris = s.PrekesSvoris;
    w.KasosAparatas = s.KasosAparatas;
    w.budgetInstitution = s.budgetInstitution;
    w.IslaiduStraipsniai = s.IslaiduStraipsniai || s.budgetInstitution;
    w.SKOLOSM = s.SKOLOSM;
    w.KoreguotiKaina = s.KoreguotiKaina;
    w.costColumnShown = s.company.PardNur.trimmed() == QLatin1String("2");
    w.skipTerm = s.Mterminas;
    w.skipDepartment = s.Padalin;
    w.skipContact = s.Kontaktas;
    w.skipOurPerson = s.Masmuo;
    w.skipComment = s.Koment;
    w.skipDates = s.FakturosData;
    // The buyer edit is skipped only when PardavimuPirkejas also holds text; with the option alone
    // the user still has to reach the edit.
    w.skipBuyer = s.Pirkejas && !s.PardavimuPirkejas.trimmed().isEmpty();
    w.skipPriceList = s.Kainorastis;
    w.skipDocumentNumber = s.DokumentoNr;
    // The sense turns round here: the setting being on keeps the edit in the Tab order.
    w.skipSurcharge = !s.AntkainNuolaida;
    w.companyName = s.company.IMPAV;
    // Blank names are dropped and the rest move up, so a position in banks is not the number of
    // the Bpav field.
    for (const QString &b : s.company.Bpav)
        if (!b.trimmed().isEmpty()) w.banks << b;

    if (!pdbPath.isEmpty() && QFileInfo::exists(pdbPath)) {
        const ini::IniFile f(pdbPath);
        w.contractEditShown = f.readBool(QStringLiteral("SUTARTYS"), QStringLiteral("PARDAVIME"), false);
        w.orderEditShown = f.readBool(QStringLiteral("UZSAKYMAI"), QStringLiteral("PARDAVIME"), false);
        w.contractColumnShown =
            f.readBool(QStringLiteral("SUTARTYS"), QStringLiteral("PARDAVIMOEILUTEJE"), false);
        w.NulinisKiekis = f.readBool(QStringLiteral("FAKTURA"), QStringLiteral("NulinisKiekis"), false);
        w.GrupiuSuma = f.readBool(QStringLiteral("FAKTURA"), QStringLiteral("GrupiuSuma"), false);
        bool ok = false;
        const int line =
            f.readString(QStringLiteral("FAKTURA_NUO"), QStringLiteral("E1"), QStringLiteral("ERROR")).trimmed().toInt(&ok);
        w.printStartLine = ok ? line : 2;
        w.RKeeperPath = completeRKeeperPath(f.readString(QStringLiteral("FAKTURA"), QStringLiteral("RKeeper_Adresas")));
        w.SpausdintiTikPatvirtinta =
            f.readBool(QStringLiteral("SYSTEM"), QStringLiteral("SpausdintiTikPatvirtinta"), false);
        w.KaupiklisASPA = f.readString(QStringLiteral("SYSTEM"), QStringLiteral("KaupiklisASPA"));
        w.Kaup_Artikulas = f.readBool(QStringLiteral("SYSTEM"), QStringLiteral("Kaup_Artikulas"), false);
        w.NeleistiTvirtNulinKiekis =
            f.readBool(QStringLiteral("FAKTURA"), QStringLiteral("NeleistiTvirtNulinKiekis"), false);
        w.PardPrekesKiekis = f.readString(QStringLiteral("FAKTURA"), QStringLiteral("PardPrekesKiekis"));
    }

    w.receiptButtonHint = QStringLiteral("Spausdinti \"Kasos čekį\" (ALT+K)");
    // Values other than 0 and 1 leave the hint without a device name.
    if (w.KasosAparatas == 0) w.receiptButtonHint += QStringLiteral(" / Datecs 500T");
    else if (w.KasosAparatas == 1) w.receiptButtonHint += QStringLiteral(" / POS SA97");

    if (!dataFolder.isEmpty()) {
        if (db::Folder::tableExists(dataFolder, QString::fromLatin1(ddf::IMONE::table_))) {
            db::Table company(dataFolder, QString::fromLatin1(ddf::IMONE::table_));
            company.open(db::OpenMode::ReadOnly);
            // Older company tables have no copies field: one copy then.
            if (!company.isEmpty() && company.hasField(QStringLiteral("Faktsk"))) {
                const QString text = company.field(QStringLiteral("Faktsk")).asString().trimmed();
                // Text that is not a number converts to 0 and fails the range test, so empty text,
                // "0" and "10" all leave one copy.
                const int n = text.toInt();
                if (n >= 1 && n <= kIsMaxCopies) w.copies = n;
            }
        }
        if (db::Folder::tableExists(dataFolder, QString::fromLatin1(ddf::param::table_))) {
            db::Table param(dataFolder, QString::fromLatin1(ddf::param::table_));
            param.open(db::OpenMode::ReadOnly);
            // Without row 50 the question stays on, as the struct sets it.
            if (param.findKey({kIsShortageParam}))
                w.shortageQuestion = param.field(QString::fromLatin1(ddf::param::Pav1)).asString() != QLatin1String("N");
        }
    }
    return w;
}

}  // namespace sales
