/*
 * Describes the client list as data and runs the import of clients from a chosen workbook.
 * clientListDef gathers the captions, columns, sort orders and callbacks for printing, export,
 * deletion and the import button, and the registered factory builds a fresh definition for each
 * window it opens. The import gets its path from a replaceable chooser, then hands RunClientImport
 * callbacks that drive the shared progress window.
 */
#include "refdata/ui/client_windows.h"

#include "core/ui/form_registry.h"
#include "core/ui/progress_window.h"
#include "core/ui/text_list_printer.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/ini/ini_file.h"
#include "refdata/client_import.h"
#include "refdata/client_print.h"
#include "refdata/client_export.h"
#include "refdata/clients.h"

#include <QFileDialog>

namespace refdata {

namespace {
QString cw(const char *name) { return QString::fromLatin1(name); }
}  // namespace

core::DictionaryDescription clientListDescription() {
    using namespace ddf::Pirktiek;
    core::DictionaryDescription d;
    d.table = cw(table_);
    d.keyField = cw(Tpkodas);
    d.fields = {{cw(Tpkodas)}, {cw(TPav)}};
    // Only answers whether the client may go; the removal itself is in deleteRow, so this has to
    // be asked first. Both turn the key into a 64-bit number.
    d.deleteBlocked = [](const QString &folder, const QVariant &key) {
        return ClientHasDocuments(folder, key.toLongLong());
    };
    d.deleteRow = [](const QString &folder, const QVariant &key) { DeleteClientWithDetails(folder, key.toLongLong()); };
    return d;
}

core::DictionaryListDef clientListDef() {
    using namespace ddf::Pirktiek;
    core::DictionaryListDef s;
    s.className = QStringLiteral("Ttiepirforma");
    s.caption = QStringLiteral("Įmonės klientai");
    // The card is named by a string and not by its type, so a misspelling shows only at run time.
    s.cardClass = QStringLiteral("TTiekejas");
    s.table = cw(table_);
    s.columns = {{cw(Tpkodas), QStringLiteral("Kodas")},
                 {cw(TPav), QStringLiteral("Pavadinimas")},
                 {cw(Ikodas), QStringLiteral("Įmonės kodas")}};
    s.orders = {cw(Tpkodas), cw(TPav), cw(Ikodas)};
    s.description = clientListDescription;
    s.print = [](const QString &folder, const QString &order) {
        core::PrintTextList(clientsPrintLayout(), clientsPrintRows(folder, order));
    };
    s.exportCaption = QStringLiteral("Ataskaitą į EXCEL");
    s.exportList = [](const QString &folder, const QString &caption, const QString &order) {
        ExportClients(folder, caption, order);
    };
    s.buttons = {{QStringLiteral("Importuoti iš EXCEL bylos"), ImportClientsFromChosenWorkbook}};
    return s;
}

std::function<QString(const QString &startFolder)> &clientWorkbookChooser() {
    // Built on the first call and returned by reference, so assigning to the result swaps the
    // dialog for the rest of the run.
    static std::function<QString(const QString &)> chooser = [](const QString &startFolder) {
        return QFileDialog::getOpenFileName(nullptr, QString(), startFolder, QStringLiteral("Excelio formatas (*.xlsx *.xls)"));
    };
    return chooser;
}

void ImportClientsFromChosenWorkbook(const QString &folder) {
    const QString pdbPath = core::session().pdbPath;
    const QString start = ini::IniFile(pdbPath).readString(QStringLiteral("SYSTEM"), QStringLiteral("KlientaiEXCEL"));
    const QString path = clientWorkbookChooser()(start);
    // Leaves before the progress window is started, because here only the readingDone callback
    // closes it.
    if (path.isEmpty()) return;
    // A big workbook reads a while: the progress window shows it, and its
    // "Nutraukti" stops the reading (nothing is imported then).
    core::StartProgress(QStringLiteral("Skaitoma Excel byla"), 100);
    ClientImportProgress progress;
    progress.reading = [](qint64 done, qint64 total) {
        // Multiplying before dividing keeps the percentage in whole numbers: 3 of 12 gives 300 /
        // 12 = 25, while 3 / 12 first would give 0. A total of zero reports 0 instead of dividing
        // by it.
        core::StepProgressByRecord(total > 0 ? done * 100 / total : 0);
        return !core::CancelRequested;
    };
    progress.readingDone = [] { core::CloseProgress(); };
    RunClientImport(folder, pdbPath, path, progress);
}

void registerClientListWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("Ttiepirforma"), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              auto *w = new core::DictionaryListWindow(clientListDef(), r, area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace refdata
