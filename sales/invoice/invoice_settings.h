// What the sales invoice window reads once when it is made: the options of the
// company settings (.pdb) with their defaults, a few values of the company
// record and of param.db. Window-free, so the model and the tests read the
// same values the window does.
#pragma once

#include "core/forward.h"

#include <QString>
#include <QStringList>

namespace sales {

struct InvoiceWindowSettings {
    // Shape of the window.
    bool PardavimoPP = false;  // profit and accounts grids hidden
    int Ivedimo_forma = 0;     // first page: 0 "Prekės", 1 "P2", 2 "P3", 3 "P4"
    bool Dezes = false;        // GaliojaIki column counts boxes
    bool PrekesSvoris = false;
    int KasosAparatas = 0;
    bool IslaiduStraipsniai = false;  // forced on for a budget institution
    bool SKOLOSM = false;
    bool KoreguotiKaina = true;
    bool contractEditShown = false;   // SUTARTYS/PARDAVIME
    bool orderEditShown = false;      // UZSAKYMAI/PARDAVIME
    bool contractColumnShown = false; // SUTARTYS/PARDAVIMOEILUTEJE
    bool budgetInstitution = false;
    bool costColumnShown = false;     // company write-off method "2"

    // Header edits left out of the Tab order.
    bool skipTerm = false;
    bool skipDepartment = false;
    bool skipContact = false;
    bool skipOurPerson = false;
    bool skipComment = false;
    bool skipDates = false;
    bool skipBuyer = false;
    bool skipPriceList = false;
    bool skipDocumentNumber = false;
    bool skipSurcharge = false;

    // Kept for printing, the save and the imports.
    bool NulinisKiekis = false;
    bool GrupiuSuma = false;
    int printStartLine = 2;  // FAKTURA_NUO/E1, 2 when not a number
    QString RKeeperPath;     // FAKTURA/RKeeper_Adresas, completed with the file name
    bool SpausdintiTikPatvirtinta = false;
    QString KaupiklisASPA;
    bool Kaup_Artikulas = false;
    bool NeleistiTvirtNulinKiekis = false;
    QString PardPrekesKiekis;

    // Company record and param.db.
    int copies = 1;          // Faktsk, 1..9
    QStringList banks;       // Bpav1..Bpav5, empty names left out
    QString companyName;     // the carrier list of page "Važtaraštis"
    bool shortageQuestion = true;  // param.db 50 Pav1 not "N"

    QString receiptButtonHint;
};

// The R-Keeper goods file: a path without ".dbf" (any case) is a folder that
// gets the file name joined with the platform separator.
QString completeRKeeperPath(const QString &path);

// The settings as the window reads them: the options loaded at database open
// (settings), the window's own keys read from the .pdb at pdbPath when the
// file exists, the company record and param.db of the data folder.
InvoiceWindowSettings readInvoiceWindowSettings(const core::CompanySettings &settings,
                                                const QString &pdbPath, const QString &dataFolder);

}  // namespace sales
